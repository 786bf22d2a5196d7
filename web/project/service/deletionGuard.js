// The guard every deletion of the service runs: a folder counts as everything below it, a character as itself and
// its sprites, and the last text style may not go. A refusal is a result value with the pages' texts.
import { getOwn, isObject } from '../../store/model/values.js';
import { findItemUsage } from './resourceUsage.js';

export const REFUSAL_MESSAGES = Object.freeze({
  'minimum-text-style': 'At least one text style must remain.',
  'in-use': 'Cannot delete resource, it is currently in use.',
  'in-use-folder': 'Cannot delete folder. There are items in use.',
});

const ALL_TARGETS = ['scenes', 'layouts', 'controls'];
const TARGETS_BY_COLLECTION = {
  textStyles: ['scenes', 'layouts', 'controls'],
  colors: ['textStyles'],
  fonts: ['textStyles', 'layouts', 'controls'],
};

export function refusal(code, { folder = false, details } = {}) {
  const message = code === 'in-use' && folder ? REFUSAL_MESSAGES['in-use-folder'] : REFUSAL_MESSAGES[code];
  return { valid: false, error: { code, kind: 'precondition', message, ...(details ? { details } : {}) } };
}

const isFolder = (item) => item?.type === 'folder';

// Ids below a collection item, breadth first.
function descendants(collection, id) {
  const found = [];
  const queue = [...(findNode(collection?.tree ?? [], id)?.children ?? [])];
  while (queue.length > 0) {
    const node = queue.shift();
    found.push(node.id);
    queue.push(...(node.children ?? []));
  }
  return found;
}

function findNode(nodes, id) {
  for (const node of nodes) {
    if (node.id === id) return node;
    const inside = findNode(node.children ?? [], id);
    if (inside) return inside;
  }
  return undefined;
}

async function isUsed(context, itemId, checkTargets) {
  return (await findItemUsage(context, { itemId, checkTargets })).isUsed;
}

async function itemInUse(context, collectionKey, id) {
  if (collectionKey === 'characters') {
    const sprites = getOwn(context.state.characters.items, id)?.sprites?.items ?? {};
    for (const [spriteId, sprite] of Object.entries(sprites)) {
      if (!isFolder(sprite) && await isUsed(context, spriteId, ALL_TARGETS)) return true;
    }
  }
  return isUsed(context, id, TARGETS_BY_COLLECTION[collectionKey] ?? ALL_TARGETS);
}

function leavesNoTextStyle(state, doomed) {
  const styles = Object.entries(state.textStyles?.items ?? {}).filter(([, item]) => isObject(item) && item.type === 'textStyle');
  return styles.some(([id]) => doomed.has(id)) && styles.every(([id]) => doomed.has(id));
}

/** A refusal when deleting `ids` of the collection would leave a dangling id or no text style; else undefined. */
export async function checkCollectionDeletion(context, collectionKey, ids) {
  const collection = context.state[collectionKey];
  const doomed = new Set(ids.flatMap((id) => [id, ...descendants(collection, id)]));
  if (collectionKey === 'textStyles' && leavesNoTextStyle(context.state, doomed)) return refusal('minimum-text-style');
  for (const id of ids) {
    const item = getOwn(collection?.items, id);
    if (item === undefined) continue;
    const examined = isFolder(item) ? descendants(collection, id).filter((childId) => !isFolder(getOwn(collection.items, childId))) : [id];
    for (const itemId of examined) {
      if (await itemInUse(context, collectionKey, itemId)) return refusal('in-use', { folder: isFolder(item), details: { itemId } });
    }
  }
  return undefined;
}

/** The same guard for character sprites, searched in scenes, layouts and controls. */
export async function checkSpriteDeletion(context, characterId, spriteIds) {
  const sprites = getOwn(context.state.characters?.items, characterId)?.sprites;
  for (const id of spriteIds) {
    const item = getOwn(sprites?.items, id);
    const examined = isFolder(item) ? descendants(sprites, id).filter((childId) => !isFolder(getOwn(sprites.items, childId))) : [id];
    for (const spriteId of examined) {
      if (await isUsed(context, spriteId, ALL_TARGETS)) return refusal('in-use', { folder: isFolder(item), details: { itemId: spriteId } });
    }
  }
  return undefined;
}
