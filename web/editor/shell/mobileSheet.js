// vlm-mobile-sheet: a bottom sheet over a dimmed overlay; a click on the overlay asks to close it.
import { composite, flag, send } from '../../ui/library/composites/composite.js';

export const mobileSheet = composite({
  name: 'vlm-mobile-sheet',
  props: ['open', 'height', 'overlayZ', 'sheetZ'],
  template: [{
    '$if open': [
      { 'div#overlay class=overlay': [] },
      { 'div#sheet class=sheet': [{ 'slot name=content': [] }] },
    ],
  }],
  refs: { overlay: { eventListeners: { click: { handler: 'handleOverlayClick' } } }, sheet: {} },
  styles: {
    '.overlay': { position: 'fixed', inset: '0', background: 'rgb(0 0 0 / 0.5)' },
    '.sheet': {
      position: 'fixed', left: '0', right: '0', bottom: '0', overflow: 'auto', background: 'var(--background)',
      'border-radius': '16px 16px 0 0', 'border-top': '1px solid var(--border)',
    },
  },
  store: { selectViewData: ({ props }) => ({ open: flag(props.open) }) },
  handlers: {
    handleAfterMount: (deps) => deps.handlers.applySizes(),
    handleOnUpdate: (deps) => {
      deps.render();
      deps.handlers.applySizes();
    },
    applySizes: (deps) => {
      deps.refs.overlay?.style.setProperty('z-index', String(deps.props.overlayZ ?? '1300'));
      deps.refs.sheet?.style.setProperty('z-index', String(deps.props.sheetZ ?? '1301'));
      deps.refs.sheet?.style.setProperty('height', String(deps.props.height ?? '50vh'));
    },
    handleOverlayClick: (deps) => send(deps, 'close', {}),
  },
});
