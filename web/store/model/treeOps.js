// Operations on collection trees: lists of nodes {id, children?}, searched depth first,
// parent before children.
import { InvariantValidationError } from '../events/validationErrors.js';
import { appendAll } from './values.js';

export function findTreeNode(tree, id) {
  for (const node of tree) {
    if (node.id === id) return node;
    if (Array.isArray(node.children)) {
      const found = findTreeNode(node.children, id);
      if (found) return found;
    }
  }
  return undefined;
}

function findParentNode(tree, id, parent) {
  for (const node of tree) {
    if (node.id === id) return { parent };
    if (Array.isArray(node.children)) {
      const found = findParentNode(node.children, id, node);
      if (found) return found;
    }
  }
  return undefined;
}

export function findParentId(tree, id) {
  return findParentNode(tree, id, null)?.parent?.id ?? null;
}

export function resolveInsertIndex(siblings, { index, position, positionTargetId } = {}) {
  if (Number.isInteger(index)) return Math.min(Math.max(index, 0), siblings.length);
  if (position === 'first') return 0;
  const hasTarget = typeof positionTargetId === 'string' && positionTargetId !== '';
  if (position === 'before' && hasTarget) {
    const at = siblings.findIndex((node) => node.id === positionTargetId);
    return at === -1 ? 0 : at;
  }
  if (position === 'after' && hasTarget) {
    const at = siblings.findIndex((node) => node.id === positionTargetId);
    return at === -1 ? siblings.length : at + 1;
  }
  return siblings.length;
}

function siblingListFor(tree, parentId) {
  if (parentId === null || parentId === undefined) return tree;
  const parent = findTreeNode(tree, parentId);
  if (!parent) return tree;
  if (!Array.isArray(parent.children)) parent.children = [];
  return parent.children;
}

export function insertTreeNode({ tree, node, parentId, index, position, positionTargetId }) {
  const siblings = siblingListFor(tree, parentId);
  const at = resolveInsertIndex(siblings, { index, position, positionTargetId });
  // Most nodes go last (a section's lines are written in order); `splice` would make a list each time.
  if (at === siblings.length) siblings.push(node);
  else siblings.splice(at, 0, node);
  return tree;
}

export function removeTreeNode(tree, id) {
  for (let i = 0; i < tree.length; i += 1) {
    const node = tree[i];
    if (node.id === id) return tree.splice(i, 1)[0];
    if (Array.isArray(node.children)) {
      const removed = removeTreeNode(node.children, id);
      if (removed) return removed;
    }
  }
  return undefined;
}

export function collectSubtreeIds(node, ids = []) {
  ids.push(node.id);
  if (Array.isArray(node.children)) node.children.forEach((child) => collectSubtreeIds(child, ids));
  return ids;
}

// Removes a node for a move; a node missing from the tree is an invariant failure.
export function detachTreeNode(tree, id, message) {
  const node = removeTreeNode(tree, id);
  if (!node) throw new InvariantValidationError(message, { nodeId: id });
  return node;
}

// Whether `id` is `ancestorId` itself or lies below it.
export function isWithinSubtree(tree, ancestorId, id) {
  const ancestor = findTreeNode(tree, ancestorId);
  return ancestor !== undefined && collectSubtreeIds(ancestor).includes(id);
}

// Removes each listed node with its subtree and returns every id removed (an id missing
// from the tree counts alone).
export function removeSubtrees(tree, ids) {
  const removed = [];
  for (const id of ids) {
    const node = removeTreeNode(tree, id);
    appendAll(removed, node ? collectSubtreeIds(node) : [id]);
  }
  return removed;
}
