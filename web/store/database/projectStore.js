// The desktop project store: one store per project.db, every operation in one queue, the client store over
// the SQL bridge, view checkpoints with history statistics, app_state values and the bootstrap check.
import { createSqlConnection, SQL_BUSY_TIMEOUT_MS, withBusyRetry } from '../../native/sqlConnection.js';
import {
  bootstrapFailureMessage, checkBootstrapHistory, getRepositoryHistoryLength, isRepositoryHistoryStatsEqual,
  MAIN_VIEW_NAME, normalizeHistoryStats, ProjectStoreFormatUnsupportedError,
} from '../repository/bootstrapHistory.js';
import { parseIntegerOr } from './byteValues.js';
import { checkpointValueText, toCheckpoint } from './checkpointRows.js';
import { DROPPED_DRAFTS_TABLE } from './clientSchema.js';
import { createClientStore } from './clientStore.js';
import { HISTORY_STATS_QUERY } from './historyCounts.js';
import { claimProjectFolder, releaseProjectFolder, withFolderGoneErrors } from './projectFolderHold.js';
import { createSqlPluginClient } from './sqlPluginClient.js';
import { closedError } from './storeErrors.js';
import { MAIN_PARTITION } from '../events/partitions.js';
import { createWalCheckpointer, runWalCheckpoint } from './walCheckpoints.js';
import { isObject } from '../model/values.js';
import { createTaskQueue } from './taskQueue.js';

const stores = new Map();

export function projectDbFile(projectPath) {
  return `${String(projectPath).replace(/\/+$/, '')}/project.db`;
}

function parseAppValue(text) {
  if (text === null || text === undefined || text === '') return undefined;
  try {
    return JSON.parse(text);
  } catch {
    return text;
  }
}

// Counted through the partial bootstrap indexes; the list size comes from the history statistics.
async function bootstrapSummary(select, table, order, count) {
  const [bootstraps] = await select(`SELECT COUNT(*) AS bootstrap_count FROM ${table} WHERE type = 'project.create'`);
  const [first] = await select(`SELECT type FROM ${table} ORDER BY ${order} LIMIT 1`);
  return { count, bootstrapCount: parseIntegerOr(bootstraps?.bootstrap_count), firstType: first?.type };
}

async function createProjectStore({ projectPath, projectId, materializedViews, invoke }) {
  const dbFile = projectDbFile(projectPath);
  await claimProjectFolder(projectPath, invoke);
  const releaseFolder = () => releaseProjectFolder(projectPath, invoke);
  const connection = withFolderGoneErrors(createSqlConnection({ dbPath: `sqlite:${dbFile}`, busyTimeoutMs: SQL_BUSY_TIMEOUT_MS, invoke }));
  try {
    await connection.init();
    return await buildProjectStore({ connection, dbFile, projectId, materializedViews, releaseFolder });
  } catch (error) {
    await connection.close().catch(() => {});
    await releaseFolder().catch(() => {});
    throw error;
  }
}

