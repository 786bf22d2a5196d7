// The colors page's events: add and edit dialogs, the swatch preview, tags and the guarded delete.
import {
  alertError, createCatalogResourcePageHandlers, groupIdOf, guardedDelete, refused, warn, withChosenTags, withTagsOf,
} from '../engine/catalogPageHandlers.js';
import { errorMessageOf } from '../engine/projectState.js';

const engine = createCatalogResourcePageHandlers({
  resourceType: 'colors',
  getEditValues: (item) => ({ name: item.name ?? '', hex: item.hex ?? '#ffffff', description: item.description ?? '', tagIds: item.tagIds ?? [] }),
  tagging: {
    scopeKey: 'colors',
    updateItemTagFallbackMessage: 'Failed to update color tags.',
    updateItemTagIds: (deps, { itemId, tagIds }) => deps.projectService.updateColor({ colorId: itemId, data: { tagIds } }),
  },
});

const refresh = (deps, options) => engine.refreshData(deps, options);
const removeColor = (deps, itemId) => guardedDelete(deps, { resourceType: 'colors', itemId, refresh });

function openEdit(deps) {
  const { selectedItemId, selectedFolderId } = deps.store.getState();
  if (selectedItemId) engine.openEditDialogWithValues(deps, selectedItemId);
  else if (selectedFolderId) engine.openFolderNameDialogWithValues(deps, selectedFolderId);
}

const fromTagSelect = (event) => event.composedPath?.().some((node) => node.localName === 'lmcr-tag-select');

export const colorsHandlers = {
  ...engine,
  handleColorItemClick: engine.handleItemClick,
  /** A card's double click selects it and shows its swatch large. */
  handleColorItemDoubleClick(deps, { _event }) {
    engine.handleItemClick(deps, { _event });
    deps.store.openPreviewDialog();
    deps.render();
  },
  handlePreviewDialogClose(deps) {
    deps.store.closePreviewDialog();
    deps.render();
  },
  handleAddClick(deps, { _event }) {
    deps.store.openAddDialog({ groupId: groupIdOf(_event.detail?.groupId) });
    deps.render();
    deps.refs.addForm?.reset?.();
  },
  handleAddDialogClose(deps) {
    deps.store.closeAddDialog();
    deps.render();
  },
  async handleAddFormAction(deps, { _event }) {
    if (_event.detail?.actionId !== 'submit') return undefined;
    const values = _event.detail.values ?? {};
    const name = String(values.name ?? '').trim();
    if (!name) return warn(deps, 'Color name cannot be empty.');
    const colorId = deps.projectService.createId();
    const result = await deps.projectService.createColor({
      colorId, parentId: deps.store.getState().targetGroupId, position: 'last',
      data: withChosenTags({ type: 'color', name, description: values.description ?? '', hex: values.hex || '#ffffff' }, values),
    });
    if (typeof result !== 'string') return alertError(deps, errorMessageOf(result) ?? 'Failed to create color.');
    deps.store.closeAddDialog();
    return refresh(deps, { selectId: colorId });
  },
  handleAddFormAddOptionClick: (deps) => engine.openCreateTagDialogForMode(deps, { mode: 'add-form' }),
  async handleEditFormAction(deps, { _event }) {
    if (_event.detail?.actionId !== 'submit') return undefined;
    const values = _event.detail.values ?? {};
    const name = String(values.name ?? '').trim();
    if (!name) return warn(deps, 'Color name is required.');
    const colorId = deps.store.getState().editItemId;
    const result = await deps.projectService.updateColor({
      colorId, data: withTagsOf({ name, hex: values.hex || '#ffffff', description: values.description ?? '' }, values),
    });
    if (refused(result)) return alertError(deps, errorMessageOf(result) ?? 'Failed to update color.');
    deps.store.closeEditDialog();
    return refresh(deps, { selectId: colorId });
  },
  handleEditFormAddOptionClick: (deps) => engine.openCreateTagDialogForMode(deps, { mode: 'edit-form', itemId: deps.store.getState().editItemId }),
  handleEditDialogClose(deps) {
    deps.store.closeEditDialog();
    deps.render();
  },
  handleDetailHeaderClick: openEdit,
  handleFormFieldClick(deps, { _event }) {
    if (!fromTagSelect(_event)) openEdit(deps);
  },
  handleItemDelete: (deps, { _event }) => removeColor(deps, _event.detail?.itemId),
};
