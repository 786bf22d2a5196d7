// The store of the layouts and controls pages: the media page store configured per kind, plus the add/edit
// dialog's mode and target folder and the key binding being edited.
import { createMediaResourcePageStore } from '../../resources/engine/mediaPageStore.js';
import { keyBindingRows, availableKeys, EMPTY_LIST_TEXT } from './keyBindings.js';
import { PAGE_CONFIG } from './pageConfig.js';

const KEY_FORM = (options) => ({
  title: 'Add Key Binding',
  fields: [{ name: 'key', type: 'select', label: 'Key', required: true, clearable: false, options }],
  actions: { buttons: [{ id: 'submit', label: 'Continue', validate: true }] },
});

const KEY_MENU = [{ label: 'Delete', value: 'delete-key' }];

function bindingLists(item) {
  return ['keyboard', 'keyup'].map((list) => ({
    list, title: list === 'keyboard' ? 'Key Down' : 'Key Up', emptyText: EMPTY_LIST_TEXT[list],
    rows: keyBindingRows(item?.[list]), empty: keyBindingRows(item?.[list]).length === 0,
  }));
}

export function createPageStore(kind) {
  const config = PAGE_CONFIG[kind];
  const base = createMediaResourcePageStore({
    itemType: kind, resourceType: config.resourceType, title: config.title, resourceCategory: config.resourceCategory,
    uploadText: 'Add', acceptedFileTypes: [], imageHeight: 150, maxWidth: 400, previewMenuLabel: null,
    centerItemContextMenuItems: config.centerMenu, buildMediaItem: config.card, buildDetailFields: config.detailFields,
    createEditForm: (state) => (state.editMode === 'add' ? config.addForm : config.editForm),
    tagging: { scopeKey: config.resourceType, tagFilterPlaceholder: 'Filter tags' },
    extraState: () => ({ editMode: 'edit', addParentId: null, keyList: undefined, keyDialogOpen: false, keyDefaults: {}, editingKey: undefined, keyMenu: { open: false } }),
    extendViewData: (state, view) => {
      const selected = state.selectedItemId ? state.data.items?.[state.selectedItemId] : undefined;
      return {
        itemContextMenuItems: config.itemMenu ?? view.itemContextMenuItems,
        isControlPage: kind === 'control',
        bindingLists: bindingLists(selected),
        keyDialogOpen: state.keyDialogOpen,
        keyForm: KEY_FORM(availableKeys(selected?.[state.keyList])),
        keyDefaults: state.keyDefaults,
        keyMenu: state.keyMenu,
        keyMenuItems: KEY_MENU,
      };
    },
  });
  return {
    ...base,
    openAddDialog({ state }, { parentId }) {
      Object.assign(state, { isEditDialogOpen: true, editMode: 'add', editItemId: undefined, addParentId: parentId ?? null, editDefaultValues: { ...config.addDefaults } });
    },
    openItemEditDialog({ state }, { itemId, values }) {
      Object.assign(state, { isEditDialogOpen: true, editMode: 'edit', editItemId: itemId, editDefaultValues: values });
    },
    openKeyDialog({ state }, { list }) {
      const selected = state.selectedItemId ? state.data.items?.[state.selectedItemId] : undefined;
      // Set once per opening: defaults built anew on each render would start the form over.
      Object.assign(state, { keyDialogOpen: true, keyList: list, keyDefaults: { key: availableKeys(selected?.[list])[0]?.value } });
    },
    closeKeyDialog({ state }) { state.keyDialogOpen = false; },
    setEditingKey({ state }, { list, key }) { Object.assign(state, { keyList: list, editingKey: key }); },
    openKeyMenu({ state }, { list, key, x, y }) { state.keyMenu = { open: true, list, key, x, y }; },
    closeKeyMenu({ state }) { state.keyMenu = { open: false }; },
  };
}
