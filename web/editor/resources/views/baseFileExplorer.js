// vlm-base-file-explorer: the folder tree of one collection, with row menus, row markers, renaming, collapsing,
// keyboard selection and moving by drag.
import { composite, flag, list, send, textOf } from '../../../ui/library/composites/composite.js';
import { DRAG_THRESHOLD, dropAt, visibleRows } from './explorerDrag.js';

const RENAME_FORM = {
  fields: [{ name: 'name', type: 'input-text', label: 'Name', required: true }],
  actions: { buttons: [{ id: 'submit', label: 'Rename', validate: true }] },
};

const itemsOf = (props) => list(props.items);
const rowsOf = (element) => visibleRows(itemsOf(element.props), new Set(element.store.getState().collapsed));

function menuFor(props, row) {
  if (Array.isArray(row?.contextMenuItems)) return row.contextMenuItems;
  if (!row) return list(props.emptyContextMenuItems);
  if (row.type === 'folder') return list(props.folderContextMenuItems ?? props.contextMenuItems);
  return list(props.itemContextMenuItems ?? props.contextMenuItems);
}

function ancestorsOf(items, id) {
  const byId = new Map(items.map((item) => [item.id, item]));
  const out = [];
  for (let parent = byId.get(id)?.parentId; parent !== undefined; parent = byId.get(parent)?.parentId) out.push(parent);
  return out;
}

// Row icons by type; a fragment layout has its own. Other resources share the picture icon.
const ICONS = {
  folder: 'folder', sound: 'audio', audio: 'audio', particle: 'particles', spritesheet: 'spritesheet', text: 'text', textStyle: 'text',
  container: 'container', fragment: 'fragment',
};
const iconOf = (row) => (row.isFragment === true ? ICONS.fragment : ICONS[row.type] ?? 'image');

// The drop line is indented 24 pixels per level of the row it marks.
const DROP_INDENT = 24;

function clickDetail(row) {
  return { id: row.id, itemId: row.id, item: row, isFolder: row.type === 'folder' };
}

