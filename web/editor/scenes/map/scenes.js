// "vlm-scenes": the scene map. The scenes as boxes on the whiteboard with arrows where transitions lead,
// the scene list beside it, and the sections of the selected scene.
import { parse } from '../../../tovaro/index.js';
import { explorerRows } from './sceneItems.js';
import * as handlers from './scenesHandlers.js';

const DEAD_END = 'This section has no transition to another section.';

const listeners = (map) => ({ eventListeners: Object.fromEntries(Object.entries(map).map(([type, handler]) => [type, { handler }])) });

const store = {
  createInitialState: () => ({ items: [], overviews: {}, tree: null, selectedSceneId: null, isPlacing: false, hintHidden: true, preview: { visible: false } }),
  selectViewData: ({ state }) => {
    const overview = state.overviews[state.selectedSceneId];
    return {
      items: state.items,
      cursor: state.isPlacing ? 'crosshair' : '',
      showHint: !state.hintHidden,
      sceneRows: explorerRows(state.tree, state.selectedSceneId),
      sections: (overview?.sections ?? []).map((section) => ({ id: section.sectionId, name: section.name, warning: section.isDeadEnd ? DEAD_END : '' })),
      preview: state.preview,
    };
  },
  setItems: ({ state }, { items, overviews, tree }) => {
    state.items = items;
    state.overviews = overviews ?? state.overviews;
    state.tree = tree ?? state.tree;
  },
  moveItem: ({ state }, { itemId, x, y }) => {
    const item = state.items.find((entry) => entry.id === itemId);
    if (item) Object.assign(item, { x, y });
  },
  setSelectedScene: ({ state }, { sceneId }) => { state.selectedSceneId = sceneId; },
  armPlacement: ({ state }, { value }) => { state.isPlacing = value; },
  setHintHidden: ({ state }, { value }) => { state.hintHidden = value; },
  /** The full preview playing `sceneId` from its start, or hidden. */
  setPreview: ({ state }, preview) => { state.preview = preview.visible ? preview : { visible: false }; },
};

export const scenes = {
  schema: { componentName: 'vlm-scenes', propsSchema: { type: 'object', properties: {} } },
  view: {
    template: parse([{ 'div class=page': [
      { 'div#explorer class=explorer tabindex=0': [
        { 'div class=explorerTools': [
          { 'lmcr-button#addSceneButton v=pr s=sm': 'Add Scene' },
          { 'lmcr-button#newFolderButton v=ol s=sm': 'New Folder' },
        ] },
        { '$if showHint': [{ 'div class=hint': [
          { 'span': 'Click "Add Scene", then click on the board where the scene should go.' },
          { 'button#hintClose class=hintClose': 'x' },
        ] }] },
        { '$for row in sceneRows': [{ 'div class=sceneRow draggable=true data-scene-id=${row.id} data-parent-id=${row.parentId} data-selected=${row.selected} data-folder=${row.folder} data-depth=${row.depth}': '${row.name}' }] },
        { 'div class=sections': [{ '$for section in sections': [
          { 'div class=sectionRow title="${section.warning}"': [
            { 'span': '${section.name}' },
            { '$if section.warning': [{ 'span class=deadEnd': '!' }] },
          ] },
        ] }] },
      ] },
      { 'div class=boardArea': [{ 'vlm-whiteboard#whiteboard :items=${items} :cursor=${cursor}': [] }] },
      { '$if preview.visible': [{ 'div class=previewOverlay': [
        { 'div class=previewBar': [{ 'lmcr-button#previewClose v=se s=sm': 'Close' }] },
        { 'div class=previewFrame': [{ 'vlm-vn-preview#vnPreview :sceneId=${preview.sceneId} :muted=${preview.muted}': [] }] },
      ] }] },
    ] }]),
    refs: {
      addSceneButton: listeners({ click: 'handleAddSceneClick' }),
      hintClose: listeners({ click: 'handleHintClose' }),
      previewClose: listeners({ click: 'handlePreviewClose' }),
      vnPreview: listeners({ 'close-request': 'handlePreviewClose' }),
      newFolderButton: listeners({ click: 'handleNewFolderClick' }),
      explorer: listeners({ keydown: 'handleExplorerKeyDown' }),
      '.sceneRow': listeners({
        click: 'handleSceneRowClick', dblclick: 'handleSceneRowDoubleClick', contextmenu: 'handleExplorerContextMenu',
        dragstart: 'handleExplorerDragStart', dragover: 'handleExplorerDragOver', drop: 'handleExplorerDrop',
      }),
      whiteboard: listeners({
        'item-selected': 'handleItemSelected', 'item-double-click': 'handleItemDoubleClick', 'item-context-menu': 'handleItemContextMenu',
        'item-position-changed': 'handleItemPositionChanged', 'canvas-click': 'handleCanvasClick', 'canvas-context-menu': 'handleCanvasContextMenu',
        'zoom-changed': 'handleZoomChanged', 'pan-changed': 'handlePanChanged',
      }),
    },
    styles: {
      '.page': { position: 'relative', display: 'flex', width: '100%', height: '100%' },
      '.previewOverlay': {
        position: 'absolute', inset: '0', display: 'flex', 'flex-direction': 'column', 'align-items': 'center', 'justify-content': 'center',
        gap: '8px', background: 'rgba(0,0,0,0.6)', 'z-index': '10',
      },
      '.previewBar': { display: 'flex', 'justify-content': 'flex-end', width: 'min(90%, calc((100vh - 96px) * 16 / 9), calc(100% - 2 * var(--vlm-help-clearance, 0px)))' },
      '.previewFrame': { width: 'min(90%, calc((100vh - 96px) * 16 / 9), calc(100% - 2 * var(--vlm-help-clearance, 0px)))' },
      '.explorer': { outline: 'none', width: '240px', display: 'flex', 'flex-direction': 'column', gap: '4px', padding: '8px', 'border-right': '1px solid var(--border)', overflow: 'auto' },
      '.hint': { display: 'flex', gap: '4px', 'font-size': '12px', color: 'var(--muted-foreground)' },
      '.sceneRow': { padding: '4px 8px', 'border-radius': '6px', cursor: 'pointer' },
      '.sceneRow[data-selected="true"]': { background: 'var(--accent)' },
      '.sceneRow[data-folder="true"]': { 'font-weight': '600', cursor: 'default' },
      '.explorerTools': { display: 'flex', gap: '4px' },
      ...Object.fromEntries([1, 2, 3, 4, 5, 6].map((depth) => [`.sceneRow[data-depth="${depth}"]`, { 'padding-left': `${8 + depth * 16}px` }])),
      '.sections': { 'margin-top': '12px', display: 'flex', 'flex-direction': 'column', gap: '2px' },
      '.deadEnd': { color: 'var(--destructive, #d33)', 'margin-left': '4px' },
      '.boardArea': { flex: '1', position: 'relative', 'min-width': '0' },
    },
  },
  store,
  handlers: {
    ...handlers,
    handleSceneRowClick: (deps, { _event }) => {
      if (_event.currentTarget.dataset.folder === 'true') return;
      handlers.selectFromExplorer(deps, _event.currentTarget.dataset.sceneId);
      deps.refs.explorer?.focus({ preventScroll: true });
    },
    handleSceneRowDoubleClick: (deps, { _event }) => {
      if (_event.currentTarget.dataset.folder === 'true') return;
      handlers.handleItemDoubleClick(deps, { _event: { detail: { itemId: _event.currentTarget.dataset.sceneId } } });
    },
  },
};
