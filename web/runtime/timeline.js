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
