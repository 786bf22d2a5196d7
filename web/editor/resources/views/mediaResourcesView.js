// vlm-media-resources-view: the media cards of a page grouped by folder, with search, tag filter, zoom by
// columns, uploads by button or drop, and progressive drawing.
import { composite, flag, list, send, textOf } from '../../../ui/library/composites/composite.js';
import {
  GRID_HEADER, GRID_HEADER_STYLES, HEADER_REFS, cardMenuHandlers, closedHeaderPopover, groupsOf, headerHandlers, progressReducers, restartAndDraw, scheduleMore, signatureOf,
  stopMore,
} from './gridParts.js';
import {
  FIRST_CARDS, MAX_ZOOM, MIN_ZOOM, emptyTextOf, itemsPerRowOf, limitCards, scaledColumns, sliderToColumns, splitAccepted,
  zoomLevelOf,
} from './mediaGrid.js';

const MENU_EVENTS = { 'edit-item': 'item-edit', 'preview-item': 'item-preview', 'delete-item': 'item-delete', 'duplicate-item': 'item-duplicate' };
const DEFAULT_MENU = [{ label: 'Delete', value: 'delete-item' }];

const updates = new WeakSet(); // stores with a redraw queued for the end of the current task

function columnsOf(deps) {
  const key = deps.props.itemsPerRowConfigKey;
  const stored = key ? deps.appService?.getUserConfig?.(key) : undefined;
  return itemsPerRowOf(stored ?? deps.props.defaultItemsPerRow);
}

const scaleMode = (props) => props.zoomControlMode === 'scale';

/** One zoom step: in "scale" mode the level by 0.1, else one column fewer (in) or more (out). */
function zoomBy(deps, direction) {
  if (scaleMode(deps.props)) {
    deps.store.setZoomLevel({ zoomLevel: deps.store.getState().zoomLevel + (direction === 'in' ? 0.1 : -0.1) });
    deps.render();
    return;
  }
  setColumns(deps, (deps.store.getState().columns ?? 6) + (direction === 'in' ? -1 : 1));
}

function setColumns(deps, columns) {
  const value = itemsPerRowOf(columns);
  deps.store.setColumns({ columns: value });
  if (deps.props.itemsPerRowConfigKey) deps.appService?.setUserConfig?.(deps.props.itemsPerRowConfigKey, value);
  deps.render();
}

// Video, sound and font previews are 16 / 9; an image card keeps the page's ratio for image cards, else its own.
function aspectOf(card, imageCardAspectRatio) {
  if (textOf(card.cardKind ?? 'image') !== 'image') return '16 / 9';
  return textOf(imageCardAspectRatio) || textOf(card.previewAspectRatio) || '16 / 9';
}

/** What a card draws by its kind: a sound's waveform, a font's sample in its own face, else its picture. */
const kindOf = (card) => {
  const kind = textOf(card.cardKind);
  return ['sound', 'font'].includes(kind) ? kind : 'picture';
};

function cardView(card, selected, lazy, imageCardAspectRatio) {
  return Object.freeze({
    id: textOf(card.id), name: textOf(card.name), processing: Boolean(card.isProcessing), kind: kindOf(card),
    interactive: card.isInteractive !== false && !card.isProcessing, fileId: card.previewFileId ?? null, aspect: aspectOf(card, imageCardAspectRatio),
    waveformDataFileId: card.waveformDataFileId ?? null, fontFamily: textOf(card.fontFamily), fontFileId: card.fontFileId ?? null,
    previewText: textOf(card.previewText ?? 'Aa'),
    lazy: String(lazy), caption: textOf(card.caption), borderColor: selected ? 'pr' : 'bo', selected: String(selected),
  });
}

// A card's view is kept while the page hands over the same card: the template memo then takes the drawn card
// over unchanged, so a frame of progressive drawing or a search keystroke only draws the cards that changed.
const cardViews = new WeakMap();

function cachedCardView(card, selectedItemId, index, imageCardAspectRatio) {
  const selected = card?.id === selectedItemId;
  const lazy = index >= FIRST_CARDS;
  if (card === null || typeof card !== 'object') return cardView({}, selected, lazy, imageCardAspectRatio);
  let views = cardViews.get(card);
  if (!views) cardViews.set(card, (views = new Map()));
  const key = `${selected}|${lazy}|${textOf(imageCardAspectRatio)}`;
  if (!views.has(key)) views.set(key, cardView(card, selected, lazy, imageCardAspectRatio));
  return views.get(key);
}

