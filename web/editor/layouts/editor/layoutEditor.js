// "vlm-layout-editor": the element explorer, the canvas at the project resolution with the selection's frame,
// the edit panel of the selected element and the preview panel.
import { parse } from '../../../tovaro/index.js';
import { createEditorStore } from './editorState.js';
import { OWNER_KINDS } from './elementPersistence.js';
import * as handlers from './layoutEditorHandlers.js';

const listeners = (map) => ({ eventListeners: Object.fromEntries(Object.entries(map).map(([type, handler]) => [type, { handler }])) });

const EXPLORER = { 'div class=explorer': [
  { 'div class=title': '${title}' },
  { 'div class=tree': [{ 'vlm-base-file-explorer#explorer allowDrag=true noEmptyMessage=true :items=${explorerItems} :emptyContextMenuItems=${emptyMenuItems}': [] }] },
  { 'div#explorerEmpty class=explorerEmpty data-testid=layout-editor-explorer-empty': [] },
] };

const STAGE = { 'div class=stage': [{ 'vlm-layout-editor-canvas#layoutCanvas': [] }] };

const CREATE_DIALOGS = [{ 'vlm-layout-editor-sprite-create-dialog#spriteDialog': [] }, { 'vlm-layout-editor-slider-create-dialog#sliderDialog': [] }];

const EDIT_PANEL = { 'vlm-layout-edit-panel#editPanel :element=${selectedElement} :ownerId=${ownerId} :metrics=${measuredSize}': [] };

const PREVIEW_PANEL = [
  { 'vlm-layout-editor-preview#preview :preview=${preview} :sections=${previewSections} :images=${previewImages} :characters=${previewCharacters} :variables=${previewVariables}': [] },
];

const PANEL = { 'div class=panel': [{ 'button#backButton': 'Back' }, EDIT_PANEL, ...PREVIEW_PANEL] };

export const layoutEditor = {
  schema: {
    componentName: 'vlm-layout-editor',
    propsSchema: { type: 'object', properties: {} },
    methods: { type: 'object', properties: { flushPending: {} } },
  },
  view: {
    template: parse([{ 'div class=page': [EXPLORER, STAGE, PANEL, ...CREATE_DIALOGS] }]),
    refs: {
      explorer: listeners({ 'item-click': 'handleExplorerItemClick', 'file-action': 'handleExplorerAction', 'target-changed': 'handleExplorerMove' }),
      explorerEmpty: listeners({ contextmenu: 'handleEmptyAreaContextMenu' }),
      layoutCanvas: listeners({ 'selection-measured': 'handleSelectionMeasured' }),
      spriteDialog: {},
      sliderDialog: {},
      editPanel: listeners({ 'field-change': 'handlePanelFieldChange' }),
      preview: listeners({ 'preview-field-change': 'handlePreviewFieldChange', 'preview-save': 'handleSavePreviewClick' }),
      backButton: listeners({ click: 'handleBackClick' }),
    },
    styles: {
      '.page': { display: 'flex', height: '100%', gap: '8px' },
      '.explorer': { width: '240px', display: 'flex', 'flex-direction': 'column', 'border-right': '1px solid var(--border)' },
      '.title, .sectionTitle': { padding: '8px', 'font-weight': '600' },
      '.tree': { 'max-height': '70%', overflow: 'auto' },
      '.explorerEmpty': { flex: '1', 'min-height': '40px' },
      '.stage': { flex: '1', 'min-width': '0', display: 'flex', 'align-items': 'center', 'justify-content': 'center' },
      // The panel ends above the help button, so none of its fields scroll under it.
      '.panel': {
        width: '260px', display: 'flex', 'flex-direction': 'column', gap: '6px', padding: '8px', 'border-left': '1px solid var(--border)', 'overflow-y': 'auto',
        'margin-bottom': 'var(--vlm-help-clearance, 0px)',
      },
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
