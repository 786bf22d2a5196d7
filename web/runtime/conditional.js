// Choosing the branch of a `conditional` action: the first whose `when` holds (a branch without `when`,
// allowed only last, always holds).
import { isPlainObject } from './ownKeys.js';
import { conditionHolds } from './templates.js';

/** The chosen branch or undefined; `contextOf()` builds the binding context afresh for each branch. */
export function chooseBranch(payload, contextOf) {
  if (!isPlainObject(payload)) throw new Error('conditional action payload must be an object');
  const { branches } = payload;
  if (!Array.isArray(branches)) throw new Error('conditional action requires branches array');
  if (branches.length === 0) throw new Error('conditional action requires at least one branch');
  for (const [n, branch] of branches.entries()) {
    if (!isPlainObject(branch)) throw new Error(`conditional branch at index ${n} must be an object`);
    if (!isPlainObject(branch.actions)) throw new Error(`conditional branch at index ${n} requires actions object`);
    const isElse = !Object.hasOwn(branch, 'when');
    if (isElse && n !== branches.length - 1) throw new Error('conditional else branch must be the last branch');
    if (isElse || conditionHolds(branch.when, contextOf())) return branch;
  }
  return undefined;
}