async function buildProjectStore({ connection, dbFile, projectId, materializedViews, releaseFolder }) {
  const { dbPath } = connection;
  const select = (sql, args = []) => withBusyRetry(() => connection.select(sql, args));
  const clientStore = createClientStore(createSqlPluginClient(connection), {
    materializedViews, applyPragmas: true, journalMode: 'WAL', synchronous: 'FULL', busyTimeoutMs: SQL_BUSY_TIMEOUT_MS,
  });
  await clientStore.init();

  const enqueue = createTaskQueue();
  let closed = false;
  const wal = createWalCheckpointer({ select, enqueue, isOpen: () => !closed });

  // Every change of the event tables goes through this queue, so statistics read once stay true until one.
  let statsCache = null;

  // Closing is itself queued: work asked for before `close` still runs, work asked for after it is refused.
  function queued(task, { write = false, events = false } = {}) {
    return async (...args) => {
      if (closed) throw closedError('project store', 'project_store_closed');
      return enqueue(() => run(task, args, { write, events }));
    };
  }

  async function run(task, args, { write, events }) {
    if (events) statsCache = null;
    try {
      return await task(...args);
    } finally {
      if (events) statsCache = null;
      if (write) wal.markPending();
    }
  }

  const write = (sql, args) => withBusyRetry(() => connection.execute(sql, args));

  async function readHistoryStats() {
    statsCache ??= await countHistory();
    return { ...statsCache };
  }

  async function countHistory() {
    const [row] = await select(HISTORY_STATS_QUERY);
    return normalizeHistoryStats({
      committedCount: parseIntegerOr(row?.committed_count),
      latestCommittedId: parseIntegerOr(row?.latest_committed_id),
      draftCount: parseIntegerOr(row?.draft_count),
      latestDraftClock: parseIntegerOr(row?.latest_draft_clock),
    });
  }

  async function loadCheckpoint({ viewName, partition }) {
    const [row] = await select('SELECT view_version, last_committed_id, value, updated_at FROM materialized_view_state WHERE view_name = $1 AND partition = $2', [viewName, partition]);
    return row ? toCheckpoint({ ...row, partition }) : undefined;
  }

  async function loadCheckpoints({ viewName, partitions = [] }) {
    const wanted = partitions.filter((partition) => typeof partition === 'string' && partition !== '');
    if (wanted.length === 0) return [];
    const placeholders = wanted.map((_, index) => `$${index + 2}`).join(', ');
    const rows = await select(`SELECT partition, view_version, last_committed_id, value, updated_at FROM materialized_view_state WHERE view_name = $1 AND partition IN (${placeholders})`, [viewName, ...wanted]);
    return rows.map(toCheckpoint);
  }

  // The statistics of the history a checkpoint's state applied: the first `position` stored events (committed
  // ones first), provided the last of them is the event the state last applied (`lastEventId`, when known).
  // None when the stored history does not begin with what the state applied (another writer came between).
  async function appliedHistoryStats(position, lastEventId) {
    const stored = await readHistoryStats();
    const whole = position === getRepositoryHistoryLength(stored);
    if (whole && lastEventId === undefined) return stored;
    const committedCount = Math.min(position, stored.committedCount);
    const draftCount = position - committedCount;
    if (draftCount > stored.draftCount) return undefined;
    const [table, order, count] = draftCount > 0 ? ['local_drafts', 'draft_clock', draftCount] : ['committed_events', 'committed_id', committedCount];
    if (count === 0) return normalizeHistoryStats({});
    const [last] = whole
      ? await select(`SELECT id, ${order} AS position FROM ${table} ORDER BY ${order} DESC LIMIT 1`)
      : await select(`SELECT id, ${order} AS position FROM ${table} ORDER BY ${order} LIMIT 1 OFFSET $1`, [count - 1]);
    if (!last || (lastEventId !== undefined && last.id !== lastEventId)) return undefined;
    if (whole) return stored;
    const lastPosition = parseIntegerOr(last.position);
    return draftCount > 0
      ? { committedCount, latestCommittedId: stored.latestCommittedId, draftCount, latestDraftClock: lastPosition }
      : { committedCount, latestCommittedId: lastPosition, draftCount: 0, latestDraftClock: 0 };
  }

  // A checkpoint whose state cannot be told apart from the stored history is not written: an older one,
  // stamped with what it applied, stays true.
  async function saveCheckpoint({ viewName, partition, viewVersion, lastCommittedId, lastEventId, value, meta, updatedAt }) {
    const historyStats = await appliedHistoryStats(lastCommittedId, lastEventId);
    if (historyStats === undefined) {
      console.warn('Checkpoint not saved: the stored history does not begin with the events its state applied', { viewName, partition, lastCommittedId });
      return;
    }
    const fullMeta = { ...(isObject(meta) ? meta : {}), historyStats };
    await write('INSERT OR REPLACE INTO materialized_view_state (view_name, partition, view_version, last_committed_id, value, updated_at) VALUES ($1, $2, $3, $4, $5, $6)',
      [viewName, partition, viewVersion, lastCommittedId, checkpointValueText(value, fullMeta), updatedAt ?? Date.now()]);
  }

  // A copy of a draft row, as stored, with the reason it is dropped.
  async function keepDroppedDraft({ id, code, message }) {
    await write(DROPPED_DRAFTS_TABLE);
    await write(`INSERT INTO dropped_drafts (draft_clock, id, partition, type, schema_version, payload, payload_compression, client_ts, created_at, error_code, error_message, dropped_at)
      SELECT draft_clock, id, partition, type, schema_version, payload, payload_compression, client_ts, created_at, $2, $3, $4 FROM local_drafts WHERE id = $1`,
    [id, code ?? null, String(message ?? ''), Date.now()]);
  }

  async function flushViews() {
    await clientStore.flushMaterializedViews();
    await wal.checkpointIfPending().catch((error) => console.warn('Failed to checkpoint SQLite WAL:', error));
  }

  async function close() {
    if (closed) return;
    if (stores.get(dbFile)?.store === store) stores.delete(dbFile);
    closed = true;
    wal.stop();
    await enqueue(async () => {
      await clientStore.close();
      if (!(await runWalCheckpoint(select, 'TRUNCATE'))) {
        console.warn('SQLite WAL truncate checkpoint did not complete', { dbPath, projectId });
      }
    });
    try {
      await connection.close();
    } finally {
      await releaseFolder();
    }
  }

  const store = {
    dbPath,
    projectId,
    init: queued(() => clientStore.init()),
    loadCursor: queued(() => clientStore.loadCursor()),
    getCursor: queued(() => clientStore.getCursor()),
    insertDraft: queued((draft) => clientStore.insertDraft(draft), { write: true, events: true }),
    insertDrafts: queued((drafts) => clientStore.insertDrafts(drafts), { write: true, events: true }),
    loadDraftsOrdered: queued(() => clientStore.loadDraftsOrdered()),
    listDraftsOrdered: queued((toItem) => clientStore.listDraftsOrdered(toItem)),
    listCommitted: queued(() => clientStore.listCommitted()),
    listCommittedAfter: queued((range) => clientStore.listCommittedAfter(range)),
    applySubmitResult: queued((result) => clientStore.applySubmitResult(result), { write: true, events: true }),
    keepDroppedDraft: queued(keepDroppedDraft, { write: true }),
    applyCommittedBatch: queued((batch) => clientStore.applyCommittedBatch(batch), { write: true, events: true }),
    loadMaterializedView: queued((target) => clientStore.loadMaterializedView(target)),
    subscribeMaterializedView: queued((subscription) => clientStore.subscribeMaterializedView(subscription)),
    evictMaterializedView: queued((target) => clientStore.evictMaterializedView(target)),
    invalidateMaterializedView: queued((target) => clientStore.invalidateMaterializedView(target)),
    flushMaterializedViews: queued(flushViews),
    clearEvents: queued(async () => {
      await write('DELETE FROM committed_events');
      await write('DELETE FROM local_drafts');
    }, { write: true, events: true }),
    loadMaterializedViewCheckpoint: queued(loadCheckpoint),
    loadMaterializedViewCheckpoints: queued(loadCheckpoints),
    saveMaterializedViewCheckpoint: queued(saveCheckpoint, { write: true }),
    deleteMaterializedViewCheckpoint: queued(({ viewName, partition }) => write('DELETE FROM materialized_view_state WHERE view_name = $1 AND partition = $2', [viewName, partition]), { write: true }),
    clearMaterializedViewCheckpoints: queued(() => write('DELETE FROM materialized_view_state'), { write: true }),
    app: {
      get: queued(async (key) => parseAppValue((await select('SELECT value FROM app_state WHERE key = $1', [key]))[0]?.value)),
      set: queued((key, value) => write('INSERT OR REPLACE INTO app_state (key, value) VALUES ($1, $2)', [key, JSON.stringify(value)]), { write: true }),
      remove: queued((key) => write('DELETE FROM app_state WHERE key = $1', [key]), { write: true }),
    },
    getRepositoryHistoryStats: queued(readHistoryStats),
    isRepositoryHistoryStatsEqual,
    getRepositoryHistoryLength,
    close,
  };

  const checkBootstrap = queued(async () => {
    const historyStats = await readHistoryStats();
    const committed = await bootstrapSummary(select, 'committed_events', 'committed_id', historyStats.committedCount);
    const drafts = await bootstrapSummary(select, 'local_drafts', 'draft_clock', historyStats.draftCount);
    const mainCheckpoint = await loadCheckpoint({ viewName: MAIN_VIEW_NAME, partition: MAIN_PARTITION });
    return { ...checkBootstrapHistory({ committed, drafts, mainCheckpoint, historyStats }), committed, drafts };
  });

  const outcome = await checkBootstrap();
  if (!outcome.supported) {
    closed = true;
    console.warn('Unsupported project bootstrap history', {
      projectId, reason: outcome.reason, committedEventCountBefore: outcome.committed.count, draftEventCountBefore: outcome.drafts.count,
    });
    throw new ProjectStoreFormatUnsupportedError(bootstrapFailureMessage(outcome.reason), { projectId, reason: outcome.reason });
  }
  return store;
}

/** The store of a project folder; one per project.db for the page's lifetime, shared by concurrent callers. */
export function openProjectStore({ projectPath, projectId, materializedViews, invoke } = {}) {
  const dbFile = projectDbFile(projectPath);
  const cached = stores.get(dbFile);
  if (cached) return cached.pending;
  const entry = {};
  entry.pending = createProjectStore({ projectPath, projectId, materializedViews, invoke }).then(
    (store) => {
      entry.store = store;
      return store;
    },
    (error) => {
      if (stores.get(dbFile) === entry) stores.delete(dbFile);
      throw error;
    },
  );
  stores.set(dbFile, entry);
  return entry.pending;
}

export async function closeProjectStore({ projectPath } = {}) {
  if (!projectPath) return;
  const dbFile = projectDbFile(projectPath);
  const entry = stores.get(dbFile);
  stores.delete(dbFile);
  if (!entry) return;
  try {
    const store = await entry.pending;
    await store.close();
  } catch {
    // The store is forgotten either way; a failed open or close leaves nothing to release.
  }
}
