// The card grids without uploads (catalog, characters, text styles): groups of cards by folder under a header
// with search, tag filter and optionally zoom, an add button per group, a card menu and progressive drawing.
// Each grid brings its card template, card view, texts and menu; the rest is shared here.
import { composite, flag, list, send, textOf } from '../../../ui/library/composites/composite.js';
import { GRID_HEADER, GRID_HEADER_STYLES, cardMenuHandlers, closedHeaderPopover, countOf, groupsOf, progressReducers, restartAndDraw, stopMore } from './gridParts.js';
import { FIRST_CARDS, MAX_ZOOM, MIN_ZOOM, itemsPerRowOf, limitCards, zoomLevelOf } from './mediaGrid.js';

function zoomBy(deps, step) {
  deps.store.setZoomLevel({ zoomLevel: deps.store.getState().zoomLevel + step });
  deps.render();
}

/** Grid columns: a fixed count when given, else cards `cardWidth` wide scaled by the zoom level. */
function columnsOf(props, zoomLevel, cardWidth) {
  if (props.fixedItemsPerRow !== undefined && props.fixedItemsPerRow !== null) return `repeat(${itemsPerRowOf(props.fixedItemsPerRow)}, minmax(0, 1fr))`;
  const width = Math.max(1, Math.round(cardWidth * zoomLevelOf(zoomLevel)));
  return `repeat(auto-fill, minmax(min(${width}px, 100%), ${width}px))`;
}

/** "No … found matching "q"", "No … found for the selected tags" or "No … found". */
function emptyText(noun, props) {
  const query = textOf(props.searchQuery).trim();
  if (query) return `No ${noun} found matching "${query}"`;
  if (list(props.selectedTagFilterValues).length > 0) return `No ${noun} found for the selected tags`;
  return `No ${noun} found`;
}

// A card's view is kept while the page hands over the same card, so a redraw takes unchanged cards over.
const cardViews = new WeakMap();

function keptCardView(makeView, card, selected) {
  if (card === null || typeof card !== 'object') return Object.freeze(makeView({}, selected));
  let views = cardViews.get(card);
  if (!views) cardViews.set(card, (views = new Map()));
  const key = `${makeView.name}|${selected}`;
  if (!views.has(key)) views.set(key, Object.freeze(makeView(card, selected)));
  return views.get(key);
}

/** The fields every card view carries: id, name, caption and selection. */
export const cardBase = (card, selected) => ({
  id: textOf(card.id), name: textOf(card.name), caption: textOf(card.caption), selected: String(selected),
  interactive: card.isInteractive !== false, borderColor: selected ? 'pr' : 'bo',
});

export const cardFrame = (content) => ({
  'lmcr-view class=card data-id=${card.id} data-selected=${card.selected} data-interactive=${card.interactive} d=v bw=xs br=md :bc=${card.borderColor} overflow': content,
});

export const cardLabel = {
  'lmcr-view ph=sm pv=xs': [{ 'lmcr-text s=sm class=cardName': '${card.name}' }, { '$if card.caption': [{ 'lmcr-text s=xs c=mu class=cardCaption': '${card.caption}' }] }],
};

/**
 * A card grid element. `card`: the card template (reading only `card`); `cardView(card, selected)`: its view;
 * `noun` and `addText` for the texts; `menuEvents`: menu value -> event; `defaultMenu`; `cardWidth` and `zoom`
 * (zoom controls); `cardRefs`, `handlers` and `styles`: what the card template adds.
 */
