// vlm-resizable-panel: a side panel whose width the user drags; the width is kept in the user settings.
import { composite } from '../../ui/library/composites/composite.js';
import { clampWidth, initialWidth, panelLimits, widthSettingPath } from './panelWidth.js';
import { isTouchConfig } from './touchMode.js';

function sizesOf(deps) {
  const parent = deps.refs.panel?.parentElement ?? document.documentElement;
  return { parentWidth: parent.getBoundingClientRect().width || window.innerWidth, windowWidth: window.innerWidth };
}

const limitsOf = (deps) => panelLimits(deps.props.minW ?? '200', deps.props.maxW ?? '600', sizesOf(deps));

function detailOf(deps) {
  return { panelType: deps.props.panelType ?? 'file-explorer', width: deps.store.getState().width, resizeSide: deps.props.resizeSide ?? 'right' };
}

export const resizablePanel = composite({
  name: 'vlm-resizable-panel',
  props: ['w', 'minW', 'maxW', 'resizeSide', 'panelType', 'uiConfig'],
  template: [{
    '$if visible': [{ 'div#panel class=panel data-side=${side} data-testid=resizable-panel': [
      { 'slot name=content': [] },
      { 'div#handle class=handle data-side=${side}': [] },
    ] }],
  }],
  refs: { panel: {}, handle: { eventListeners: { pointerdown: { handler: 'handlePointerDown' } } } },
  styles: {
    '.panel': { position: 'relative', height: '100%', 'flex-shrink': '0', 'box-sizing': 'border-box', overflow: 'hidden' },
    '.handle': { position: 'absolute', top: '0', bottom: '0', width: '6px', cursor: 'col-resize', 'z-index': '2' },
    '.handle[data-side="right"]': { right: '0' },
    '.handle[data-side="left"]': { left: '0' },
  },
  store: {
    createInitialState: () => ({ width: null, appUIConfig: null }),
    // A page that hands no interface configuration still gets the application's, so touch mode hides every panel.
    selectViewData: ({ state, props }) => ({
      visible: !isTouchConfig(props.uiConfig ?? state.appUIConfig),
      side: props.resizeSide === 'left' ? 'left' : 'right',
    }),
    setWidth: ({ state }, { width }) => { state.width = width; },
    setAppUIConfig: ({ state }, { uiConfig }) => { state.appUIConfig = uiConfig; },
  },
  handlers: {
    handleBeforeMount: (deps) => deps.store.setAppUIConfig({ uiConfig: deps.appService.getUIConfig?.() ?? null }),
    handleAfterMount: (deps) => {
      const stored = deps.appService.getUserConfig(widthSettingPath(deps.props.panelType));
      const width = clampWidth(initialWidth(deps.props.w ?? '280', stored, sizesOf(deps)), limitsOf(deps));
      deps.handlers.applyWidth({ width });
    },
    applyWidth: (deps, { width }) => {
      deps.store.setWidth({ width });
      deps.refs.panel?.style.setProperty('width', `${width}px`);
    },
    handlePointerDown: (deps, { _event }) => {
      if (_event.button !== 0) return;
      _event.preventDefault();
      const start = { x: _event.clientX, width: deps.store.getState().width ?? 280 };
      const sign = deps.props.resizeSide === 'left' ? -1 : 1;
      const limits = limitsOf(deps);
      const move = (event) => {
        deps.handlers.applyWidth({ width: clampWidth(start.width + sign * (event.clientX - start.x), limits) });
        deps.subject?.dispatch('panel-resize', detailOf(deps));
      };
      const up = () => {
        window.removeEventListener('pointermove', move);
        window.removeEventListener('pointerup', up);
        deps.appService.setUserConfig(widthSettingPath(deps.props.panelType), deps.store.getState().width);
        deps.subject?.dispatch('panel-resize-end', detailOf(deps));
      };
      window.addEventListener('pointermove', move);
      window.addEventListener('pointerup', up);
    },
  },
});
