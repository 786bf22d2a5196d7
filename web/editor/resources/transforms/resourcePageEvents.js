// What the transforms and particles pages share: the engine set up for a page with a preview at the project's
// resolution, and the usage-guarded delete.
import { checkCanDeleteResourceItem } from '../engine/deletionGuard.js';
import { createMediaResourcePageHandlers } from '../engine/mediaPageHandlers.js';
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

/**
 * The engine of a page whose dialog previews at the project's resolution over the project's images: `open(deps,
 * itemId, {preview})` opens an item, `formRef` names the dialog form that receives a tag created from it.
 */
export function createPreviewPageEngine({ resourceType, tag, formRef, updateItemTagIds, updateItemTagFallbackMessage, open }) {
  return createMediaResourcePageHandlers({
    resourceType,
    syncData(deps, repositoryState) {
      deps.store.setTagsData({ tagsData: repositoryState?.tags?.[resourceType] });
      deps.store.setProjectContext({ resolution: readResolution(repositoryState?.project, tag), imagesData: repositoryState?.images });
      deps.store.setData({ data: repositoryState?.[resourceType] ?? { items: {}, tree: [] } });
    },
    onItemDoubleClick: (deps, itemId) => open(deps, itemId, { preview: true }),
    onEnterKey: (deps, item) => open(deps, item.id, { preview: false }),
    tagging: {
      scopeKey: resourceType,
      updateItemTagFallbackMessage,
      updateItemTagIds,
      appendCreatedTagByMode: (deps, { tagId }) => {
        const current = deps.refs[formRef]?.getValues?.()?.tagIds;
        deps.refs[formRef]?.setValues?.({ values: { tagIds: [...new Set([...(Array.isArray(current) ? current : []), tagId])] } });
      },
    },
  });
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
