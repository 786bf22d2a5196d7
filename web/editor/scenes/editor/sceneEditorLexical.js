// "vlm-scene-editor-lexical": one scene's sections as tabs, the document of the selected section, the
// game screen at the selected line, the line's actions, the sections overview and the full preview.
import { parse } from '../../../tovaro/index.js';
import * as handlers from './sceneEditorHandlers.js';
import * as store from './sceneEditorStore.js';

const FORMATS = [['bold', 'B', 'Bold'], ['italic', 'I', 'Italic'], ['underline', 'U', 'Underline'], ['accent', 'A', 'Accent']];

const HEADER = {
  'div class=header ?inert=${preview.visible}': [
    { 'lmcr-button#backButton v=gh s=sm': 'Back' },
    { 'div#sectionTabs class=tabs': [{ '$for tab in tabs': [
      { 'button class=sectionTab data-section-id=${tab.id} data-selected=${tab.selected} title="${tab.warning}"': [
        { 'span': '${tab.name}' },
        { '$if tab.warning': [{ 'span class=warning': '!' }] },
      ] },
    ] }] },
    { 'lmcr-button#addSectionButton v=gh s=sm': 'Add Section' },
    { 'lmcr-button#overviewButton v=gh s=sm': 'Sections' },
    ...FORMATS.map(([format, label, title]) => ({ [`button class=formatButton data-format=${format} title=${title}`]: label })),
    { 'lmcr-button#settingsButton v=gh s=sm': 'Settings' },
    { 'lmcr-button#previewButton v=pr s=sm': 'Preview' },
  ],
};

const OVERVIEW_LIST = { '$for row in overviewRows': [
  { 'div class=overviewRow data-section-id=${row.id} title="${row.warning}"': [
    { 'span': '${row.label}' },
    { 'span class=counts': '${row.counts}' },
  ] },
] };

// SVG in the page's own template: nodes with their statistics, arrows for the transitions inside the scene.
const OVERVIEW_GRAPH = { 'div class=graphScroller': [{ 'svg#sectionsGraph class=sectionsGraph width=${sectionGraph.width} height=${sectionGraph.height}': [
  { '$for edge in sectionGraph.edges': [{ 'g class=graphEdge data-from=${edge.from} data-to=${edge.to}': [
    { 'path class=edgeLine d="${edge.path}"': [] },
    { 'path class=edgeHead d="${edge.head}"': [] },
  ] }] },
  { '$for node in sectionGraph.nodes': [{
    'g class=graphNode data-section-id=${node.id} data-selected=${node.selected} data-dead-end=${node.isDeadEnd} transform=${node.transform}': [
      { '$if node.warning': [{ 'title': '${node.warning}' }] },
      { 'rect class=nodeBox width=${node.width} height=${node.height} rx=8': [] },
      { 'text class=nodeLabel x=10 y=26': '${node.label}' },
      { 'text class=nodeCounts x=10 y=46': '${node.counts}' },
    ],
  }] },
] }] };

// Always in the page and hidden when closed: a block added above the body would have the body's elements made
// anew, and the live canvas would lose the renderer's drawing surface.
const OVERVIEW = { 'div class=overview data-open=${overviewOpen} ?inert=${preview.visible}': [
  { 'div class=overviewHeader': [{ 'lmcr-button#overviewGraphToggle v=gh s=sm': '${graphToggleLabel}' }] },
  { '$if isOverviewGraph': [OVERVIEW_GRAPH], '$else': [OVERVIEW_LIST] },
] };

const SIDE = {
  'div class=side ?inert=${preview.visible}': [
    { 'vlm-scene-editor-preview-canvas#previewCanvas': [] },
    { 'div class=actions': [
      { '$if hasLineActions': [{ '$for action in lineActions': [
        { 'div class=actionRow data-kind=${action.kind}': [
          { 'button class=actionOpen data-kind=${action.kind}': '${action.label}' },
          { 'button class=actionDelete data-kind=${action.kind} title=Delete': 'x' },
        ] },
      ] }], '$else': [{ 'span class=empty': 'No actions' }] },
      { 'lmcr-button#addActionsButton v=se s=sm': 'Add Actions' },
    ] },
  ],
};