const CARD = {
  'lmcr-view class=card data-id=${card.id} data-selected=${card.selected} data-interactive=${card.interactive} d=v bw=xs br=md :bc=${card.borderColor} overflow': [
    { 'lmcr-view w=f :ar=${card.aspect} bgc=mu av=c ah=c': [
      { '$if card.processing': [{ 'lmcr-text s=sm c=mu': 'Processing...' }],
        '$elif card.kind == "sound"': [{ 'vlm-waveform-visualizer class=waveform :waveformDataFileId=${card.waveformDataFileId} w=f h=f': [] }],
        '$elif card.kind == "font"': [{ 'vlm-font-preview class=fontSample :previewText=${card.previewText} :fontFamily=${card.fontFamily} :fileId=${card.fontFileId} fontSize=48 lineHeight=1.2 width=f height=f showBorder=false': [] }],
        '$elif card.fileId': [{ 'vlm-file-image :fileId=${card.fileId} w=f h=f :lazy=${card.lazy}': [] }] },
    ] },
    { 'lmcr-view ph=sm pv=xs': [
      { 'lmcr-text s=sm class=cardName': '${card.name}' },
      { '$if card.caption': [{ 'lmcr-text s=xs c=mu class=cardCaption': '${card.caption}' }] },
    ] },
  ],
};

const GROUP = {
  'lmcr-view class=group data-group-id=${group.id} d=v g=sm': [
    { 'lmcr-view d=h av=c g=sm': [
      { 'lmcr-svg class=groupArrow data-group-id=${group.id} :svg=${group.arrow} wh=16 cur=pointer': [] },
      { 'lmcr-text s=md class=groupName': '${group.label}' },
      { 'lmcr-view w=1fg': [] },
      { '$if canUpload': [{ 'lmcr-button class=uploadButton data-group-id=${group.id} v=se s=sm': '${uploadLabel}' }] },
    ] },
    { '$if group.open': [{ 'lmcr-grid class=cards g=md :cols=${columns}': [{ '$for card in group.cards': [CARD] }] }] },
  ],
};

