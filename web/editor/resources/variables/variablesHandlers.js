// The variables page's events: the group view's created, updated and deleted variables as project commands,
// names kept unique across the collection (explorer renames included), and deletion through the usage guard.
import { alertError, createCatalogResourcePageHandlers, guardedDelete, refused, warn } from '../engine/catalogPageHandlers.js';
import { chosenTagIds } from '../tags/tagState.js';
import { errorMessageOf } from '../engine/projectState.js';
import { isNameTaken, variableCreateData, variableUpdateData } from './variableValues.js';

const UNIQUE = 'Variable name must be unique.';

// A new variable without tags carries no list; an update always sends the choice, so an empty one clears them.
const chosenTags = (detail) => (Array.isArray(detail.tagIds) && detail.tagIds.length > 0 ? detail : { ...detail, tagIds: undefined });

const openEditor = (deps, itemId) => deps.refs.groupView?.openEditDialog?.({ itemId });

const engine = createCatalogResourcePageHandlers({
  resourceType: 'variables',
  onItemDoubleClick: openEditor,
  tagging: {
    scopeKey: 'variables',
    updateItemTagFallbackMessage: 'Failed to update variable tags.',
    updateItemTagIds: (deps, { itemId, tagIds }) => deps.projectService.updateVariable({ variableId: itemId, data: { tagIds } }),
    appendCreatedTagByMode: (deps, { tagId }) => deps.refs.groupView?.addTag?.({ tagId }),
  },
});

const refresh = (deps, options) => engine.refreshData(deps, options);
const collection = (deps) => deps.projectService.getRepositoryState()?.variables?.items ?? {};
const removeVariable = (deps, itemId) => guardedDelete(deps, { resourceType: 'variables', itemId, refresh });

export const variablesHandlers = {
  ...engine,
  handleFileExplorerAction(deps, payload) {
    const detail = payload._event.detail ?? {};
    const value = detail.value ?? detail.item?.value;
    const item = collection(deps)[detail.itemId];
    if (value === 'edit-item') return openEditor(deps, detail.itemId);
    if (value === 'delete-item' && item?.type === 'variable') return removeVariable(deps, detail.itemId);
    if (value === 'rename-item-confirmed' && item?.type === 'variable' && isNameTaken(collection(deps), String(detail.newName ?? '').trim(), detail.itemId)) {
      return warn(deps, UNIQUE);
    }
    return engine.handleFileExplorerAction(deps, payload);
  },
  handleVariableItemClick: (deps, { _event }) => engine.handleItemClick(deps, { _event: { detail: { itemId: _event.detail?.itemId } } }),
  async handleVariableCreated(deps, { _event }) {
    const detail = _event.detail ?? {};
    if (isNameTaken(collection(deps), detail.name)) return warn(deps, UNIQUE);
    const variableId = deps.projectService.createId();
    const parentId = detail.groupId && detail.groupId !== '_root' ? detail.groupId : null;
    const result = await deps.projectService.createVariable({ variableId, data: variableCreateData(chosenTags(detail)), parentId, position: 'last' });
    if (typeof result !== 'string') return alertError(deps, errorMessageOf(result) ?? 'Failed to create variable.');
    return refresh(deps, { selectId: variableId });
  },
  async handleVariableUpdated(deps, { _event }) {
    const detail = _event.detail ?? {};
    if (isNameTaken(collection(deps), detail.name, detail.itemId)) return warn(deps, UNIQUE);
    const data = variableUpdateData({ ...detail, tagIds: chosenTagIds(detail) }, collection(deps)[detail.itemId]);
    const result = await deps.projectService.updateVariable({ variableId: detail.itemId, data });
    if (refused(result)) return alertError(deps, errorMessageOf(result) ?? 'Failed to update variable.');
    return refresh(deps, { selectId: detail.itemId });
  },
  handleVariableDelete: (deps, { _event }) => removeVariable(deps, _event.detail?.itemId),
  handleVariableFormAddOptionClick: (deps, { _event }) => engine.openCreateTagDialogForMode(deps, { mode: _event.detail?.mode === 'filter' ? 'filter' : 'variable-form' }),
  handleVariableTagFilterChange(deps, { _event }) {
    deps.store.setActiveTagIds({ tagIds: _event.detail?.tagIds ?? [] });
    deps.render();
  },
  handleDetailHeaderClick(deps) {
    const { selectedItemId, selectedFolderId } = deps.store.getState();
    if (selectedItemId) openEditor(deps, selectedItemId);
    else if (selectedFolderId) engine.openFolderNameDialogWithValues(deps, selectedFolderId);
  },
};