// Close sits in a bar above the frame, where it covers nothing of the header. While the full preview is open it
// holds the focus and everything behind it is inert: keys reach only the story.
const PREVIEW = { '$if preview.visible': [{ 'div#previewOverlay class=previewOverlay tabindex=-1': [
  { 'div class=previewBar': [{ 'button#previewClose class=previewClose': 'Close' }] },
  { 'div class=previewFrame': [{
    'vlm-vn-preview#vnPreview :sceneId=${preview.sceneId} :sectionId=${preview.sectionId} :lineId=${preview.lineId} :muted=${preview.muted}': [],
  }] },
] }] };

const EVENTS = {
  'scene-lines-changed': 'handleSceneLinesChanged',
  'selected-line-changed': 'handleSelectedLineChanged',
  'composition-state-changed': 'handleCompositionStateChanged',
  'editor-blur': 'handleEditorBlur',
  newLine: 'handleNewLine',
  swapLine: 'handleSwapLine',
  'delete-line-shortcut': 'handleDeleteLine',
  'dialogue-character-shortcut': 'handleDialogueCharacterShortcut',
  'preview-shortcut': 'handlePreviewShortcut',
  'line-context-menu-request': 'handleLineContextMenuRequest',
  'line-context-menu-dismiss': 'handleLineContextMenuDismiss',
};

const ACTIONS_DIALOG_EVENTS = {
  'actions-change': 'handleActionsChange',
  'action-delete': 'handleActionsDialogDelete',
  close: 'handleActionsDialogClose',
  'temporary-presentation-state-change': 'handleTemporaryPresentation',
};

const listeners = (map) => Object.fromEntries(Object.entries(map).map(([type, handler]) => [type, { handler }]));

