// Rollback batches: while an action map runs, actions that rollback must repeat are recorded on the
// timeline entry that was current when the map started. Only variable updates from interactions are
// recorded; a line's own actions are repeated by replaying the line.
import { deepCopy } from './ownKeys.js';
import { activeContext } from './systemVariables.js';
import { plain } from './story.js';
import { cutAfter, entryAt, hasEntriesAhead, isUsable, PASS_THROUGH_POLICY } from './timeline.js';

const RECORDED = { updateVariable: ['interaction'] };

/** Opens a batch; the timeline is read in the committed state and goes through the draft only to be cut. */
export function beginRollbackActionBatch({ state, rollbackBatches }, payload) {
  const rollback = activeContext(plain(state))?.rollback;
  let checkpointIndex = null;
  let entered;
  if (isUsable(rollback)) {
    if (hasEntriesAhead(rollback)) cutAfter(activeContext(state).rollback, rollback.currentIndex);
    checkpointIndex = rollback.currentIndex;
    entered = entryAt(rollback, checkpointIndex);
  }
  rollbackBatches.push({ checkpointIndex, entered, source: payload?.source === 'line' ? 'line' : 'interaction' });
}

/** Closes a batch; a line whose own actions moved the story past it is marked as a pass-through line. */
export function endRollbackActionBatch({ state, rollbackBatches }) {
  const batch = rollbackBatches.pop();
  if (batch?.source !== 'line' || batch.checkpointIndex === null) return;
  const rollback = activeContext(state)?.rollback;
  const entry = entryAt(rollback, batch.checkpointIndex);
  const movedOn = rollback && !rollback.isRestoring && rollback.currentIndex > batch.checkpointIndex;
  if (movedOn && entry?.sectionId === batch.entered.sectionId && entry.lineId === batch.entered.lineId) {
    entry.rollbackPolicy = PASS_THROUGH_POLICY;
  }
}

/** Appends {type, payload} to the batch's timeline entry when the open batch records this kind of action. */
export function recordAction({ state, rollbackBatches }, type, payload) {
  const batch = rollbackBatches?.[rollbackBatches.length - 1];
  if (!batch || !RECORDED[type]?.includes(batch.source)) return;
  const rollback = activeContext(state)?.rollback;
  if (!rollback) return;
  let index = batch.checkpointIndex;
  if (index === null) {
    index = rollback.currentIndex;
    cutAfter(rollback, index);
  }
  const entry = entryAt(rollback, index);
  if (!entry) return;
  entry.executedActions ??= [];
  entry.executedActions.push({ type, payload: deepCopy(payload) });
}
