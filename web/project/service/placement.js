// Turning a requested placement (index, position word, or a sibling to stand before or after) into the integer
// index among the target siblings that every create and move payload carries.
import { findTreeNode } from '../../store/model/treeOps.js';

/** null for a missing, empty or "_root" parent. */
export function normalizeParentId(parentId) {
  return parentId === undefined || parentId === null || parentId === '' || parentId === '_root' ? null : parentId;
}

function siblingsOf(tree, parentId) {
  const list = Array.isArray(tree) ? tree : [];
  if (parentId === null) return list;
  const parent = findTreeNode(list, parentId);
  return Array.isArray(parent?.children) ? parent.children : [];
}

function targetOf(position, positionTargetId) {
  if (position !== null && typeof position === 'object') {
    if (position.before !== undefined) return { word: 'before', target: position.before };
    if (position.after !== undefined) return { word: 'after', target: position.after };
  }
  return { word: position, target: positionTargetId };
}

/** The index among the parent's children (without the moving item) that the placement names. */
export function resolvePlacementIndex(tree, { parentId, index, position, positionTargetId, movingId } = {}) {
  if (Number.isInteger(index)) return index;
  const siblings = siblingsOf(tree, normalizeParentId(parentId)).filter((node) => node.id !== movingId);
  const { word, target } = targetOf(position, positionTargetId);
  if (word === 'first') return 0;
  if (word === 'before' || word === 'after') {
    const at = siblings.findIndex((node) => node.id === target);
    if (at === -1) return siblings.length;
    return word === 'after' ? at + 1 : at;
  }
  return siblings.length;
}

/** The {parentId, index} a create or move payload carries. */
export function buildPlacementPayload(tree, placement = {}) {
  return { parentId: normalizeParentId(placement.parentId), index: resolvePlacementIndex(tree, placement) };
}