export const sceneEditorLexical = {
  schema: {
    componentName: 'vlm-scene-editor-lexical',
    propsSchema: { type: 'object', properties: {} },
    methods: { type: 'object', properties: { flushPending: {} } },
  },
  view: {
    template: parse([{ 'div class=page': [
      HEADER,
      OVERVIEW,
      { 'div class=body': [
        { 'div class=document ?inert=${preview.visible}': [{
          'vlm-scene-document-editor-lexical#documentEditor :lines=${lines} :selectedLineId=${selectedLineId} :lineDecorations=${lineDecorations} :showLineNumbers=${showLineNumbers} :textStyles=${textStyles} :mentionTargets=${mentionTargets} :resolveFileUrl=${resolveFileUrl}': [],
        }] },
        SIDE,
      ] },
      PREVIEW,
      { 'vlm-system-actions#actionsDialog variant=scene-editor-left :ui=${actionsUi} :actions=${selectedActions}': [] },
    ] }]),
    refs: {
      backButton: { eventListeners: listeners({ click: 'handleBackClick' }) },
      sectionTabs: { eventListeners: listeners({ wheel: 'handleSectionTabWheel' }) },
      '.sectionTab': { eventListeners: listeners({ click: 'handleSectionTabClick', contextmenu: 'handleSectionTabContextMenu' }) },
      addSectionButton: { eventListeners: listeners({ click: 'handleAddSectionClick' }) },
      overviewButton: { eventListeners: listeners({ click: 'handleOverviewToggle' }) },
      '.overviewRow': { eventListeners: listeners({ click: 'handleOverviewRowClick' }) },
      overviewGraphToggle: { eventListeners: listeners({ click: 'handleOverviewGraphToggle' }) },
      '.graphNode': { eventListeners: listeners({ click: 'handleOverviewRowClick' }) },
      '.formatButton': { eventListeners: listeners({ pointerdown: 'handleFormatPointerDown' }) },
      previewButton: { eventListeners: listeners({ pointerdown: 'handlePreviewPointerDown', click: 'handlePreviewClick' }) },
      previewClose: { eventListeners: listeners({ click: 'handlePreviewClose' }) },
      previewOverlay: {},
      vnPreview: { eventListeners: listeners({ 'current-line-changed': 'handleRuntimeCurrentLineChanged', 'close-request': 'handlePreviewClose' }) },
      '.actionDelete': { eventListeners: listeners({ click: 'handleActionDelete' }) },
      '.actionOpen': { eventListeners: listeners({ click: 'handleActionOpen' }) },
      addActionsButton: { eventListeners: listeners({ click: 'handleAddActionsClick' }) },
      settingsButton: { eventListeners: listeners({ click: 'handleSettingsClick' }) },
      actionsDialog: { eventListeners: listeners(ACTIONS_DIALOG_EVENTS) },
      documentEditor: { eventListeners: listeners(EVENTS) },
      previewCanvas: {},
    },
    styles: {
      '.page': { position: 'relative', display: 'flex', 'flex-direction': 'column', height: '100%' },
      '.header': { display: 'flex', 'align-items': 'center', gap: '8px', padding: '8px', 'border-bottom': '1px solid var(--border)' },
      '.tabs': { display: 'flex', gap: '4px', 'overflow-x': 'auto', flex: '1' },
      '.sectionTab': { border: '1px solid var(--border)', background: 'transparent', color: 'inherit', padding: '4px 8px', 'border-radius': '6px', cursor: 'pointer', 'white-space': 'nowrap' },
      '.sectionTab[data-selected="true"]': { background: 'var(--accent)' },
      '.warning': { color: 'var(--destructive, #d33)', 'margin-left': '4px' },
      '.formatButton[data-format="bold"]': { 'font-weight': '700' },
      '.formatButton[data-format="italic"]': { 'font-style': 'italic' },
      '.formatButton[data-format="underline"]': { 'text-decoration': 'underline' },
      '.formatButton[data-format="accent"]': { color: '#b45309', 'font-weight': '700' },
      '.formatButton': { width: '28px', height: '28px', border: '1px solid var(--border)', background: 'transparent', color: 'inherit', cursor: 'pointer' },
      '.body': { display: 'flex', flex: '1', 'min-height': '0' },
      '.document': { flex: '1', 'min-width': '0', overflow: 'auto' },
      '.side': {
        width: '40%', display: 'flex', 'flex-direction': 'column', gap: '8px', padding: '8px', 'padding-bottom': 'var(--vlm-help-clearance, 8px)', 'border-left': '1px solid var(--border)',
      },
      '.actions': { display: 'flex', 'flex-direction': 'column', gap: '4px' },
      '.actionRow': { display: 'flex', 'justify-content': 'space-between', padding: '4px 8px', border: '1px solid var(--border)', 'border-radius': '6px' },
      '.actionOpen': { border: 'none', background: 'transparent', color: 'inherit', cursor: 'pointer', padding: '0' },
      '.overview': { display: 'flex', 'flex-direction': 'column', gap: '2px', padding: '8px', 'border-bottom': '1px solid var(--border)' },
      '.overview[data-open="false"]': { display: 'none' },
      '.overviewRow': { display: 'flex', gap: '12px', cursor: 'pointer' },
      '.counts': { color: 'var(--muted-foreground)' },
      '.overviewHeader': { display: 'flex', 'justify-content': 'flex-end' },
      '.graphScroller': { overflow: 'auto', 'max-height': '320px' },
      '.edgeLine': { fill: 'none', stroke: 'var(--muted-foreground, #888)', 'stroke-width': '2' },
      '.edgeHead': { fill: 'var(--muted-foreground, #888)' },
      '.graphNode': { cursor: 'pointer' },
      '.nodeBox': { fill: 'var(--card, #222)', stroke: 'var(--border, #888)', 'stroke-width': '1' },
      '.graphNode[data-selected="true"] .nodeBox': { stroke: 'var(--primary, #58f)', 'stroke-width': '2' },
      '.graphNode[data-dead-end="true"] .nodeBox': { stroke: 'var(--destructive, #d33)' },
      '.nodeLabel': { fill: 'var(--foreground, #eee)', 'font-size': '13px' },
      '.nodeCounts': { fill: 'var(--muted-foreground, #888)', 'font-size': '11px' },
      '.previewOverlay': {
        position: 'absolute', inset: '0', display: 'flex', 'flex-direction': 'column', 'align-items': 'center', 'justify-content': 'center',
        gap: '8px', background: 'rgba(0,0,0,0.6)', 'z-index': '10', outline: 'none',
      },
      '.previewBar': { display: 'flex', 'justify-content': 'flex-end', width: 'min(90%, calc((100vh - 96px) * 16 / 9), calc(100% - 2 * var(--vlm-help-clearance, 0px)))' },
      '.previewFrame': { width: 'min(90%, calc((100vh - 96px) * 16 / 9), calc(100% - 2 * var(--vlm-help-clearance, 0px)))' },
    },
  },
  store,
  handlers,
  methods: {
    flushPending() {
      return handlers.flushPending(this.deps);
    },
  },
};
