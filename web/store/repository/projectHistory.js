// Loading a project's whole history: committed events, then the local drafts that still apply. A draft that
// no longer applies is dropped from the database, and with it every checkpoint, since the positions of the
// events after it change. A copy of it is kept first: a draft may fail through a fault of this program.
import { createEmptyRepositoryState } from '../model/projectState.js';
import { applyTolerating } from './replay.js';
import { checkEventsAgainstState, reduceEventsToState } from './repositoryEvents.js';
import { StoreError } from '../database/storeErrors.js';
import { appendAll, isNonEmptyString, isObject } from '../model/values.js';

const COMMITTED_PAGE_SIZE = 5000;
const PROGRESS_EVERY = 128;
// Stored rows carry no meta: their events share one empty, frozen meta, which nothing changes.
const NO_META = Object.freeze({});

// A draft has no user: its event is built without the key, since deleting one would leave a slower, larger
// object for every event of a long history.
function historyEventOf(row, projectId, serverTs) {
  const projectOf = row.projectId ?? projectId;
  const clientTs = row.clientTs ?? row.meta?.clientTs;
  const meta = row.meta ?? NO_META;
  if (row.userId === undefined) {
    return { id: row.id, partition: row.partition, projectId: projectOf, type: row.type, schemaVersion: row.schemaVersion, payload: row.payload, clientTs, meta, serverTs };
  }
  return { id: row.id, partition: row.partition, projectId: projectOf, userId: row.userId, type: row.type, schemaVersion: row.schemaVersion, payload: row.payload, clientTs, meta, serverTs };
}

function toHistoryEvent(row, projectId, serverTs) {
  if (!isNonEmptyString(row.partition)) throw new StoreError('Stored collab row is missing partition');
  const event = historyEventOf(row, projectId, serverTs);
  if (!isNonEmptyString(event.projectId)) throw new StoreError('Stored collab row is missing projectId');
  if (!isNonEmptyString(event.type)) throw new StoreError(`Reconstructed repository event is missing type: ${JSON.stringify(event)}`);
  if (!isObject(event.payload)) throw new StoreError(`Reconstructed repository event has invalid payload: ${JSON.stringify(event)}`);
  return event;
}

async function readCommitted(store, report) {
  const rows = [];
  let since = 0;
  for (;;) {
    const page = await store.listCommittedAfter({ sinceCommittedId: since, limit: COMMITTED_PAGE_SIZE });
    appendAll(rows, page);
    report(rows.length);
    if (page.length < COMMITTED_PAGE_SIZE) return rows;
    since = page.at(-1).committedId;
  }
}

async function discardDraft(store, projectId, draft, error) {
  console.warn('Skipping invalid local draft during project load', {
    projectId, draftId: draft.id, draftType: draft.type, code: error.code, message: error.message, keptIn: 'dropped_drafts',
  });
  try {
    await store.keepDroppedDraft({ id: draft.id, code: error.code, message: error.message });
  } catch (cause) {
    console.warn('Failed to keep a copy of an invalid local draft; it stays stored', cause);
    return;
  }
  try {
    await store.applySubmitResult({ result: { id: draft.id, status: 'rejected' } });
  } catch (cause) {
    console.warn('Failed to discard invalid local draft during project load', cause);
  }
}

// Keeps the drafts that apply in order; returns them and the dropped ones.
async function survivingDrafts(store, projectId, state, drafts) {
  const kept = [];
  const dropped = [];
  let current = state;
  let rest = drafts;
  while (rest.length > 0) {
    try {
      checkEventsAgainstState(current, rest);
      // All of them apply: a long history is handed on as read rather than copied.
      if (kept.length === 0) return { kept: rest, dropped };
      appendAll(kept, rest);
      break;
    } catch (error) {
      const index = error.details?.commandIndex;
      if (!Number.isInteger(index)) throw error;
      current = reduceEventsToState(current, rest.slice(0, index));
      appendAll(kept, rest.slice(0, index));
      dropped.push(rest[index]);
      await discardDraft(store, projectId, rest[index], error);
      rest = rest.slice(index + 1);
    }
  }
  return { kept, dropped };
}

// The stored rows as history events; the rows are let go before the drafts are checked. Drafts become events
// as their pages arrive; the conversion is reported once the count is known.
async function readHistory(store, projectId, progress) {
  const committedRows = await readCommitted(store, (count) => progress('read_project_events', 'Reading project events...', count, count));
  const drafts = await store.listDraftsOrdered((row) => toHistoryEvent(row, projectId, row.createdAt));
  const label = drafts.length === 0 ? 'Loading committed events...' : 'Reading project events...';
  const total = committedRows.length + drafts.length;
  const committed = committedRows.map((row, i) => {
    if ((i + 1) % PROGRESS_EVERY === 0) progress('read_project_events', label, i + 1, total);
    return toHistoryEvent(row, projectId, row.serverTs);
  });
  const firstDraftReport = Math.ceil((committed.length + 1) / PROGRESS_EVERY) * PROGRESS_EVERY;
  for (let count = firstDraftReport; count <= total; count += PROGRESS_EVERY) progress('read_project_events', label, count, total);
  return { committed, drafts, total };
}

/** Reads and checks the whole history: { events, droppedDraftIds }. */
export async function loadProjectHistory({ store, projectId, onProgress = () => {} }) {
  const progress = (phase, label, current, total) => onProgress({ phase, label, current, total });
  const { committed, drafts, total } = await readHistory(store, projectId, progress);
  if (drafts.length === 0) return { events: committed, droppedDraftIds: [] };
  progress('replay_local_drafts', 'Reading project events...', committed.length, total);
  const committedState = applyTolerating(createEmptyRepositoryState(), committed);
  const { kept, dropped } = await survivingDrafts(store, projectId, committedState, drafts);
  if (dropped.length > 0) await store.clearMaterializedViewCheckpoints();
  return { events: committed.length === 0 ? kept : [...committed, ...kept], droppedDraftIds: dropped.map((draft) => draft.id) };
}
