// The draft of the selected section and the scheduler that writes it. Edits change only the draft; a save
// turns the draft's lines into one batch of stored events. Every write of the page runs in one queue, so
// that writes never overlap, and the draft is saved before any other write.
import { saveDelay, tooSoon } from './saveTiming.js';

export const SAVE_FAILED_MESSAGE = 'Failed to save scene changes';

const cloneLines = (lines) => (Array.isArray(lines) ? lines.map((line) => structuredClone(line)) : []);

/**
 * `save({sectionId, lines})` stores the lines and resolves with the new revision (a `{valid: false}` answer
 * is a failure); `alert(message)` tells the user. A failed save keeps the draft dirty and is retried on
 * the structure schedule with a single alert until one succeeds.
 */
export function createDraftSaver({ save, alert, now = () => Date.now(), timers = globalThis }) {
  let draft = null;
  let reason = 'text';
  let pendingSince = null;
  let lastSaveStartedAt = null;
  let timer = null;
  let inFlight = false;
  let failing = false;
  let queue = Promise.resolve();

  const cancelTimer = () => {
    if (timer !== null) timers.clearTimeout(timer);
    timer = null;
  };

  function schedule(nextReason = reason) {
    reason = nextReason;
    cancelTimer();
    if (!draft?.dirty) return;
    const delay = saveDelay({ reason, now: now(), lastSaveStartedAt, pendingSince });
    timer = timers.setTimeout(() => {
      timer = null;
      flush().catch(() => undefined);
    }, delay);
  }

  /** Runs `task` after every earlier write of the page. */
  function enqueue(task) {
    const run = queue.then(task);
    queue = run.catch(() => undefined);
    return run;
  }

  /** Takes the section as stored: a dirty draft of the same section stays as it is. */
  function takeSection({ sceneId, sectionId, lines, revision }) {
    if (draft && draft.sectionId === sectionId && draft.dirty) return draft;
    if (!draft || draft.sectionId !== sectionId) {
      cancelTimer();
      pendingSince = null;
    }
    draft = { sceneId, sectionId, baseRevision: revision, lines: cloneLines(lines), dirty: false, isComposing: draft?.isComposing ?? false, lastSource: 'repository' };
    return draft;
  }

  /** An edit of the draft's lines; `source` is "editor", "text" or "structure". */
  function edit(lines, source) {
    if (!draft) return;
    draft = { ...draft, lines, dirty: true, lastSource: source };
    if (pendingSince === null) pendingSince = now();
    schedule(source === 'structure' ? 'structure' : 'text');
  }

  async function writeDraft({ silent }) {
    const saving = draft;
    if (!saving?.dirty || saving.lines.length === 0) return;
    inFlight = true;
    lastSaveStartedAt = now();
    try {
      const result = await save({ sectionId: saving.sectionId, lines: saving.lines });
      if (result?.valid === false) throw new Error(result.error?.message ?? SAVE_FAILED_MESSAGE);
      failing = false;
      pendingSince = null;
      const revision = result?.revision ?? saving.baseRevision;
      if (draft === saving) draft = { ...draft, dirty: false, baseRevision: revision };
      else if (draft?.sectionId === saving.sectionId) draft = { ...draft, baseRevision: revision };
    } catch (error) {
      if (!failing && !silent) alert(SAVE_FAILED_MESSAGE);
      failing = true;
      if (pendingSince === null) pendingSince = now();
      throw error;
    } finally {
      inFlight = false;
      if (draft?.dirty) schedule(failing ? 'structure' : reason);
    }
  }

  /** Saves the draft; unless forced it waits for the minimum interval and any save in flight. */
  function flush({ force = false, silent = false, lines } = {}) {
    cancelTimer();
    if (lines && draft && !sameLines(lines, draft.lines)) edit(lines, draft.lastSource === 'structure' ? 'structure' : 'text');
    cancelTimer();
    if (!draft?.dirty) {
      pendingSince = null;
      return queue;
    }
    if (!force && (inFlight || tooSoon({ reason, now: now(), lastSaveStartedAt }))) {
      schedule();
      return Promise.resolve();
    }
    return enqueue(() => writeDraft({ silent }));
  }

  return {
    takeSection,
    edit,
    flush,
    enqueue,
    /** A write of the page: the draft is saved first, then `task` runs in the queue. */
    write: (task) => flush({ force: true }).then(() => enqueue(task)),
    setComposing: (value) => {
      if (draft) draft = { ...draft, isComposing: value };
    },
    getDraft: () => draft,
    dispose: cancelTimer,
  };
}

function sameLines(a, b) {
  return a === b || (a.length === b.length && a.every((line, i) => line === b[i]));
}