export function cardGrid({ name, card: cardTemplate, cardView, noun, addText, menuEvents, defaultMenu, cardWidth, zoom, cardRefs = {}, handlers = {}, styles = {} }) {
  const template = [{
    'lmcr-view#root class=root d=v w=f h=f': [
      GRID_HEADER,
      { 'lmcr-view#scroll class=scroll d=v g=lg p=md h=1fg sv': [
        { '$if empty': [{ 'lmcr-view p=lg av=c ah=c': [{ 'lmcr-text c=mu class=emptyText': '${emptyText}' }] }] },
        { '$for group in groupViews': [{
          'lmcr-view class=group data-group-id=${group.id} d=v g=sm': [
            { 'lmcr-view d=h av=c g=sm': [
              { 'lmcr-text s=md class=groupName': '${group.label}' },
              { 'lmcr-view w=1fg': [] },
              { '$if canAdd': [{ 'lmcr-button class=addButton data-group-id=${group.id} v=se s=sm': '${addLabel}' }] },
            ] },
            { 'lmcr-grid class=cards g=md :cols=${columns}': [{ '$for card in group.cards': [cardTemplate] }] },
          ],
        }] },
      ] },
    ],
  }, { '$if menu.open': [{ 'lmcr-dropdown-menu#cardMenu open :items=${menu.items} :x=${menu.x} :y=${menu.y}': [] }] }];

  const fromCard = (type) => (deps, { _event }) => {
    if (_event.currentTarget.dataset.interactive === 'true') send(deps, type, { itemId: _event.currentTarget.dataset.id });
  };

  return composite({
    name,
    props: ['navTitle', 'groups', 'selectedItemId', 'searchQuery', 'searchPlaceholder', 'showSearch', 'tagFilterOptions',
      'selectedTagFilterValues', 'tagFilterPlaceholder', 'showTagFilter', 'emptyMessage', 'showZoomControls', 'fixedItemsPerRow',
      'addText', 'canAdd', 'showMenuButton', 'itemContextMenuItems', 'progressiveRender'],
    methods: zoom ? { zoomIn() { zoomBy(this.deps, 0.1); }, zoomOut() { zoomBy(this.deps, -0.1); } } : undefined,
    template,
    refs: {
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
      '.addButton': { eventListeners: { click: { handler: 'handleAddClick' } } },
      // The menu's own "item-click" stops here: outside, "item-click" means a card.
      cardMenu: { eventListeners: { close: { handler: 'handleMenuClose' }, 'item-click': { handler: 'handleMenuItemClick', stopPropagation: true } } },
      ...cardRefs,
    },
    styles: {
      '.card[data-interactive="true"]': { cursor: 'pointer' },
      '.card[data-interactive="true"]:hover': { 'border-color': 'var(--accent)' },
      '.cardName': { 'white-space': 'nowrap', overflow: 'hidden', 'text-overflow': 'ellipsis' },
      ...GRID_HEADER_STYLES,
      ...styles,
    },
    store: {
      createInitialState: () => ({ limit: FIRST_CARDS, signature: '', zoomLevel: 1, menu: { open: false, x: 0, y: 0, itemId: undefined }, headerPopover: closedHeaderPopover() }),
      ...progressReducers,
      setZoomLevel: ({ state }, { zoomLevel }) => { state.zoomLevel = zoomLevelOf(zoomLevel); },
      selectViewData: ({ state, props }) => {
        const groups = groupsOf(props);
        const shown = flag(props.progressiveRender) ? limitCards(groups, state.limit) : groups;
        return {
          navTitle: textOf(props.navTitle), empty: countOf(groups) === 0,
          groupViews: shown.map((group) => ({
            id: textOf(group.id), label: textOf(group.fullLabel ?? group.name ?? group.label),
            cards: group.children.map((item) => keptCardView(cardView, item, item?.id === props.selectedItemId)),
          })),
          emptyText: textOf(props.emptyMessage) || emptyText(noun, props),
          searchQuery: textOf(props.searchQuery), searchPlaceholder: textOf(props.searchPlaceholder ?? 'Search...'),
          showSearch: flag(props.showSearch, true), showTagFilter: flag(props.showTagFilter),
          tagFilterOptions: list(props.tagFilterOptions), selectedTagFilterValues: list(props.selectedTagFilterValues),
          tagFilterPlaceholder: textOf(props.tagFilterPlaceholder ?? 'Filter tags'), tagAddOption: { label: 'Add tag' },
          showZoom: zoom && flag(props.showZoomControls), zoomInPopover: false, showBackButton: false, searchInPopover: false,
          headerPopover: state.headerPopover,
          slider: { min: String(MIN_ZOOM), max: String(MAX_ZOOM), step: '0.1', value: String(state.zoomLevel) },
          columns: columnsOf(props, state.zoomLevel, cardWidth),
          canAdd: flag(props.canAdd, true), addLabel: textOf(props.addText) || addText,
          showMenuButton: flag(props.showMenuButton), menu: state.menu,
        };
      },
    },
    handlers: {
      handleBeforeMount: (deps) => () => stopMore(deps),
      handleAfterMount: restartAndDraw,
      handleOnUpdate: restartAndDraw,
      handleSearchInput: (deps, { _event }) => send(deps, 'search-input', { value: _event.detail?.value ?? '' }),
      handleTagFilterChange: (deps, { _event }) => send(deps, 'tag-filter-change', { values: _event.detail?.values ?? [] }),
      handleTagFilterAdd: (deps) => send(deps, 'tag-filter-add-option-click', {}),
      handleMenuButton: (deps) => send(deps, 'menu-click', {}),
      handleZoomIn: (deps) => zoomBy(deps, 0.1),
      handleZoomOut: (deps) => zoomBy(deps, -0.1),
      handleZoomSlider: (deps, { _event }) => {
        deps.store.setZoomLevel({ zoomLevel: _event.detail?.value });
        deps.render();
      },
      handleCardClick: fromCard('item-click'),
      handleCardDoubleClick: fromCard('item-dblclick'),
      ...cardMenuHandlers(menuEvents, defaultMenu),
      handleAddClick: (deps, { _event }) => send(deps, 'add-click', { groupId: _event.currentTarget.dataset.groupId }),
      ...handlers,
    },
  });
}
