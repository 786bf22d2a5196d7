// The events of the layouts and controls pages: add and edit dialogs, duplicate, open in the layout editor,
// guarded deletes, explorer actions, and a control's key bindings edited with the system actions dialog.
import { generateId } from '../../../store/model/ids.js';
import { isFolder } from '../../resources/engine/collection.js';
import { createMediaResourcePageHandlers } from '../../resources/engine/mediaPageHandlers.js';
import { moveOf } from '../../resources/engine/moves.js';
import { errorMessageOf } from '../../resources/engine/projectState.js';
import { checkLayoutOrControlDeletion } from './deleteGuards.js';
import { ALL_KEYS_ASSIGNED, availableKeys, withKeyBinding, withoutKeyBinding } from './keyBindings.js';
import { isFragmentValue } from './layoutTypes.js';
import { startingControlElements } from './newControl.js';
import { PAGE_CONFIG } from './pageConfig.js';

const alertError = (deps, message) => deps.appService.showAlert({ message, title: 'Error' });
const warn = (deps, message) => deps.appService.showAlert({ message, title: 'Warning' });
const failed = (result) => result?.valid === false || (result && typeof result === 'object' && result.error);
const newAnimation = (type) => (type === 'transition' ? { type: 'transition' } : { type: 'update', tween: {} });
const tagIdsOf = (values) => (Array.isArray(values.tagIds) ? values.tagIds : []);

function projectResolution(deps) {
  const resolution = deps.projectService.getRepositoryState()?.project?.resolution;
  return resolution?.width > 0 && resolution?.height > 0 ? resolution : undefined;
}