export const mediaResourcesView = composite({
  name: 'vlm-media-resources-view',
  props: ['navTitle', 'groups', 'selectedItemId', 'selectedFolderId', 'searchQuery', 'uploadText', 'uploadIcon', 'acceptedFileTypes',
    'searchPlaceholder', 'showSearch', 'searchInFilterPopover', 'tagFilterOptions', 'selectedTagFilterValues', 'tagFilterPlaceholder',
    'showTagFilter', 'emptyMessage', 'imageHeight', 'maxWidth', 'imageCardAspectRatio', 'showZoomControls', 'zoomInPopover',
    'zoomControlMode', 'defaultItemsPerRow', 'itemsPerRowConfigKey', 'showBackButton', 'showMenuButton', 'canUpload',
    'progressiveRender', 'lazyImageCards', 'showImageCardPreview', 'fullWidthImageCards', 'mobileLayout', 'itemContextMenuItems',
    'scrollBottomPadding'],
  methods: {
    scrollItemIntoView({ itemId }) {
      this.shadowRoot?.querySelector(`.card[data-id="${CSS.escape(String(itemId))}"]`)?.scrollIntoView?.({ block: 'nearest' });
    },
    setGroupCollapsed({ groupId, collapsed }) {
      this.store.setGroupCollapsed({ groupId, collapsed });
      this.render();
    },
    zoomIn() { zoomBy(this.deps, 'in'); },
    zoomOut() { zoomBy(this.deps, 'out'); },
  },
  template: [{
    'lmcr-view#root class=root d=v w=f h=f': [
      GRID_HEADER,
      { 'lmcr-view#scroll class=scroll d=v g=lg p=md h=1fg sv': [
        { '$if empty': [{ 'lmcr-view p=lg av=c ah=c': [{ 'lmcr-text c=mu class=emptyText': '${emptyText}' }] }] },
        { '$for group in groupViews': [GROUP] },
      ] },
    ],
  }, { '$if menu.open': [{ 'lmcr-dropdown-menu#cardMenu open :items=${menu.items} :x=${menu.x} :y=${menu.y}': [] }] }],
  refs: {
    ...HEADER_REFS,
    search: { eventListeners: { 'value-input': { handler: 'handleSearchInput' } } },
    tagFilter: { eventListeners: { 'value-change': { handler: 'handleTagFilterChange' }, 'add-option-click': { handler: 'handleTagFilterAdd' } } },
    menuButton: { eventListeners: { click: { handler: 'handleMenuButton' } } },
    zoomIn: { eventListeners: { click: { handler: 'handleZoomIn' } } },
    zoomOut: { eventListeners: { click: { handler: 'handleZoomOut' } } },
    zoomSlider: { eventListeners: { 'value-change': { handler: 'handleZoomSlider' }, 'value-input': { handler: 'handleZoomSlider' } } },
    '.card': { eventListeners: {
      click: { handler: 'handleCardClick' }, dblclick: { handler: 'handleCardDoubleClick' },
      contextmenu: { handler: 'handleCardContextMenu', preventDefault: true },
    } },
    '.group': { eventListeners: { dragover: { handler: 'handleDragOver', preventDefault: true }, drop: { handler: 'handleDrop', preventDefault: true } } },
    '.groupArrow': { eventListeners: { click: { handler: 'handleGroupArrow' } } },
    '.uploadButton': { eventListeners: { click: { handler: 'handleUploadClick' } } },
    // The menu's own "item-click" stops here: outside, "item-click" means a card.
    cardMenu: { eventListeners: { close: { handler: 'handleMenuClose' }, 'item-click': { handler: 'handleMenuItemClick', stopPropagation: true } } },
  },
  styles: {
    '.card[data-interactive="true"]': { cursor: 'pointer' },
    '.card[data-interactive="true"]:hover': { 'border-color': 'var(--accent)' },
    '.card[data-selected="true"]': { outline: '1px solid var(--primary)', 'outline-offset': '-1px' },
    '.cardName': { 'white-space': 'nowrap', overflow: 'hidden', 'text-overflow': 'ellipsis' },
    ...GRID_HEADER_STYLES,
  },
  store: {
    createInitialState: () => ({
      limit: FIRST_CARDS, signature: '', columns: null, zoomLevel: 1, collapsed: [], menu: { open: false, x: 0, y: 0, itemId: undefined },
      headerPopover: closedHeaderPopover(),
    }),
    ...progressReducers,
    setColumns: ({ state }, { columns }) => { state.columns = columns; },
    setZoomLevel: ({ state }, { zoomLevel }) => { state.zoomLevel = zoomLevelOf(zoomLevel); },
    setGroupCollapsed: ({ state }, { groupId, collapsed }) => {
      state.collapsed = collapsed ? [...new Set([...state.collapsed, groupId])] : state.collapsed.filter((id) => id !== groupId);
    },
    selectViewData: ({ state, props }) => {
      const groups = groupsOf(props);
      const progressive = flag(props.progressiveRender);
      const shown = progressive ? limitCards(groups, state.limit) : groups;
      const columns = state.columns ?? itemsPerRowOf(props.defaultItemsPerRow);
      const mobile = flag(props.mobileLayout) || flag(props.fullWidthImageCards);
      let index = 0;
      const groupViews = shown.map((group) => ({
        id: textOf(group.id), label: textOf(group.fullLabel ?? group.name ?? group.label),
        open: !state.collapsed.includes(group.id), arrow: state.collapsed.includes(group.id) ? 'chevron-right' : 'chevron-down',
        cards: group.children.map((card) => cachedCardView(card, props.selectedItemId, index++, props.imageCardAspectRatio)),
      }));
      const total = groups.reduce((sum, group) => sum + group.children.length, 0);
      return {
        navTitle: textOf(props.navTitle), groupViews, empty: total === 0,
        emptyText: textOf(props.emptyMessage) || emptyTextOf(props.searchQuery, props.selectedTagFilterValues),
        searchQuery: textOf(props.searchQuery), searchPlaceholder: textOf(props.searchPlaceholder ?? 'Search...'),
        showSearch: flag(props.showSearch, true), showTagFilter: flag(props.showTagFilter),
        tagFilterOptions: list(props.tagFilterOptions), selectedTagFilterValues: list(props.selectedTagFilterValues),
        tagFilterPlaceholder: textOf(props.tagFilterPlaceholder ?? 'Filter tags'), tagAddOption: { label: 'Add tag' },
        showZoom: flag(props.showZoomControls) && !mobile, zoomInPopover: flag(props.zoomInPopover, true),
        showBackButton: flag(props.showBackButton), searchInPopover: flag(props.searchInFilterPopover), headerPopover: state.headerPopover,
        slider: scaleMode(props) ? { min: String(MIN_ZOOM), max: String(MAX_ZOOM), step: '0.1', value: String(state.zoomLevel) }
          : { min: '1', max: '12', step: '1', value: String(13 - columns) },
        columns: mobile ? 'repeat(1, minmax(0, 1fr))' : scaleMode(props) ? scaledColumns(groups, state.zoomLevel, props.maxWidth)
          : `repeat(${columns}, minmax(0, 1fr))`,
        canUpload: flag(props.canUpload, true),
        uploadLabel: textOf(props.uploadText) || 'Upload Files', showMenuButton: flag(props.showMenuButton), menu: state.menu,
      };
    },
  },
  handlers: {
    handleBeforeMount: (deps) => {
      const columns = columnsOf(deps);
      deps.store.setColumns({ columns });
      return () => stopMore(deps);
    },
    handleAfterMount: (deps) => {
      deps.store.restartIfChanged({ signature: signatureOf(groupsOf(deps.props)) });
      scheduleMore(deps);
    },
    // A page render often changes several properties at once (the groups and the search text on a keystroke):
    // they are drawn together once the page's render is through.
    handleOnUpdate: (deps) => {
      if (updates.has(deps.store)) return;
      updates.add(deps.store);
      queueMicrotask(() => {
        updates.delete(deps.store);
        restartAndDraw(deps);
      });
    },
    ...headerHandlers,
    handleSearchInput: (deps, { _event }) => send(deps, 'search-input', { value: _event.detail?.value ?? '' }),
    handleTagFilterChange: (deps, { _event }) => send(deps, 'tag-filter-change', { values: _event.detail?.values ?? [] }),
    handleTagFilterAdd: (deps) => send(deps, 'tag-filter-add-option-click', {}),
    handleMenuButton: (deps) => send(deps, 'menu-click', {}),
    handleZoomIn: (deps) => zoomBy(deps, 'in'),
    handleZoomOut: (deps) => zoomBy(deps, 'out'),
    handleZoomSlider: (deps, { _event }) => {
      if (!scaleMode(deps.props)) {
        setColumns(deps, sliderToColumns(_event.detail?.value));
        return;
      }
      deps.store.setZoomLevel({ zoomLevel: _event.detail?.value });
      deps.render();
    },
    handleCardClick: (deps, { _event }) => {
      if (_event.currentTarget.dataset.interactive !== 'true') return;
      send(deps, 'item-click', { itemId: _event.currentTarget.dataset.id });
    },
    handleCardDoubleClick: (deps, { _event }) => {
      if (_event.currentTarget.dataset.interactive !== 'true') return;
      send(deps, 'item-dblclick', { itemId: _event.currentTarget.dataset.id });
    },
    ...cardMenuHandlers(MENU_EVENTS, DEFAULT_MENU),
    handleGroupArrow: (deps, { _event }) => {
      const groupId = _event.currentTarget.dataset.groupId;
      const collapsed = !deps.store.getState().collapsed.includes(groupId);
      deps.store.setGroupCollapsed({ groupId, collapsed });
      deps.render();
      send(deps, 'group-collapse-change', { groupId, collapsed });
    },
    handleUploadClick: (deps, { _event }) => send(deps, 'upload-click', { groupId: _event.currentTarget.dataset.groupId, accept: deps.props.acceptedFileTypes }),
    handleDragOver: () => {},
    handleDrop: (deps, { _event }) => {
      const dropped = [...(_event.dataTransfer?.files ?? [])];
      if (dropped.length === 0) return;
      const targetGroupId = _event.currentTarget.dataset.groupId;
      const accept = deps.props.acceptedFileTypes;
      const { files, rejectedFiles } = splitAccepted(dropped, accept);
      if (files.length > 0) send(deps, 'files-dropped', { files, rejectedFiles, targetGroupId });
      else send(deps, 'files-drop-rejected', { rejectedFiles, targetGroupId, accept });
    },
  },
});
