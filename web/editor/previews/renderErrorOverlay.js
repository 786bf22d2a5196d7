// vlm-render-error-overlay: the message of a failed render, as text, along the bottom of the preview it lies in
// (its parent is positioned). The owner sets `message` when a render fails and empties it once one succeeds;
// clicks pass through to the canvas below.
import { composite, textOf } from '../../ui/library/composites/composite.js';

export const renderErrorOverlay = composite({
  name: 'vlm-render-error-overlay',
  props: ['message'],
  template: [{ '$if message': [{ 'div class=message data-testid=render-error': '${message}' }] }],
  styles: {
    '.message': {
      position: 'absolute', left: '0', right: '0', bottom: '0', padding: '8px 12px', color: '#fff', background: 'rgba(160, 0, 0, 0.85)',
      'white-space': 'pre-wrap', 'pointer-events': 'none',
    },
  },
  store: {
    createInitialState: () => ({}),
    selectViewData: ({ props }) => ({ message: textOf(props.message) }),
  },
});

/** The text an error shows: its message, else the value itself. */
export const renderErrorText = (error) => String(error?.message ?? error);
