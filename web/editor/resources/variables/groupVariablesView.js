// vlm-group-variables-view: the variables of each folder group as rows, with search, tag filter, collapsing and
// the add/edit dialog with its enum editor. It reports to the page only through events.
import { composite, list, send, textOf } from '../../../ui/library/composites/composite.js';
import { ENUM_VALUE_FORM, INITIAL_VALUES, variableForm } from './variableForm.js';
import { addEnumValue, normaliseForm, removeEnumValue, submitWarning, submittedFields } from './variableValues.js';

const ROW_MENU = [{ label: 'Edit', value: 'edit-item' }, { label: 'Delete', value: 'delete-item' }];
const ENUM_MENU = [{ label: 'Remove', value: 'remove' }];
const warn = (deps, message) => deps.appService?.showAlert?.({ message, title: 'Warning' });

// The form definition rebuilt only when its inputs change: a new definition starts the form again.
const forms = new WeakMap();
function formOf(store, mode, enumValues, tagOptions) {
  const key = `${mode}|${JSON.stringify(enumValues)}`;
  const last = forms.get(store);
  if (last && last.key === key && last.tagOptions === tagOptions) return last.form;
  const form = variableForm(mode, enumValues, tagOptions);
  forms.set(store, { key, tagOptions, form });
  return form;
}

const matches = (row, query) => !query || [row.name, row.description].some((text) => text.toLowerCase().includes(query));

function openDialog(deps, { mode, groupId, itemId, values }) {
  deps.store.openDialog({ mode, groupId, itemId, values: { ...INITIAL_VALUES, ...values } });
  deps.render();
}

function openEdit(deps, itemId) {
  const item = deps.props.items?.[itemId];
  if (!item || item.type !== 'variable') return;
  const variableType = item.variableType || 'string';
  openDialog(deps, { mode: 'edit', itemId, values: {
    name: item.name ?? '', description: item.description ?? '', tagIds: item.tagIds ?? [], scope: item.scope || 'context',
    variableType, isEnum: Boolean(item.isEnum), enumValues: [...(item.enumValues ?? [])],
    default: item.default ?? { string: '', number: 0, boolean: false }[variableType],
  } });
}

/** Puts values the user did not type into the form: it starts again from them. */
function applyForm(deps, form) {
  deps.store.setForm({ form, restart: true });
  deps.render();
}

const GROUP = { 'lmcr-view class=group d=v g=xs': [
  { 'lmcr-view d=h av=c g=sm ph=sm pv=xs br=md :bgc=${group.highlight}': [
    { 'lmcr-svg class=groupArrow data-group-id=${group.id} :svg=${group.arrow} wh=16 cur=pointer': [] },
    { 'lmcr-text s=md class=groupName': '${group.label}' },
    { 'lmcr-view w=1fg': [] },
    { 'lmcr-button class=addButton data-group-id=${group.id} v=se s=sm': 'Add' },
  ] },
  { '$if group.open': [
    { '$if group.empty': [{ 'lmcr-text class=emptyLink data-group-id=${group.id} s=sm c=mu cur=pointer ph=sm': 'Add a variable' }] },
    { '$for row in group.rows': [{ 'lmcr-view class=row data-id=${row.id} d=h av=c g=md ph=sm pv=xs bwb=xs bc=bo cur=pointer :bgc=${row.background}': [
      { 'lmcr-text s=sm w=160 class=rowName': '${row.name}' },
      { 'lmcr-text s=sm c=mu w=1fg class=rowDescription': '${row.description}' },
      { 'lmcr-text s=sm w=80 class=rowScope': '${row.scope}' },
      { 'lmcr-text s=sm w=80 class=rowType': '${row.variableType}' },
      { 'lmcr-text s=sm w=120 class=rowDefault': '${row.defaultText}' },
      { 'lmcr-text s=xs c=mu w=40 class=rowEnum': '${row.enumMarker}' },
      { 'lmcr-svg class=rowMenu data-id=${row.id} svg=more wh=16 cur=pointer': [] },
    ] }] },
  ] },
] };

