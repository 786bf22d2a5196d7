// State checks shared by every create and move into a collection tree: the parent and the
// sibling named by a placement.
import { ensure } from './payloadRules.js';
import { findParentId, isWithinSubtree } from '../model/treeOps.js';
import { PreconditionValidationError } from './validationErrors.js';

const P = PreconditionValidationError;

export function parentIdOf(payload) {
  return payload.parentId ?? null;
}

/**
 * Checks a non-null parent. `find(id)` returns the parent candidate; `missing` (optional)
 * is the message for an unknown parent, `wrong` for one that may not hold children (also used
 * for an unknown parent when `missing` is not given); with `movedId`, `descendant` rejects a
 * parent inside the moved subtree of `tree`.
 */
export function validateTreeParent(parentId, { find, isParent, missing, wrong, tree, movedId, descendant }) {
  if (parentId === null) return;
  const parent = find(parentId);
  if (missing !== undefined) ensure(parent !== undefined, missing, P, { parentId });
  ensure(parent !== undefined && isParent(parent), wrong, P, { parentId });
  if (movedId !== undefined) ensure(!isWithinSubtree(tree, movedId, parentId), descendant, P, { parentId });
}

/**
 * Checks the sibling named by positionTargetId, in order: not the moved node (`self`), known
 * (`missing`), extra rules (`extra(targetId)`), then a sibling under the requested parent.
 */
export function validateTreeTarget(payload, { tree, exists, movedId, self, missing, extra, sibling = 'payload.positionTargetId must reference a sibling under payload.parentId' }) {
  const targetId = payload.positionTargetId;
  if (targetId === undefined) return;
  if (movedId !== undefined) ensure(targetId !== movedId, self, P, { positionTargetId: targetId });
  ensure(exists(targetId), missing, P, { positionTargetId: targetId });
  extra?.(targetId);
  ensure(findParentId(tree, targetId) === parentIdOf(payload), sibling, P, { positionTargetId: targetId });
}