export function createPageHandlers(kind) {
  const config = PAGE_CONFIG[kind];
  const { commands, idKey, resourceType } = config;
  const engine = createMediaResourcePageHandlers({
    resourceType,
    getEditValues: config.editValues,
    onItemDoubleClick: (deps, id) => openEditor(deps, id),
    tagging: {
      scopeKey: resourceType,
      updateItemTagFallbackMessage: config.texts.tags,
      updateItemTagIds: (deps, { itemId, tagIds }) => deps.projectService[commands.update]({ [idKey]: itemId, data: { tagIds } }),
    },
  });
  const refresh = (deps, options) => engine.refreshData(deps, options);
  const itemOf = (deps, id) => deps.projectService.getRepositoryState()?.[resourceType]?.items?.[id];

  function openEditor(deps, itemId) {
    const item = itemOf(deps, itemId);
    if (!item || isFolder(item)) return;
    const { layoutId: _a, l: _b, c: _c, ...query } = deps.appService.getPayload?.() ?? {};
    deps.appService.navigate(config.editorPath ?? '/project/layout-editor', { ...query, [config.editorQueryKey]: itemId });
  }

  async function remove(deps, itemId, fromCard) {
    if (!itemOf(deps, itemId)) return undefined;
    const state = deps.projectService.getRepositoryState();
    const guard = await checkLayoutOrControlDeletion({ projectService: deps.projectService, state, resourceType, itemId, fromCard });
    if (!guard.canDelete) return alertError(deps, guard.message);
    const result = await deps.projectService[commands.delete]({ [`${kind}Ids`]: [itemId] });
    if (failed(result)) return alertError(deps, 'Failed to delete resource.');
    return refresh(deps, { deletedId: itemId });
  }

  async function duplicate(deps, itemId) {
    if (!commands.duplicate || isFolder(itemOf(deps, itemId))) return undefined;
    const result = await deps.projectService[commands.duplicate]({ [idKey]: itemId });
    if (typeof result !== 'string') return alertError(deps, errorMessageOf(result) ?? config.texts.duplicate);
    return refresh(deps, { selectId: result });
  }

  async function createFolder(deps, parentId) {
    const id = deps.projectService.createId();
    const result = await deps.projectService[commands.create]({ [idKey]: id, name: 'New Folder', data: { type: 'folder', name: 'New Folder' }, parentId: parentId ?? undefined, position: 'last' });
    if (typeof result !== 'string') return alertError(deps, errorMessageOf(result) ?? config.texts.create);
    return refresh(deps, { selectId: id });
  }

  async function createItem(deps, values, parentId) {
    const base = { name: values.name, parentId: parentId ?? undefined, position: 'last' };
    // A new item carries tags only when some are chosen: the command refuses an empty list.
    const tags = tagIdsOf(values).length > 0 ? { tagIds: tagIdsOf(values) } : {};
    const data = { description: values.description ?? '', ...tags };
    let result;
    if (kind === 'layout') result = await deps.projectService.createLayoutItem({ ...base, layoutType: values.layoutType, data: { ...data, isFragment: isFragmentValue(values.isFragment) } });
    else if (kind === 'control') result = await deps.projectService.createControlItem({ ...base, data, elements: startingControlElements(projectResolution(deps), generateId) });
    else result = await deps.projectService.createAnimation({ ...base, data: { ...data, type: 'animation', name: values.name, animation: newAnimation(values.animationType) } });
    if (typeof result !== 'string') return alertError(deps, errorMessageOf(result) ?? config.texts.create);
    deps.store.closeEditDialog();
    await refresh(deps, { selectId: result });
    if (kind === 'animation') openEditor(deps, result);
    return undefined;
  }

  async function updateItem(deps, itemId, values) {
    const data = { name: values.name, description: values.description ?? '', tagIds: tagIdsOf(values) };
    if (kind === 'layout') data.isFragment = isFragmentValue(values.isFragment);
    const result = await deps.projectService[commands.update]({ [idKey]: itemId, data });
    if (failed(result)) return alertError(deps, errorMessageOf(result) ?? config.texts.update);
    deps.store.closeEditDialog();
    return refresh(deps, { selectId: itemId });
  }

  async function saveBindings(deps, list, map) {
    const itemId = deps.store.getState().selectedItemId;
    const result = await deps.projectService[commands.update]({ [idKey]: itemId, data: { [list]: map } });
    if (failed(result)) return alertError(deps, errorMessageOf(result) ?? 'Failed to update keyboard action.');
    return refresh(deps, { selectId: itemId });
  }

  const selectedItem = (deps) => itemOf(deps, deps.store.getState().selectedItemId);

  return {
    ...engine,
    handleBeforeMount: (deps) => engine.handleBeforeMount(deps),
    async handleFileExplorerAction(deps, { _event }) {
      const detail = _event.detail ?? {};
      const value = detail.value ?? detail.item?.value;
      await deps.projectService.ensureRepository();
      switch (value) {
        case 'new-item': return createFolder(deps, null);
        case 'new-child-folder': return createFolder(deps, detail.itemId);
        case 'rename-item-confirmed': {
          if (!detail.newName) return undefined;
          const result = await deps.projectService[commands.update]({ [idKey]: detail.itemId, data: { name: detail.newName } });
          if (failed(result)) return alertError(deps, errorMessageOf(result) ?? config.texts.update);
          return refresh(deps, { selectId: detail.itemId });
        }
        case 'delete-item': return remove(deps, detail.itemId, false);
        case 'duplicate-item': return duplicate(deps, detail.itemId);
        case 'edit-item': return openEditor(deps, detail.itemId);
        default: return undefined;
      }
    },
    async handleFileExplorerTargetChanged(deps, { _event }) {
      const move = moveOf(_event.detail ?? {});
      if (!move) return undefined;
      const { id, ...placement } = move;
      const result = await deps.projectService[commands.move]({ [idKey]: id, ...placement });
      if (failed(result)) return alertError(deps, errorMessageOf(result) ?? 'Failed to move resource.');
      return refresh(deps, { selectId: id });
    },
    handleAddClick(deps, { _event }) {
      const groupId = _event.detail?.groupId;
      deps.store.openAddDialog({ parentId: groupId && groupId !== '_root' ? groupId : null });
      deps.render();
      deps.refs.editForm?.reset?.();
    },
    handleCardClick: (deps, payload) => engine.handleItemClick(deps, payload),
    handleCardDoubleClick: (deps, { _event }) => openEditor(deps, _event.detail?.itemId),
    handleCardEdit: (deps, { _event }) => openEditor(deps, _event.detail?.itemId),
    handleCardDelete: (deps, { _event }) => remove(deps, _event.detail?.itemId, true),
    handleCardDuplicate: (deps, { _event }) => duplicate(deps, _event.detail?.itemId),
    handleDetailDeleteClick: (deps) => remove(deps, deps.store.getState().selectedItemId, true),
    handleDuplicateClick: (deps) => duplicate(deps, deps.store.getState().selectedItemId),
    handleDetailHeaderClick(deps) {
      const { selectedItemId, selectedFolderId } = deps.store.getState();
      if (selectedItemId) {
        deps.store.openItemEditDialog({ itemId: selectedItemId, values: config.editValues(itemOf(deps, selectedItemId)) });
        deps.render();
        deps.refs.editForm?.reset?.();
      } else if (selectedFolderId) engine.openFolderNameDialogWithValues(deps, selectedFolderId);
    },
    handleOpenEditorClick: (deps) => openEditor(deps, deps.store.getState().selectedItemId),
    handleEditDialogClose(deps) {
      deps.store.closeEditDialog();
      deps.render();
    },
    async handleEditFormAction(deps, { _event }) {
      if (_event.detail?.actionId !== 'submit') return undefined;
      const values = _event.detail?.values ?? {};
      const name = String(values.name ?? '').trim();
      if (!name) return warn(deps, config.emptyName);
      if (kind === 'layout' && deps.store.getState().editMode === 'add' && !values.layoutType) return warn(deps, 'Please select a layout type');
      const { editMode, editItemId, addParentId } = deps.store.getState();
      return editMode === 'add' ? createItem(deps, { ...values, name }, addParentId) : updateItem(deps, editItemId, { ...values, name });
    },
    handleEditFormAddOptionClick: (deps) => engine.openCreateTagDialogForMode(deps, { mode: 'edit-form', itemId: deps.store.getState().editItemId }),
    handleKeyAddClick(deps, { _event }) {
      const list = _event.currentTarget?.dataset?.list;
      if (availableKeys(selectedItem(deps)?.[list]).length === 0) return warn(deps, ALL_KEYS_ASSIGNED);
      deps.store.openKeyDialog({ list });
      deps.render();
      return undefined;
    },
    handleKeyDialogClose(deps) {
      deps.store.closeKeyDialog();
      deps.render();
    },
    handleKeyFormAction(deps, { _event }) {
      if (_event.detail?.actionId !== 'submit' || !_event.detail?.values?.key) return;
      const { keyList } = deps.store.getState();
      deps.store.closeKeyDialog();
      deps.store.setEditingKey({ list: keyList, key: _event.detail.values.key });
      deps.render();
      deps.refs.keyActions?.open?.({ mode: 'picker', actions: {} });
    },
    handleKeyRowClick(deps, { _event }) {
      const { list, key } = _event.currentTarget?.dataset ?? {};
      deps.store.setEditingKey({ list, key });
      deps.render();
      deps.refs.keyActions?.open?.({ mode: 'list', actions: selectedItem(deps)?.[list]?.[key]?.payload?.actions ?? {} });
    },
    handleKeyRowMenu(deps, { _event }) {
      _event.preventDefault();
      const { list, key } = _event.currentTarget?.dataset ?? {};
      deps.store.openKeyMenu({ list, key, x: _event.clientX, y: _event.clientY });
      deps.render();
    },
    handleKeyMenuClose(deps) {
      deps.store.closeKeyMenu();
      deps.render();
    },
    handleKeyMenuItemClick(deps, { _event }) {
      _event.stopPropagation();
      const { list, key } = deps.store.getState().keyMenu;
      deps.store.closeKeyMenu();
      deps.render();
      if (_event.detail?.item?.value !== 'delete-key' || !list || !key) return undefined;
      return saveBindings(deps, list, withoutKeyBinding(selectedItem(deps)?.[list], key));
    },
    handleKeyActionsChange(deps, { _event }) {
      const { keyList: list, editingKey: key } = deps.store.getState();
      if (!list || !key) return undefined;
      const current = selectedItem(deps)?.[list]?.[key]?.payload?.actions ?? {};
      return saveBindings(deps, list, withKeyBinding(selectedItem(deps)?.[list], key, { ...current, ..._event.detail }));
    },
    handleKeyActionDelete(deps, { _event }) {
      const { keyList: list, editingKey: key } = deps.store.getState();
      if (!list || !key) return undefined;
      const { [_event.detail?.actionType]: _removed, ...rest } = selectedItem(deps)?.[list]?.[key]?.payload?.actions ?? {};
      return saveBindings(deps, list, withKeyBinding(selectedItem(deps)?.[list], key, rest));
    },
  };
}