const ENUM_VALUES = { 'lmcr-view slot=enum-values d=v g=xs': [
  { '$for entry in enumEntries': [{ 'lmcr-view class=enumValue data-value=${entry} d=h av=c ph=sm pv=xs bw=xs bc=bo br=md cur=pointer': [{ 'lmcr-text s=sm': '${entry}' }] }] },
  { 'lmcr-button#addEnumValue v=ol s=sm': 'Add Value' },
] };

export const groupVariablesView = composite({
  name: 'vlm-group-variables-view',
  props: ['groups', 'items', 'selectedItemId', 'selectedFolderId', 'tagFilterOptions', 'selectedTagFilterValues', 'tagFilterPlaceholder', 'showSearch'],
  methods: {
    openEditDialog({ itemId }) { openEdit(this.deps, itemId); },
    openAddDialog({ groupId }) { openDialog(this.deps, { mode: 'add', groupId }); },
    addTag({ tagId }) {
      const tagIds = [...new Set([...list(this.store.getState().form.tagIds), tagId])];
      applyForm(this.deps, { ...this.store.getState().form, tagIds });
    },
  },
  template: [{ 'lmcr-view d=v w=f h=f': [
    { 'lmcr-view d=h wrap av=c g=sm ph=md pv=sm bwb=xs bc=bo': [
      { 'lmcr-text s=lg': 'Variables' },
      { 'lmcr-view w=1fg': [] },
      { 'lmcr-input#search w=180 :value=${searchQuery} placeholder="Search..."': [] },
      { 'lmcr-tag-select#tagFilter w=180 :options=${tagFilterOptions} :selectedValues=${selectedTagFilterValues} :placeholder=${tagFilterPlaceholder} :addOption=${tagAddOption}': [] },
    ] },
    { 'lmcr-view d=v g=lg p=md h=1fg sv': [
      { '$if noGroups': [{ 'lmcr-text c=mu class=emptyText': 'No items found' }] },
      { '$for group in groupViews': [GROUP] },
    ] },
  ] }, {
    '$if isDialogOpen': [{ 'lmcr-dialog#dialog open': [{ 'lmcr-view slot=content g=md w=440': [
      { 'lmcr-form#form :form=${form} :defaultValues=${defaultValues}': [ENUM_VALUES] },
    ] }] }],
  }, {
    '$if enumValuePopover.open': [{ 'lmcr-dialog#enumDialog open': [{ 'lmcr-view slot=content g=md w=320': [
      { 'lmcr-form#enumForm :form=${enumValueForm} :defaultValues=${enumValueDefaultValues}': [] },
    ] }] }],
  }, {
    '$if dropdownMenu.open': [{ 'lmcr-dropdown-menu#rowMenu open :items=${dropdownMenu.items} :x=${dropdownMenu.x} :y=${dropdownMenu.y}': [] }],
  }, {
    '$if enumValueMenu.open': [{ 'lmcr-dropdown-menu#enumMenu open :items=${enumValueMenu.items} :x=${enumValueMenu.x} :y=${enumValueMenu.y}': [] }],
  }],
  refs: {
    search: { eventListeners: { 'value-input': { handler: 'handleSearchInput' } } },
    tagFilter: { eventListeners: { 'value-change': { handler: 'handleTagFilterChange' }, 'add-option-click': { handler: 'handleTagFilterAdd' } } },
    '.groupArrow': { eventListeners: { click: { handler: 'handleGroupArrow' } } },
    '.addButton': { eventListeners: { click: { handler: 'handleAddClick' } } },
    '.emptyLink': { eventListeners: { click: { handler: 'handleAddClick' } } },
    '.row': { eventListeners: { click: { handler: 'handleRowClick' }, contextmenu: { handler: 'handleRowMenu', preventDefault: true } } },
    '.rowMenu': { eventListeners: { click: { handler: 'handleRowMenu', stopPropagation: true } } },
    rowMenu: { eventListeners: { close: { handler: 'handleRowMenuClose' }, 'item-click': { handler: 'handleRowMenuItem' } } },
    dialog: { eventListeners: { close: { handler: 'handleDialogClose' } } },
    form: { eventListeners: {
      'form-change': { handler: 'handleFormChange' }, 'form-action': { handler: 'handleFormAction' },
      'add-option-click': { handler: 'handleFormAddOption' },
    } },
    '.enumValue': { eventListeners: { click: { handler: 'handleEnumValueMenu' }, contextmenu: { handler: 'handleEnumValueMenu', preventDefault: true } } },
    addEnumValue: { eventListeners: { click: { handler: 'handleAddEnumValueClick' } } },
    enumDialog: { eventListeners: { close: { handler: 'handleEnumDialogClose' } } },
    enumForm: { eventListeners: { 'form-action': { handler: 'handleEnumFormAction' } } },
    enumMenu: { eventListeners: { close: { handler: 'handleEnumMenuClose' }, 'item-click': { handler: 'handleEnumMenuItem' } } },
  },
  store: {
    createInitialState: () => ({
      collapsedIds: [], searchQuery: '', isDialogOpen: false, targetGroupId: undefined, dialogMode: 'add', editingItemId: undefined,
      dropdownMenu: { open: false, x: 0, y: 0, itemId: undefined, items: ROW_MENU }, enumValuePopover: { open: false },
      enumValueMenu: { open: false, x: 0, y: 0, value: undefined, items: ENUM_MENU }, enumValueDefaultValues: { value: '' },
      defaultValues: { ...INITIAL_VALUES }, form: { ...INITIAL_VALUES },
    }),
    setSearchQuery: ({ state }, { value }) => { state.searchQuery = String(value ?? ''); },
    toggleGroup: ({ state }, { groupId }) => {
      state.collapsedIds = state.collapsedIds.includes(groupId) ? state.collapsedIds.filter((id) => id !== groupId) : [...state.collapsedIds, groupId];
    },
    openDialog: ({ state }, { mode, groupId, itemId, values }) => {
      Object.assign(state, { isDialogOpen: true, dialogMode: mode, targetGroupId: groupId, editingItemId: itemId, defaultValues: values, form: { ...values } });
    },
    closeDialog: ({ state }) => { Object.assign(state, { isDialogOpen: false, editingItemId: undefined, enumValuePopover: { open: false } }); },
    setForm: ({ state }, { form, restart }) => {
      state.form = form;
      if (restart) state.defaultValues = form;
    },
    openRowMenu: ({ state }, { x, y, itemId }) => { state.dropdownMenu = { open: true, x, y, itemId, items: ROW_MENU }; },
    closeRowMenu: ({ state }) => { state.dropdownMenu = { ...state.dropdownMenu, open: false }; },
    setEnumPopover: ({ state }, { open }) => { state.enumValuePopover = { open }; },
    openEnumMenu: ({ state }, { x, y, value }) => { state.enumValueMenu = { open: true, x, y, value, items: ENUM_MENU }; },
    closeEnumMenu: ({ state }) => { state.enumValueMenu = { ...state.enumValueMenu, open: false }; },
    selectViewData: ({ state, props }) => {
      const query = state.searchQuery.trim().toLowerCase();
      const groupViews = list(props.groups).map((group) => {
        const open = !state.collapsedIds.includes(group.id);
        const rows = list(group.rows).filter((row) => matches(row, query))
          .map((row) => ({ ...row, background: row.id === props.selectedItemId ? 'ac' : null }));
        return {
          id: textOf(group.id), label: textOf(group.fullLabel ?? group.name), open, arrow: open ? 'chevron-down' : 'chevron-right',
          highlight: group.id === props.selectedFolderId ? 'mu' : null, rows, empty: rows.length === 0,
        };
      });
      const enumValues = list(state.form.enumValues);
      return {
        searchQuery: state.searchQuery, tagFilterOptions: list(props.tagFilterOptions), selectedTagFilterValues: list(props.selectedTagFilterValues),
        tagFilterPlaceholder: textOf(props.tagFilterPlaceholder ?? 'Filter tags'), tagAddOption: { label: 'Add tag' },
        groupViews, noGroups: groupViews.length === 0, isDialogOpen: state.isDialogOpen,
        form: formOf(state, state.dialogMode, enumValues, props.tagFilterOptions), defaultValues: state.defaultValues,
        enumEntries: enumValues, enumValuePopover: state.enumValuePopover, enumValueForm: ENUM_VALUE_FORM,
        enumValueDefaultValues: state.enumValueDefaultValues, dropdownMenu: state.dropdownMenu, enumValueMenu: state.enumValueMenu,
      };
    },
  },
  handlers: {
    handleSearchInput: (deps, { _event }) => {
      deps.store.setSearchQuery({ value: _event.detail?.value });
      deps.render();
    },
    handleTagFilterChange: (deps, { _event }) => send(deps, 'tag-filter-change', { tagIds: _event.detail?.values ?? [] }),
    handleTagFilterAdd: (deps) => send(deps, 'form-add-option-click', { mode: 'filter' }),
    handleGroupArrow: (deps, { _event }) => {
      deps.store.toggleGroup({ groupId: _event.currentTarget.dataset.groupId });
      deps.render();
    },
    handleAddClick: (deps, { _event }) => openDialog(deps, { mode: 'add', groupId: _event.currentTarget.dataset.groupId }),
    handleRowClick: (deps, { _event }) => {
      const itemId = _event.currentTarget.dataset.id;
      const group = list(deps.props.groups).find((entry) => list(entry.rows).some((row) => row.id === itemId));
      send(deps, 'variable-item-click', { groupId: group?.id, itemId, defaultValues: deps.props.items?.[itemId] });
      openEdit(deps, itemId);
    },
    handleRowMenu: (deps, { _event }) => {
      deps.store.openRowMenu({ x: _event.clientX, y: _event.clientY, itemId: _event.currentTarget.dataset.id });
      deps.render();
    },
    handleRowMenuClose: (deps) => {
      deps.store.closeRowMenu();
      deps.render();
    },
    handleRowMenuItem: (deps, { _event }) => {
      const { itemId } = deps.store.getState().dropdownMenu;
      deps.store.closeRowMenu();
      deps.render();
      const value = _event.detail?.item?.value;
      send(deps, 'menu-click', { itemId, value });
      if (value === 'edit-item') openEdit(deps, itemId);
      else if (value === 'delete-item') send(deps, 'variable-delete', { itemId });
    },
    handleDialogClose: (deps) => {
      deps.store.closeDialog();
      deps.render();
    },
    handleFormChange: (deps, { _event }) => {
      const { form, dialogMode } = deps.store.getState();
      const typed = { ...form, ..._event.detail?.values, enumValues: form.enumValues };
      const next = normaliseForm(form, typed, dialogMode);
      if (JSON.stringify(next) === JSON.stringify(typed)) deps.store.setForm({ form: next });
      else applyForm(deps, next);
    },
    handleFormAddOption: (deps) => send(deps, 'form-add-option-click', { mode: 'form' }),
    handleAddEnumValueClick: (deps) => {
      deps.store.setEnumPopover({ open: true });
      deps.render();
    },
    handleEnumDialogClose: (deps) => {
      deps.store.setEnumPopover({ open: false });
      deps.render();
    },
    handleEnumFormAction: (deps, { _event }) => {
      if (_event.detail?.actionId !== 'submit') return;
      const result = addEnumValue(deps.store.getState().form, _event.detail.values?.value);
      if (result.warning) {
        warn(deps, result.warning);
        return;
      }
      deps.store.setEnumPopover({ open: false });
      applyForm(deps, result.form);
    },
    handleEnumValueMenu: (deps, { _event }) => {
      deps.store.openEnumMenu({ x: _event.clientX, y: _event.clientY, value: _event.currentTarget.dataset.value });
      deps.render();
    },
    handleEnumMenuClose: (deps) => {
      deps.store.closeEnumMenu();
      deps.render();
    },
    handleEnumMenuItem: (deps) => {
      const { value } = deps.store.getState().enumValueMenu;
      deps.store.closeEnumMenu();
      applyForm(deps, removeEnumValue(deps.store.getState().form, value));
    },
    handleFormAction: (deps, { _event }) => {
      if (_event.detail?.actionId !== 'submit') return;
      const { form: stored, dialogMode: mode, editingItemId: itemId, targetGroupId: groupId } = deps.store.getState();
      const form = { ...stored, ..._event.detail.values, enumValues: stored.enumValues };
      const warning = submitWarning(form, { mode, itemId, groupId, items: deps.props.items });
      if (warning) {
        warn(deps, warning);
        return;
      }
      const fields = submittedFields(form);
      deps.store.closeDialog();
      deps.render();
      if (mode === 'edit') send(deps, 'variable-updated', { itemId, ...fields });
      else send(deps, 'variable-created', { groupId, ...fields });
    },
  },
});
