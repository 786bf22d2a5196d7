// The bootstrap rule of a project's history: exactly one "project.create", first in its list, committed or
// draft. The check works on summaries of both lists (size, bootstrap count, first type), which the store
// reads with a few aggregate queries instead of reading every event.
import { StoreError } from '../database/storeErrors.js';
import { isObject } from '../model/values.js';

export const MAIN_VIEW_NAME = 'project_repository_main_state';
export const MAIN_VIEW_VERSION = '1';
const BOOTSTRAP_TYPE = 'project.create';

const MESSAGES = {
  missing_bootstrap_event: 'This project is missing the required bootstrap event.',
  multiple_bootstrap_events: 'This project contains multiple bootstrap events.',
  misordered_bootstrap_committed_event: 'This project stores its bootstrap event in the wrong committed position.',
  misordered_bootstrap_draft_event: 'This project stores its draft bootstrap event in the wrong draft position.',
};
const OTHER_MESSAGE = 'This project uses an unsupported local history format for this Velmora Zirozed build.';

export class ProjectStoreFormatUnsupportedError extends StoreError {
  constructor(message, details, cause) {
    super(message, { code: 'project_store_format_unsupported', details, cause, name: 'ProjectStoreFormatUnsupportedError' });
  }
}

export function bootstrapFailureMessage(reason) {
  return MESSAGES[reason] ?? OTHER_MESSAGE;
}

/** Summary of an event list for the bootstrap rule. */
export function summarizeEvents(events) {
  return {
    count: events.length,
    bootstrapCount: events.filter((event) => event?.type === BOOTSTRAP_TYPE).length,
    firstType: events[0]?.type,
  };
}

const statsKeys = ['committedCount', 'latestCommittedId', 'draftCount', 'latestDraftClock'];

export function normalizeHistoryStats(stats) {
  return Object.fromEntries(statsKeys.map((key) => {
    const value = stats?.[key];
    return [key, Number.isInteger(value) && value >= 0 ? value : 0];
  }));
}

export function isRepositoryHistoryStatsEqual(a, b) {
  const left = normalizeHistoryStats(a);
  const right = normalizeHistoryStats(b);
  return statsKeys.every((key) => left[key] === right[key]);
}

export function getRepositoryHistoryLength(stats) {
  const { committedCount, draftCount } = normalizeHistoryStats(stats);
  return committedCount + draftCount;
}

function listReason(committed, drafts) {
  if (committed.count === 0 && drafts.count === 0) return 'history_empty';
  const validCommitted = committed.bootstrapCount === 1 && committed.firstType === BOOTSTRAP_TYPE && drafts.bootstrapCount === 0;
  const validDraft = drafts.bootstrapCount === 1 && drafts.firstType === BOOTSTRAP_TYPE && committed.bootstrapCount === 0;
  if (validCommitted || validDraft) return 'history_valid';
  if (committed.bootstrapCount > 1 || drafts.bootstrapCount > 1 || (committed.bootstrapCount === 1 && drafts.bootstrapCount === 1)) {
    return 'multiple_bootstrap_events';
  }
  if (committed.bootstrapCount === 1) return 'misordered_bootstrap_committed_event';
  if (drafts.bootstrapCount === 1) return 'misordered_bootstrap_draft_event';
  return 'missing_bootstrap_event';
}

// A history that starts after its bootstrap is accepted only when the main checkpoint describes exactly it.
function mainCheckpointCoversHistory(checkpoint, historyStats) {
  if (!checkpoint || checkpoint.viewVersion !== MAIN_VIEW_VERSION || !Number.isFinite(checkpoint.lastCommittedId)) return false;
  const stored = isObject(checkpoint.meta) ? checkpoint.meta.historyStats : undefined;
  if (isObject(stored)) return isRepositoryHistoryStatsEqual(stored, historyStats);
  return checkpoint.lastCommittedId === getRepositoryHistoryLength(historyStats);
}

export function checkBootstrapHistory({ committed, drafts, mainCheckpoint, historyStats }) {
  const reason = listReason(committed, drafts);
  if (reason === 'history_empty' || reason === 'history_valid') return { supported: true, reason };
  if (reason === 'missing_bootstrap_event' && committed.count === 0 && drafts.count > 0
    && mainCheckpointCoversHistory(mainCheckpoint, historyStats)) {
    return { supported: true, reason: 'history_valid_from_current_main_checkpoint' };
  }
  return { supported: false, reason };
}
