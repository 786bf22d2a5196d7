// The rollback timeline of a context: the lines read, in order, with an index at the current one.
// The entries are held in chunks of CHUNK_SIZE so that reading a line changes one small chunk and the
// chunk list instead of copying every entry of a long session into each new immutable state; views of the
// timeline for saves and for the outside are flat lists.

const CHUNK_SIZE = 256;

export const timelineEntry = (sectionId, lineId, rollbackPolicy = 'free') => ({ sectionId, lineId, rollbackPolicy });

function chunked(entries) {
  const chunks = [];
  for (let i = 0; i < entries.length; i += CHUNK_SIZE) chunks.push(entries.slice(i, i + CHUNK_SIZE));
  return chunks;
}

/** A timeline holding the given entries. */
export function timelineFromEntries(entries, { currentIndex = entries.length - 1, replayStartIndex = 0 } = {}) {
  return { currentIndex, isRestoring: false, replayStartIndex, timelineChunks: chunked(entries) };
}

/** A new timeline at a pointer (empty without one); replay starts at `replayStartIndex`. */
export function createTimeline(pointer, replayStartIndex = 0) {
  if (!pointer?.sectionId || !pointer?.lineId) return timelineFromEntries([], { currentIndex: -1 });
  return timelineFromEntries([timelineEntry(pointer.sectionId, pointer.lineId)], { replayStartIndex });
}

export function timelineLength(rollback) {
  const chunks = rollback?.timelineChunks ?? [];
  if (chunks.length === 0) return 0;
  return (chunks.length - 1) * CHUNK_SIZE + chunks[chunks.length - 1].length;
}

export function entryAt(rollback, index) {
  if (!Number.isInteger(index) || index < 0 || index >= timelineLength(rollback)) return undefined;
  return rollback.timelineChunks[Math.floor(index / CHUNK_SIZE)][index % CHUNK_SIZE];
}

/** The entries as one list. */
export const timelineEntries = (rollback) => (rollback?.timelineChunks ?? []).flat();

/** Drops every entry after `index`. */
export function cutAfter(rollback, index) {
  const keep = Math.max(0, index + 1);
  if (keep >= timelineLength(rollback)) return;
  const chunkCount = Math.ceil(keep / CHUNK_SIZE);
  rollback.timelineChunks.length = chunkCount;
  if (keep % CHUNK_SIZE !== 0) rollback.timelineChunks[chunkCount - 1].length = keep % CHUNK_SIZE;
}

function appendEntry(rollback, entry) {
  const chunks = rollback.timelineChunks;
  const last = chunks[chunks.length - 1];
  if (last && last.length < CHUNK_SIZE) last.push(entry);
  else chunks.push([entry]);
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
  appendEntry(rollback, timelineEntry(sectionId, lineId));
  rollback.currentIndex = length;
}
