// Where a repository starts: at the main view's checkpoint when it describes the stored history, else at
// the history's length with the checkpoint gone. A checkpoint from before history statistics existed is
// trusted once its position equals the history length, and is rewritten with them.
import { getRepositoryHistoryLength, isRepositoryHistoryStatsEqual, MAIN_VIEW_NAME, MAIN_VIEW_VERSION } from '../../store/repository/bootstrapHistory.js';
import { MAIN_PARTITION } from '../../store/events/partitions.js';
import { isObject } from '../../store/model/values.js';

const MAIN = { viewName: MAIN_VIEW_NAME, partition: MAIN_PARTITION };

function checkpointDecision(checkpoint, historyStats) {
  if (!checkpoint) return 'none';
  if (checkpoint.viewVersion !== MAIN_VIEW_VERSION || !Number.isFinite(checkpoint.lastCommittedId)) return 'delete';
  const stored = isObject(checkpoint.meta) ? checkpoint.meta.historyStats : undefined;
  if (isObject(stored)) return isRepositoryHistoryStatsEqual(stored, historyStats) ? 'reuse' : 'delete';
  return checkpoint.lastCommittedId === getRepositoryHistoryLength(historyStats) ? 'backfill' : 'delete';
}

/** {initialRevision, historyStats, reused}; reports the stages of the choice through `report`. */
export async function prepareMainCheckpoint(store, report) {
  report('load_main_checkpoint');
  const historyStats = await store.getRepositoryHistoryStats();
  const checkpoint = await store.loadMaterializedViewCheckpoint(MAIN);
  const decision = checkpointDecision(checkpoint, historyStats);
  if (decision === 'backfill') {
    report('backfill_main_checkpoint_metadata', { revision: checkpoint.lastCommittedId });
    const { meta, value, lastCommittedId, viewVersion } = checkpoint;
    await store.saveMaterializedViewCheckpoint({ ...MAIN, viewVersion, lastCommittedId, value, meta, updatedAt: Date.now() });
  }
  if (decision === 'delete') await store.deleteMaterializedViewCheckpoint(MAIN);
  if (decision === 'reuse' || decision === 'backfill') {
    report('reuse_main_checkpoint', { revision: checkpoint.lastCommittedId });
    return { initialRevision: checkpoint.lastCommittedId, historyStats, reused: true };
  }
  report('read_project_history_stats');
  const eventCount = getRepositoryHistoryLength(historyStats);
  report('project_history_ready', { eventCount });
  return { initialRevision: eventCount, historyStats, reused: false };
}
