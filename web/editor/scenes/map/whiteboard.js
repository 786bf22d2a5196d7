// "vlm-whiteboard": items at board positions with arrows between them, pan, zoom and a minimap. It knows
// nothing of scenes; it reports the user's gestures as bubbling events.
import { parse } from '../../../tovaro/index.js';
import { createBoardView } from './boardView.js';

const boards = new WeakMap();

export const whiteboard = {
  schema: {
    componentName: 'vlm-whiteboard',
    propsSchema: { type: 'object', properties: { items: {}, cursor: {}, uiConfig: {} } },
    methods: { type: 'object', properties: { handleInitialZoomAndPanSetup: {}, selectItem: {} } },
  },
  view: {
    template: parse([{ 'div#boardHost class=host data-cursor=${cursor}': [] }]),
    refs: { boardHost: {} },
    styles: {
      '.host': { position: 'relative', width: '100%', height: '100%' },
      '.host[data-cursor="crosshair"]': { cursor: 'crosshair' },
      '.board': {
        position: 'absolute', inset: '0', overflow: 'hidden', 'touch-action': 'none', 'user-select': 'none',
        'background-image': 'radial-gradient(circle, var(--border, #888) 1px, transparent 1px)',
      },
      '.layer': { position: 'absolute', left: '0', top: '0', 'transform-origin': '0 0' },
      '.arrows': { position: 'absolute', left: '0', top: '0', width: '1px', height: '1px', overflow: 'visible', color: 'var(--muted-foreground, #888)', stroke: 'currentColor', 'stroke-width': '2' },
      '.item': {
        position: 'absolute', width: '160px', height: '80px', 'box-sizing': 'border-box', padding: '8px', 'border-radius': '8px',
        border: '1px solid var(--border, #888)', background: 'var(--card, #222)', color: 'var(--foreground, #eee)', cursor: 'pointer', overflow: 'hidden',
      },
      '.item[data-selected="true"]': { 'border-color': 'var(--primary, #58f)', 'border-width': '2px' },
      '.item .name': { display: 'block', 'font-size': '14px' },
      '.item .initial': { display: 'block', 'font-size': '11px', color: 'var(--primary, #58f)' },
      '.tools': { position: 'absolute', right: '12px', top: '12px', display: 'flex', gap: '4px', 'align-items': 'center' },
      '.tool': { 'min-width': '28px', height: '28px', cursor: 'pointer' },
      '.tool[data-active="true"]': { outline: '2px solid var(--primary, #58f)' },
      '.zoomLabel': { 'min-width': '44px', 'text-align': 'center', 'font-size': '12px' },
      '.minimap': { position: 'absolute', right: 'calc(12px + var(--vlm-help-clearance, 0px))', bottom: '12px', width: '200px', height: '150px', border: '1px solid var(--border, #888)', background: 'var(--background, #111)' },
    },
  },
  store: { selectViewData: ({ props }) => ({ cursor: props.cursor ?? '' }) },
  handlers: {
    handleAfterMount: (deps) => {
      const emit = (type, detail) => deps.dispatchEvent(new CustomEvent(type, { detail, bubbles: true, composed: true }));
      const board = createBoardView(deps.refs.boardHost, emit);
      boards.set(deps.store, board);
      board.setItems(deps.props.items);
    },
    handleBeforeMount: (deps) => () => boards.get(deps.store)?.destroy(),
    handleOnUpdate: (deps) => boards.get(deps.store)?.setItems(deps.props.items),
  },
  methods: {
    handleInitialZoomAndPanSetup(view) {
      boards.get(this.deps?.store)?.setView(view);
    },
    selectItem({ itemId }) {
      boards.get(this.deps?.store)?.select(itemId);
    },
  },
};