export const baseFileExplorer = composite({
  name: 'vlm-base-file-explorer',
  props: ['items', 'contextMenuItems', 'folderContextMenuItems', 'itemContextMenuItems', 'emptyContextMenuItems', 'draggable', 'allowDrag',
    'shrinkable', 'startCollapsed', 'dropdownMenu', 'noEmptyMessage'],
  methods: {
    selectItem({ id }) {
      const ancestors = ancestorsOf(itemsOf(this.props), id);
      this.store.chooseRow({ id, expand: ancestors });
      this.render();
    },
    getSelectedItem() {
      const { selectedId, collapsed } = this.store.getState();
      const row = itemsOf(this.props).find((item) => item.id === selectedId);
      return row ? { ...row, isFolder: row.type === 'folder', collapsed: collapsed.includes(row.id) } : null;
    },
    navigateSelection({ direction, distance = 1, clamp = false }) {
      const rows = rowsOf(this);
      if (rows.length === 0) return null;
      const step = Math.max(1, Math.trunc(Number(distance) || 1));
      const index = rows.findIndex((row) => row.id === this.store.getState().selectedId);
      let next;
      if (direction === 'first' || index < 0) next = direction === 'previous' ? rows.length - 1 : 0;
      else next = index + (direction === 'previous' ? -step : step);
      if (next < 0 || next >= rows.length) {
        if (!clamp) return null;
        next = Math.min(rows.length - 1, Math.max(0, next));
      }
      const row = rows[next];
      this.store.chooseRow({ id: row.id, expand: [] });
      this.render();
      send({ dispatchEvent: (event) => this.dispatchEvent(event) }, 'item-click', clickDetail(row));
      this.shadowRoot?.querySelector(`[data-row-index="${next}"]`)?.scrollIntoView?.({ block: 'nearest' });
      return row;
    },
    setSelectedFolderExpanded({ expanded }) {
      const row = this.getSelectedItem();
      if (row?.isFolder) this.setFolderCollapsed({ folderId: row.id, collapsed: !expanded });
    },
    setFolderCollapsed({ folderId, collapsed }) {
      if (this.store.getState().collapsed.includes(folderId) === Boolean(collapsed)) return;
      this.store.setCollapsed({ folderId, collapsed });
      this.render();
      this.dispatchEvent(new CustomEvent('folder-collapse-change', { detail: { folderId, collapsed: Boolean(collapsed) }, bubbles: true, composed: true }));
    },
  },
  template: [{
    'lmcr-view#list class=list d=v w=f h=f sv': [
      { '$for row in rows': [{
        'lmcr-view class=row data-id=${row.id} data-row-index=${row.index} data-selected=${row.selected} data-drop=${row.drop} d=h av=c h=32 g=xs pr=sm cur=pointer :bgc=${row.bg} h-bgc=mu': [
          { 'lmcr-view :w=${row.indent} h=32': [] },
          { '$if row.arrow': [{ 'lmcr-svg class=arrow data-id=${row.id} :svg=${row.arrow} wh=16': [] }], '$else': [{ 'lmcr-view w=16': [] }] },
          { 'lmcr-svg class=rowIcon data-icon=${row.icon} :svg=${row.icon} wh=16 c=mu': [] },
          { 'lmcr-text s=sm w=1fg class=rowName': '${row.name}' },
          { '$if row.marker': [{ 'lmcr-text s=xs c=mu class=rowMarker data-marker=${row.markerKey}': '${row.marker}' }] },
          { '$if row.trailingSvg': [{ 'lmcr-svg class=trailing :svg=${row.trailingSvg} wh=16 c=mu': [] }] },
          { '$if row.dropLine': [{ 'lmcr-view class=dropLine data-drop=${row.drop} d=h': [{ 'lmcr-view :w=${row.dropIndent} h=2': [] }, { 'lmcr-view class=dropBar w=1fg h=2 bgc=pr': [] }] }] },
        ],
      }] },
      { '$if showEmpty': [{ 'lmcr-view w=f h=f av=c ah=c p=md': [{ 'lmcr-text s=sm c=mu': 'No items.' }] }] },
    ],
  }, { '$if menu.open': [{ 'lmcr-dropdown-menu#menu open :items=${menu.items} :x=${menu.x} :y=${menu.y}': [] }] },
  { '$if rename.open': [{ 'lmcr-popover#renamePopover open :x=${rename.x} :y=${rename.y}': [{ 'lmcr-view slot=content p=sm w=260': [
    { 'lmcr-form#renameForm :form=${renameForm} :defaultValues=${rename.values}': [] },
  ] }] }] }],
  refs: {
    list: { eventListeners: { contextmenu: { handler: 'handleEmptyContextMenu', preventDefault: true } } },
    '.row': { eventListeners: {
      click: { handler: 'handleRowClick' },
      dblclick: { handler: 'handleRowDoubleClick' },
      contextmenu: { handler: 'handleRowContextMenu', preventDefault: true, stopPropagation: true },
      pointerdown: { handler: 'handleRowPointerDown' },
    } },
    '.arrow': { eventListeners: { click: { handler: 'handleArrowClick', stopPropagation: true } } },
    menu: { eventListeners: { close: { handler: 'handleMenuClose' }, 'item-click': { handler: 'handleMenuItemClick' } } },
    renamePopover: { eventListeners: { close: { handler: 'handleRenameClose' } } },
    renameForm: { eventListeners: { 'form-action': { handler: 'handleRenameAction' } } },
  },
  styles: {
    '.list': { position: 'relative', 'user-select': 'none' },
    '.row': { position: 'relative' },
    '.dropLine': { position: 'absolute', left: '0', right: '0', 'pointer-events': 'none' },
    '.dropLine[data-drop="above"]': { top: '0' },
    '.dropLine[data-drop="below"]': { bottom: '0' },
    '.row[data-drop="inside"]': { outline: '2px solid var(--primary)', 'outline-offset': '-2px' }, '.rowName': { 'white-space': 'nowrap', overflow: 'hidden', 'text-overflow': 'ellipsis' } },
  store: {
    createInitialState: () => ({
      collapsed: [], seeded: false,
      selectedId: undefined, menu: { open: false, x: 0, y: 0, items: [], itemId: undefined },
      rename: { open: false, x: 0, y: 0, itemId: undefined, values: { name: '' } }, drop: null,
    }),
    // Pages hand their items (and whether to start collapsed) over after mounting, in any order: the collapse
    // is applied once, when both have arrived.
    seed: ({ state }, { items, startCollapsed }) => {
      if (state.seeded || !startCollapsed || items.length === 0) return;
      state.seeded = true;
      state.collapsed = items.filter((item) => item.hasChildren).map((item) => item.id);
    },
    chooseRow: ({ state }, { id, expand }) => {
      state.selectedId = id;
      state.collapsed = state.collapsed.filter((folderId) => !expand.includes(folderId));
    },
    setCollapsed: ({ state }, { folderId, collapsed }) => {
      state.collapsed = collapsed ? [...state.collapsed, folderId] : state.collapsed.filter((id) => id !== folderId);
    },
    openMenu: ({ state }, menu) => { state.menu = { open: true, ...menu }; },
    closeMenu: ({ state }) => { state.menu.open = false; },
    openRename: ({ state }, rename) => { state.rename = { open: true, ...rename }; },
    closeRename: ({ state }) => { state.rename.open = false; },
    setDrop: ({ state }, { drop }) => { state.drop = drop; },
    selectViewData: ({ state, props }) => {
      const collapsed = new Set(state.collapsed);
      const shrinkable = flag(props.shrinkable, true);
      const rows = visibleRows(itemsOf({ items: props.items }), collapsed).map((row, index) => ({
        index, id: textOf(row.id), name: textOf(row.name), indent: String(16 * (Number(row.level) || 0)),
        arrow: shrinkable && row.hasChildren ? (collapsed.has(row.id) ? 'chevron-right' : 'chevron-down') : null,
        icon: iconOf(row), trailingSvg: textOf(row.trailingSvg), selected: String(row.id === state.selectedId),
        bg: row.id === state.selectedId ? 'ac' : null,
        drop: state.drop?.targetId === row.id ? state.drop.position : '',
        dropLine: state.drop?.targetId === row.id && state.drop.position !== 'inside',
        dropIndent: String(DROP_INDENT * (Number(row.level) || 0)),
        marker: textOf(row.marker), markerKey: textOf(row.markerKey),
      }));
      return {
        rows, showEmpty: rows.length === 0 && !flag(props.noEmptyMessage), menu: state.menu,
        rename: state.rename, renameForm: RENAME_FORM,
      };
    },
  },
  handlers: {
    handleBeforeMount: (deps) => deps.store.seed({ items: itemsOf(deps.props), startCollapsed: flag(deps.props.startCollapsed) }),
    handleOnUpdate: (deps) => {
      deps.store.seed({ items: itemsOf(deps.props), startCollapsed: flag(deps.props.startCollapsed) });
      deps.render();
    },
    handleRowClick: (deps, { _event }) => {
      const row = itemsOf(deps.props).find((item) => item.id === _event.currentTarget.dataset.id);
      if (!row) return;
      deps.store.chooseRow({ id: row.id, expand: [] });
      deps.render();
      send(deps, 'item-click', clickDetail(row));
    },
    handleRowDoubleClick: (deps, { _event }) => {
      const row = itemsOf(deps.props).find((item) => item.id === _event.currentTarget.dataset.id);
      if (row) send(deps, 'dblclick-item', clickDetail(row));
    },
    handleArrowClick: (deps, { _event }) => {
      const folderId = _event.currentTarget.dataset.id;
      const collapsed = !deps.store.getState().collapsed.includes(folderId);
      deps.store.setCollapsed({ folderId, collapsed });
      deps.render();
      send(deps, 'folder-collapse-change', { folderId, collapsed });
    },
    handleRowContextMenu: (deps, { _event }) => {
      if (!flag(deps.props.dropdownMenu, true)) return;
      const row = itemsOf(deps.props).find((item) => item.id === _event.currentTarget.dataset.id);
      deps.store.openMenu({ x: _event.clientX, y: _event.clientY, items: menuFor(deps.props, row), itemId: row?.id });
      deps.render();
    },
    handleEmptyContextMenu: (deps, { _event }) => {
      const items = menuFor(deps.props, undefined);
      if (items.length === 0) return;
      deps.store.openMenu({ x: _event.clientX, y: _event.clientY, items, itemId: undefined });
      deps.render();
    },
    handleMenuClose: (deps) => {
      deps.store.closeMenu();
      deps.render();
    },
    handleMenuItemClick: (deps, { _event }) => {
      const { itemId, x, y } = deps.store.getState().menu;
      const item = _event.detail?.item ?? {};
      deps.store.closeMenu();
      if (item.value === 'rename-item') {
        const row = itemsOf(deps.props).find((entry) => entry.id === itemId);
        deps.store.openRename({ x, y, itemId, values: { name: textOf(row?.name) } });
        deps.render();
        return;
      }
      deps.render();
      send(deps, 'file-action', { ...item, itemId });
    },
    handleRenameClose: (deps) => {
      deps.store.closeRename();
      deps.render();
    },
    handleRenameAction: (deps, { _event }) => {
      if (_event.detail?.actionId !== 'submit') return;
      const { itemId } = deps.store.getState().rename;
      const newName = String(_event.detail?.values?.name ?? '').trim();
      deps.store.closeRename();
      deps.render();
      if (newName) send(deps, 'file-action', { value: 'rename-item-confirmed', itemId, newName });
    },
    handleRowPointerDown: (deps, { _event }) => startDrag(deps, _event),
  },
});

