// The rollback timeline of a context: the lines read, in order, with an index at the current one. The
// entries are held in chunks so that reading a line does not copy every entry of a long session into each
// new immutable state; views of the timeline for saves and for the outside are flat lists.
import { appendChunked, chunked, chunkedAt, chunkedLength, truncateChunked } from './chunkedList.js';

export const timelineEntry = (sectionId, lineId, rollbackPolicy = 'free') => ({ sectionId, lineId, rollbackPolicy });

/** A timeline holding the given entries. */
export function timelineFromEntries(entries, { currentIndex = entries.length - 1, replayStartIndex = 0 } = {}) {
  return { currentIndex, isRestoring: false, replayStartIndex, timelineChunks: chunked(entries) };
}

/** A new timeline at a pointer (empty without one); replay starts at `replayStartIndex`. */
export function createTimeline(pointer, replayStartIndex = 0) {
  if (!pointer?.sectionId || !pointer?.lineId) return timelineFromEntries([], { currentIndex: -1 });
  return timelineFromEntries([timelineEntry(pointer.sectionId, pointer.lineId)], { replayStartIndex });
}

export const timelineLength = (rollback) => chunkedLength(rollback?.timelineChunks ?? []);

export const entryAt = (rollback, index) => chunkedAt(rollback?.timelineChunks ?? [], index);

// A line whose own actions moved the story on at once (a conditional, a transition) was never shown: it stays
// on the timeline, since replays need its actions, but a rollback never lands on it.
export const PASS_THROUGH_POLICY = 'passThrough';
const isRollbackTarget = (entry) => entry !== undefined && entry.rollbackPolicy !== PASS_THROUGH_POLICY;

/** The index `offset` rollback targets away from the current one (pass-through lines not counted), or -1. */
export function targetIndexByOffset(rollback, offset) {
  if (!Number.isInteger(offset)) return -1;
  const step = Math.sign(offset);
  let index = rollback?.currentIndex ?? -1;
  for (let left = Math.abs(offset); left > 0 && step !== 0;) {
    index += step;
    const entry = entryAt(rollback, index);
    if (entry === undefined) return -1;
    if (isRollbackTarget(entry)) left -= 1;
  }
  return index >= 0 && index < timelineLength(rollback) ? index : -1;
}

/** The last rollback target at or before the current index that names the line, or -1. */
export function lastIndexOfLine(rollback, sectionId, lineId) {
  for (let i = Math.min(rollback?.currentIndex ?? -1, timelineLength(rollback) - 1); i >= 0; i -= 1) {
    const entry = entryAt(rollback, i);
    if (entry.sectionId === sectionId && entry.lineId === lineId && isRollbackTarget(entry)) return i;
  }
  return -1;
}

/** The entries as one list. */
export const timelineEntries = (rollback) => (rollback?.timelineChunks ?? []).flat();

/** Drops every entry after `index`. */
export function cutAfter(rollback, index) {
  truncateChunked(rollback.timelineChunks, Math.max(0, index + 1));
}

/** Whether the index lies within the timeline. */
export const isUsable = (rollback) =>
  Boolean(rollback) && !rollback.isRestoring && rollback.currentIndex >= 0 && rollback.currentIndex < timelineLength(rollback);

/** Whether entries follow the current one (the player is re-reading after a rollback). */
export const hasEntriesAhead = (rollback) => Boolean(rollback) && rollback.currentIndex < timelineLength(rollback) - 1;

/** The timeline as a flat record {currentIndex, isRestoring, replayStartIndex, timeline}. */
export function timelineView(rollback) {
  if (!rollback) return rollback;
  const { timelineChunks: _chunks, ...rest } = rollback;
  return { ...rest, timeline: timelineEntries(rollback) };
}

/** Timeline push: cut after the current index, then point at the line (appended unless it is the last entry). */
export function pushTimeline(rollback, sectionId, lineId) {
  if (rollback.isRestoring) return;
  cutAfter(rollback, rollback.currentIndex);
  const length = timelineLength(rollback);
  const last = entryAt(rollback, length - 1);
  if (last && last.sectionId === sectionId && last.lineId === lineId && last.rollbackPolicy === 'free') {
    rollback.currentIndex = length - 1;
    return;
  }
  appendChunked(rollback.timelineChunks, timelineEntry(sectionId, lineId));
  rollback.currentIndex = length;
}
