// The explorer's menu actions and drag moves on one collection, through the project service.
import { isFolder } from './collection.js';
import { checkCanDeleteResourceItem } from './deletionGuard.js';
import { moveOf } from './moves.js';
import { errorMessageOf } from './projectState.js';
import { RESOURCE_COMMANDS_BY_TYPE } from './resourceCommands.js';

/** `refresh(deps, {selectId, deletedId})` re-reads the project state into the page. */
export function createExplorerActionHandlers({ resourceType, refresh }) {
  const commands = RESOURCE_COMMANDS_BY_TYPE[resourceType];
  const alertError = (deps, message) => deps.appService.showAlert({ message, title: 'Error' });
  const refused = (result) => result?.valid === false || Boolean(result && typeof result === 'object' && result.error);

  async function create(deps, data, parentId) {
    const id = deps.projectService.createId();
    const result = await deps.projectService[commands.create]({ [commands.idKey]: id, data, parentId: parentId ?? null, position: 'last' });
    if (result?.valid === false) return;
    await refresh(deps, { selectId: id });
  }

  async function remove(deps, itemId) {
    const state = deps.projectService.getRepositoryState();
    const guard = await checkCanDeleteResourceItem({ projectService: deps.projectService, state, resourceType, itemId });
    if (!guard.canDelete) {
      alertError(deps, guard.message);
      return;
    }
    const result = await deps.projectService[commands.delete]({ [commands.idsKey]: [itemId] });
    if (result?.valid === false) alertError(deps, 'Failed to delete resource.');
    await refresh(deps, { deletedId: itemId });
  }

  async function rename(deps, itemId, name) {
    const result = await deps.projectService[commands.update]({ [commands.idKey]: itemId, data: { name } });
    if (refused(result)) alertError(deps, errorMessageOf(result) ?? 'Failed to rename resource.');
    await refresh(deps, { selectId: itemId });
  }

  async function duplicate(deps, itemId) {
    const item = deps.projectService.getRepositoryState()?.[resourceType]?.items?.[itemId];
    if (!commands.duplicate || !item || isFolder(item)) return;
    const result = await deps.projectService[commands.duplicate]({ [commands.idKey]: itemId });
    if (typeof result !== 'string') {
      alertError(deps, errorMessageOf(result) ?? 'Failed to duplicate resource.');
      return;
    }
    await refresh(deps, { selectId: result });
  }

  async function handleFileExplorerAction(deps, { _event }) {
    const detail = _event.detail ?? {};
    const { itemId } = detail;
    const value = detail.value ?? detail.item?.value;
    await deps.projectService.ensureRepository();
    if (value && typeof value === 'object' && value.action === 'new-child-item') {
      const { action: _action, ...data } = value;
      return create(deps, data, itemId);
    }
    switch (value) {
      case 'new-item': return create(deps, { type: 'folder', name: 'New Folder' }, null);
      case 'new-child-folder': return create(deps, { type: 'folder', name: 'New Folder' }, itemId);
      case 'rename-item-confirmed':
        if (!detail.newName) return undefined;
        return rename(deps, itemId, detail.newName);
      case 'delete-item': return remove(deps, itemId);
      case 'duplicate-item': return duplicate(deps, itemId);
      default: return undefined;
    }
  }

  async function handleFileExplorerTargetChanged(deps, { _event }) {
    const move = moveOf(_event.detail ?? {});
    if (!move) return;
    const { id, ...placement } = move;
    const result = await deps.projectService[commands.move]({ [commands.idKey]: id, ...placement });
    if (refused(result)) alertError(deps, errorMessageOf(result) ?? 'Failed to move resource.');
    await refresh(deps, { selectId: id });
  }

  return { handleFileExplorerAction, handleFileExplorerTargetChanged };
}
