// What the transforms and particles pages share: the project resolution their previews use, the usage-guarded
// delete, and keeping the explorer's and the card grid's folder collapse in step.
import { checkCanDeleteResourceItem } from '../engine/deletionGuard.js';
import { errorMessageOf } from '../engine/projectState.js';
import { RESOURCE_COMMANDS_BY_TYPE } from '../engine/resourceCommands.js';
import { projectResolution } from './transformValues.js';

/** The project's resolution; a malformed one is reported under `tag` and the default used. */
export function readResolution(project, tag) {
  try {
    return projectResolution(project);
  } catch (error) {
    console.error(tag, error.message);
    return { width: 1920, height: 1080 };
  }
}

/** Every delete path runs the usage guard: an item a scene or layout uses stays. */
export async function guardedDelete(deps, { resourceType, itemId, refresh }) {
  const alertError = (message) => deps.appService.showAlert({ message, title: 'Error' });
  const guard = await checkCanDeleteResourceItem({ projectService: deps.projectService, state: deps.projectService.getRepositoryState(), resourceType, itemId });
  if (!guard.canDelete) {
    alertError(guard.message);
    return;
  }
  const commands = RESOURCE_COMMANDS_BY_TYPE[resourceType];
  const result = await deps.projectService[commands.delete]({ [commands.idsKey]: [itemId] });
  if (result?.valid === false) {
    alertError(errorMessageOf(result) ?? 'Failed to delete resource.');
    return;
  }
  await refresh(deps, { deletedId: itemId });
}

export function handleFileExplorerFolderCollapseChange(deps, { _event }) {
  const { folderId, collapsed } = _event.detail ?? {};
  deps.refs.groupview?.setGroupCollapsed?.({ groupId: folderId, collapsed });
}

export function handleCenterGroupCollapseChange(deps, { _event }) {
  const { groupId, collapsed } = _event.detail ?? {};
  deps.refs.fileExplorer?.setFolderCollapsed?.({ folderId: groupId, collapsed });
}
