// "vlm-layout-editor": the element explorer, the canvas at the project resolution and the edit panel of the
// selected element.
import { parse } from '../../../tovaro/index.js';
import { createEditorStore } from './editorState.js';
import { OWNER_KINDS } from './elementPersistence.js';
import * as handlers from './layoutEditorHandlers.js';

const listeners = (map) => ({ eventListeners: Object.fromEntries(Object.entries(map).map(([type, handler]) => [type, { handler }])) });

const EXPLORER = { 'div class=explorer': [
  { 'div class=title': '${title}' },
  { '$for row in rows': [{ 'div class=elementRow data-id=${row.id} data-selected=${row.selected} data-depth=${row.depth}': '${row.name}' }] },
  { 'div class=explorerEmpty data-testid=layout-editor-explorer-empty': [] },
] };

const PANEL = { 'div class=panel': [
  { 'button#backButton': 'Back' },
  { '$if hasSelection': [
    { '$for item in fields': [{ 'label class=fieldRow': [
      { 'span': '${item.field}' },
      { 'input class=field type=number data-field=${item.field} :value=${item.value}': [] },
    ] }] },
    { '$if isText': [{ 'label class=fieldRow': [
      { 'span': 'textStyle.align' },
      { 'select class=field data-field=textStyle.align :value=${align}': [
        { 'option value=left': 'left' }, { 'option value=center': 'center' }, { 'option value=right': 'right' },
      ] },
    ] }] },
  ] },
] };

export const layoutEditor = {
  schema: {
    componentName: 'vlm-layout-editor',
    propsSchema: { type: 'object', properties: {} },
    methods: { type: 'object', properties: { flushPending: {} } },
  },
  view: {
    template: parse([{ 'div class=page': [EXPLORER, { 'div class=stage': [{ 'div#canvas class=canvas data-testid=layout-editor-canvas': [] }] }, PANEL] }]),
    refs: {
      '.elementRow': listeners({ click: 'handleRowClick' }),
      '.field': listeners({ change: 'handleFieldChange' }),
      backButton: listeners({ click: 'handleBackClick' }),
      canvas: {},
    },
    styles: {
      '.page': { display: 'flex', height: '100%', gap: '8px' },
      '.explorer': { width: '240px', display: 'flex', 'flex-direction': 'column', 'border-right': '1px solid var(--border)' },
      '.elementRow': { padding: '4px 8px', cursor: 'pointer' },
      '.elementRow[data-depth="1"]': { 'padding-left': '20px' },
      '.elementRow[data-depth="2"]': { 'padding-left': '32px' },
      '.elementRow[data-depth="3"]': { 'padding-left': '44px' },
      '.elementRow[data-selected="true"]': { background: 'var(--accent)' },
      '.explorerEmpty': { flex: '1', 'min-height': '40px' },
      '.stage': { flex: '1', 'min-width': '0', display: 'flex', 'align-items': 'center', 'justify-content': 'center' },
      '.canvas': { width: '100%', 'aspect-ratio': '16 / 9', background: '#000' },
      '.panel': { width: '260px', display: 'flex', 'flex-direction': 'column', gap: '6px', padding: '8px', 'border-left': '1px solid var(--border)' },
      '.fieldRow': { display: 'flex', 'justify-content': 'space-between', gap: '8px' },
    },
  },
  store: createEditorStore(),
  handlers,
  constants: { ownerKinds: OWNER_KINDS },
  methods: {
    flushPending() {
      return handlers.flushPending(this.deps).then((saved) => {
        if (!saved) throw new Error('Failed to save layout changes.');
      });
    },
  },
};
