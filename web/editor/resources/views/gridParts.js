// What the card grids share: progressive drawing (8 cards, then 24 per animation frame), its store reducers,
// and the card menu.
import { flag, list, send } from '../../../ui/library/composites/composite.js';
import { FIRST_CARDS, cardSignature, nextCardLimit } from './mediaGrid.js';

const frames = new WeakMap(); // store -> pending animation frame

const SEARCH = { 'lmcr-input#search class=headerField :value=${searchQuery} :placeholder=${searchPlaceholder}': [] };
const ZOOM = { 'lmcr-view d=h av=c g=xs w=180': [
  { 'lmcr-svg#zoomOut svg=chevron-left wh=16 cur=pointer': [] },
  { 'lmcr-slider#zoomSlider :min=${slider.min} :max=${slider.max} :step=${slider.step} :value=${slider.value} w=1fg': [] },
  { 'lmcr-svg#zoomIn svg=chevron-right wh=16 cur=pointer': [] },
] };

/**
 * The header of every resource grid: back and menu buttons, title, search, tag filter and zoom, each when asked
 * for. The search can sit in a filter popover and the zoom in a zoom popover, each behind its own button.
 */
export const GRID_HEADER = { 'lmcr-view d=h wrap av=c g=sm ph=md pv=sm bwb=xs bc=bo': [
        { '$if showBackButton': [{ 'lmcr-svg#backButton svg=chevron-left wh=20 cur=pointer': [] }] },
        { '$if showMenuButton': [{ 'lmcr-svg#menuButton svg=menu wh=20 cur=pointer': [] }] },
        { 'lmcr-text s=lg': '${navTitle}' },
        { 'lmcr-view w=1fg': [] },
        { '$if showSearch && !searchInPopover': [SEARCH] },
        { '$if showSearch && searchInPopover': [{ 'lmcr-svg#filterButton svg=search wh=20 cur=pointer': [] }] },
        { '$if showTagFilter': [{ 'lmcr-tag-select#tagFilter class=headerField :options=${tagFilterOptions} :selectedValues=${selectedTagFilterValues} :placeholder=${tagFilterPlaceholder} :addOption=${tagAddOption}': [] }] },
        { '$if showZoom && !zoomInPopover': [ZOOM] },
        { '$if showZoom && zoomInPopover': [{ 'lmcr-svg#zoomButton svg=settings wh=20 cur=pointer': [] }] },
        { '$if headerPopover.open': [{ 'lmcr-popover#headerPopover open :x=${headerPopover.x} :y=${headerPopover.y} place=bs': [
          { 'lmcr-view slot=content p=sm': [{ '$if headerPopover.kind == "filter"': [SEARCH], '$else': [ZOOM] }] },
        ] }] },
      ] };

// A narrow centre column (the window at its first size) shrinks the header's fields rather than letting them
// run over the detail column.
export const GRID_HEADER_STYLES = { '.headerField': { width: '180px', 'max-width': '100%', 'min-width': '0' } };

// The groups a page hands over, read once per list: every frame of progressive drawing and every update reads
// the same list, and its card signature, again.
const readGroups = new WeakMap();
const signatures = new WeakMap();

export function groupsOf(props) {
  const given = list(props.groups);
  if (!readGroups.has(given)) readGroups.set(given, given.map((group) => ({ ...group, children: list(group.children) })));
  return readGroups.get(given);
}

export function signatureOf(groups) {
  if (!signatures.has(groups)) signatures.set(groups, cardSignature(groups));
  return signatures.get(groups);
}
export const countOf = (groups) => groups.reduce((sum, group) => sum + group.children.length, 0);

/** Adds 24 cards per animation frame until all are drawn. */
export function scheduleMore(deps) {
  if (!flag(deps.props.progressiveRender) || frames.has(deps.store)) return;
  const total = countOf(groupsOf(deps.props));
  if (deps.store.getState().limit >= total) return;
  frames.set(deps.store, requestAnimationFrame(() => {
    frames.delete(deps.store);
    deps.store.setLimit({ limit: nextCardLimit(deps.store.getState().limit, total) });
    deps.render();
    scheduleMore(deps);
  }));
}

export function stopMore(deps) {
  cancelAnimationFrame(frames.get(deps.store));
  frames.delete(deps.store);
}

/** Restarts the count when the group and card ids changed (never under what is drawn), draws, and goes on. */
export function restartAndDraw(deps) {
  deps.store.restartIfChanged({ signature: signatureOf(groupsOf(deps.props)) });
  deps.render();
  scheduleMore(deps);
}

export const closedHeaderPopover = () => ({ open: false, kind: '', x: 0, y: 0 });

export const progressReducers = {
  setLimit: ({ state }, { limit }) => { state.limit = limit; },
  restartIfChanged: ({ state }, { signature }) => {
    if (signature === state.signature) return;
    state.signature = signature;
    state.limit = Math.max(FIRST_CARDS, state.limit);
  },
  openMenu: ({ state }, menu) => { state.menu = { open: true, ...menu }; },
  openHeaderPopover: ({ state }, { kind, x, y }) => { state.headerPopover = { open: true, kind, x, y }; },
  closeHeaderPopover: ({ state }) => { state.headerPopover = closedHeaderPopover(); },
  closeMenu: ({ state }) => { state.menu.open = false; },
};

/** The header's buttons: back goes out as "back-click"; filter and zoom open their popover below the button. */
export const headerHandlers = {
  handleBackButton: (deps) => send(deps, 'back-click', {}),
  handleFilterButton: (deps, { _event }) => openHeaderPopover(deps, 'filter', _event),
  handleZoomButton: (deps, { _event }) => openHeaderPopover(deps, 'zoom', _event),
  handleHeaderPopoverClose: (deps) => {
    deps.store.closeHeaderPopover();
    deps.render();
  },
};

function openHeaderPopover(deps, kind, event) {
  const box = event.currentTarget.getBoundingClientRect();
  deps.store.openHeaderPopover({ kind, x: box.left, y: box.bottom });
  deps.render();
}

export const HEADER_REFS = {
  backButton: { eventListeners: { click: { handler: 'handleBackButton' } } },
  filterButton: { eventListeners: { click: { handler: 'handleFilterButton' } } },
  zoomButton: { eventListeners: { click: { handler: 'handleZoomButton' } } },
  headerPopover: { eventListeners: { close: { handler: 'handleHeaderPopoverClose' } } },
};

/** The card menu: opened on a live card's right click; a picked value goes out as its event with the card. */
export const cardMenuHandlers = (menuEvents, defaultMenu) => ({
  handleCardContextMenu: (deps, { _event }) => {
    if (_event.currentTarget.dataset.interactive !== 'true') return;
    const items = deps.props.itemContextMenuItems ?? defaultMenu;
    deps.store.openMenu({ x: _event.clientX, y: _event.clientY, itemId: _event.currentTarget.dataset.id, items });
    deps.render();
  },
  handleMenuClose: (deps) => {
    deps.store.closeMenu();
    deps.render();
  },
  handleMenuItemClick: (deps, { _event }) => {
    const { itemId } = deps.store.getState().menu;
    deps.store.closeMenu();
    deps.render();
    const type = menuEvents[_event.detail?.item?.value];
    if (type) send(deps, type, { itemId });
  },
});
