// Whether the explorer may delete an entry. What goes together is judged together: a folder's items are examined
// one by one for uses, but the last-text-style rule counts every text style the deletion takes with it.
import { descendantIds, isFolder } from './collection.js';

const ALL_TARGETS = ['scenes', 'layouts', 'controls'];
const TARGETS_BY_TYPE = { textStyles: ['layouts', 'controls'], colors: ['textStyles'], fonts: ['textStyles'] };

const REFUSALS = {
  'minimum-text-style': () => 'At least one text style must remain.',
  'in-use': (folder) => (folder ? 'Cannot delete folder. There are items in use.' : 'Cannot delete resource, it is currently in use.'),
};

export const refusalMessage = (reason, folder) => REFUSALS[reason]?.(folder) ?? 'Failed to delete resource.';

async function isUsed(projectService, itemId, checkTargets) {
  const usage = await projectService.checkResourceUsage({ itemId, checkTargets });
  return Boolean(usage?.isUsed);
}

async function itemInUse(projectService, state, resourceType, itemId) {
  if (resourceType === 'characters') {
    const sprites = state.characters?.items?.[itemId]?.sprites?.items ?? {};
    for (const [spriteId, sprite] of Object.entries(sprites)) {
      if (!isFolder(sprite) && await isUsed(projectService, spriteId, ALL_TARGETS)) return true;
    }
  }
  return isUsed(projectService, itemId, TARGETS_BY_TYPE[resourceType] ?? ALL_TARGETS);
}

function leavesNoTextStyle(state, doomed) {
  const styles = Object.entries(state.textStyles?.items ?? {}).filter(([, item]) => item?.type === 'textStyle');
  return styles.some(([id]) => doomed.has(id)) && styles.every(([id]) => doomed.has(id));
}

/** {canDelete: true} or {canDelete: false, reason, message}. */
export async function checkCanDeleteResourceItem({ projectService, state, resourceType, itemId }) {
  const collection = state?.[resourceType];
  const item = collection?.items?.[itemId];
  const folder = isFolder(item);
  const below = folder ? descendantIds(collection, itemId) : [];
  const refuse = (reason) => ({ canDelete: false, reason, message: refusalMessage(reason, folder) });
  if (resourceType === 'textStyles' && leavesNoTextStyle(state, new Set([itemId, ...below]))) return refuse('minimum-text-style');
  const examined = folder ? below.filter((id) => !isFolder(collection.items[id])) : [itemId];
  for (const id of examined) {
    if (await itemInUse(projectService, state, resourceType, id)) return refuse('in-use');
  }
  return { canDelete: true };
}