function startDrag(deps, down) {
  if (down.button !== 0 || !flag(deps.props.allowDrag ?? deps.props.draggable)) return;
  const sourceId = down.currentTarget.dataset.id;
  const listElement = down.currentTarget.parentElement;
  let dragging = false;
  let drop = null;
  const rows = () => visibleRows(itemsOf(deps.props), new Set(deps.store.getState().collapsed));
  const move = (event) => {
    if (!dragging && Math.hypot(event.clientX - down.clientX, event.clientY - down.clientY) < DRAG_THRESHOLD) return;
    dragging = true;
    const box = listElement.getBoundingClientRect();
    const shown = rows();
    drop = dropAt(shown, sourceId, event.clientY - box.top + listElement.scrollTop);
    deps.store.setDrop({ drop: drop ? { targetId: drop.target.id, position: drop.position } : null });
    deps.render();
  };
  const up = () => {
    window.removeEventListener('pointermove', move);
    window.removeEventListener('pointerup', up);
    deps.store.setDrop({ drop: null });
    deps.render();
    if (!dragging || !drop) return;
    const source = itemsOf(deps.props).find((item) => item.id === sourceId);
    send(deps, 'target-changed', { target: drop.target, source, position: drop.position });
  };
  window.addEventListener('pointermove', move);
  window.addEventListener('pointerup', up);
}
