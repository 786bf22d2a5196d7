// The handlers of a catalog page (colors, text styles, variables, transforms, particles): the media page handlers
// fed from a chosen collection, plus what catalog pages share: warnings, tags of a form and the guarded delete.
import { chosenTagIds } from '../tags/tagState.js';
import { ROOT_GROUP_ID } from './collection.js';
import { checkCanDeleteResourceItem } from './deletionGuard.js';
import { createMediaResourcePageHandlers } from './mediaPageHandlers.js';
import { errorMessageOf } from './projectState.js';
import { RESOURCE_COMMANDS_BY_TYPE } from './resourceCommands.js';

export const warn = (deps, message) => deps.appService.showAlert({ message, title: 'Warning' });
export const alertError = (deps, message) => deps.appService.showAlert({ message, title: 'Error' });
export const refused = (result) => result?.valid === false || Boolean(result && typeof result === 'object' && result.error);

/** A new item's data with the form's tags when some are chosen: a new item without tags carries no list. */
export function withChosenTags(data, values) {
  const tagIds = chosenTagIds(values);
  return tagIds.length > 0 ? { ...data, tagIds } : data;
}

/** An update's data with the form's tags, always: an empty choice clears the item's tags. */
export const withTagsOf = (data, values) => ({ ...data, tagIds: chosenTagIds(values) });

/** The group an add button belongs to: null for the top level. */
export const groupIdOf = (groupId) => (groupId && groupId !== ROOT_GROUP_ID ? groupId : null);

/** Deletes an item after the usage guard; `refresh(deps, {deletedId})` follows a success. */
export async function guardedDelete(deps, { resourceType, itemId, refresh }) {
  const guard = await checkCanDeleteResourceItem({
    projectService: deps.projectService, state: deps.projectService.getRepositoryState(), resourceType, itemId,
  });
  if (!guard.canDelete) return alertError(deps, guard.message);
  const commands = RESOURCE_COMMANDS_BY_TYPE[resourceType];
  const result = await deps.projectService[commands.delete]({ [commands.idsKey]: [itemId] });
  if (refused(result)) return alertError(deps, errorMessageOf(result) ?? 'Failed to delete resource.');
  if (deps.store.getState().selectedItemId === itemId) deps.store.clearSelection();
  return refresh(deps, { deletedId: itemId });
}

/**
 * `selectData(repositoryState)` is the collection shown (default the page's own); `onProjectStateChanged(deps,
 * repositoryState)` takes whatever else the page reads from a new state, before the collection is set.
 */
export function createCatalogResourcePageHandlers(config) {
  const { resourceType, selectData = (state) => state?.[resourceType], onProjectStateChanged, tagging = {}, ...rest } = config;
  const engine = createMediaResourcePageHandlers({
    ...rest,
    resourceType,
    tagging,
    syncData(deps, repositoryState) {
      deps.store.setTagsData({ tagsData: repositoryState?.tags?.[tagging.scopeKey ?? resourceType] });
      onProjectStateChanged?.(deps, repositoryState);
      deps.store.setData({ data: selectData(repositoryState) ?? { items: {}, tree: [] } });
    },
  });
  return {
    ...engine,
    handleItemClick(deps, payload) {
      if (payload._event.detail?.itemId === deps.store.getState().selectedItemId) return engine.handleFileExplorerKeyboardScopeClick(deps);
      return engine.handleItemClick(deps, payload);
    },
  };
}
