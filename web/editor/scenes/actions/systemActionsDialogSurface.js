// The surface the actions dialog sits on: a centred dialog or a panel along the scene editor's left,
// over a dimming overlay; Escape or a click on the overlay asks to close. The variant "inline" draws the
// content in place (actions nested inside another editor).
import { composite, flag, send } from '../../../ui/library/composites/composite.js';

export const SURFACE_SIZES = { centered: { width: '800px', height: '80vh' }, left: { width: '50vw', height: '100vh' } };

export const systemActionsDialogSurface = composite({
  name: 'vlm-system-actions-dialog-surface',
  props: ['open', 'variant', 'width', 'height'],
  template: [
    { '$if inline': [{ slot: [] }] },
    { '$if shown': [
      { 'div#overlay': [] },
      { 'div#panel :data-variant=${variant}': [{ slot: [] }] },
    ] },
  ],
  refs: {
    overlay: { eventListeners: { click: { handler: 'handleClose' } } },
    panel: {},
    window: { eventListeners: { keydown: { handler: 'handleKey' } } },
  },
  styles: {
    '#overlay': { position: 'fixed', inset: '0', background: 'rgba(0, 0, 0, 0.4)', 'z-index': '1000' },
    '#panel': {
      position: 'fixed', 'z-index': '1001', background: 'var(--background, #fff)', color: 'var(--foreground, #111)', overflow: 'auto',
      'box-sizing': 'border-box', 'border-radius': '8px',
    },
  },
  store: {
    selectViewData: ({ props }) => ({
      inline: props.variant === 'inline',
      shown: props.variant !== 'inline' && flag(props.open),
      variant: props.variant === 'scene-editor-left' ? 'left' : 'centered',
    }),
  },
  handlers: {
    handleAfterMount: (deps) => placePanel(deps),
    handleOnUpdate: (deps) => {
      deps.render();
      placePanel(deps);
    },
    handleClose: (deps) => send(deps, 'close', {}),
    handleKey: (deps, { _event }) => {
      // An Escape that closed an alert or a select's list over the panel is not the panel's.
      if (_event.key === 'Escape' && !_event.defaultPrevented && flag(deps.props.open) && deps.props.variant !== 'inline') send(deps, 'close', {});
    },
  },
});

/** Sizes go in as style properties: the width and height props, else the variant's defaults. */
function placePanel(deps) {
  const panel = deps.refs.panel;
  if (!panel) return;
  const left = deps.props.variant === 'scene-editor-left';
  const size = left ? SURFACE_SIZES.left : SURFACE_SIZES.centered;
  const width = deps.props.width ?? size.width;
  const height = deps.props.height ?? size.height;
  panel.style.setProperty('width', typeof width === 'number' ? `${width}px` : String(width));
  panel.style.setProperty('height', typeof height === 'number' ? `${height}px` : String(height));
  // Centred by margins: a transform would make the panel the frame of the selects' fixed popovers.
  for (const [property, value] of Object.entries(left
    ? { inset: '0 auto auto 0', margin: '0' }
    : { inset: '0', margin: 'auto' })) panel.style.setProperty(property, value);
}
