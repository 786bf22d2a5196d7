// The tables of project.db, its schema version and the checks that decide whether a file can be used as is.
import { parseIntegerOr } from './byteValues.js';
import { ensureHistoryCounts } from './historyCounts.js';
import { withImmediateTransaction } from './sqlAdapter.js';

export const CLIENT_STORE_SCHEMA_VERSION = 6;

export const unsupportedSchemaError = (version) => new Error(`Unsupported schema version ${version}; runtime supports up to ${CLIENT_STORE_SCHEMA_VERSION}`);

const CREATE_TABLES = [
  `CREATE TABLE IF NOT EXISTS local_drafts (
    draft_clock INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE, partition TEXT NOT NULL,
    type TEXT NOT NULL, schema_version INTEGER NOT NULL, payload BLOB NOT NULL,
    payload_compression TEXT DEFAULT NULL, client_ts INTEGER NOT NULL, created_at INTEGER NOT NULL)`,
  `CREATE TABLE IF NOT EXISTS committed_events (
    committed_id INTEGER PRIMARY KEY, id TEXT NOT NULL UNIQUE, project_id TEXT, user_id TEXT,
    partition TEXT NOT NULL, type TEXT NOT NULL, schema_version INTEGER NOT NULL, payload BLOB NOT NULL,
    payload_compression TEXT DEFAULT NULL, client_ts INTEGER NOT NULL, server_ts INTEGER NOT NULL,
    created_at INTEGER NOT NULL)`,
  'CREATE TABLE IF NOT EXISTS app_state (key TEXT PRIMARY KEY, value TEXT NOT NULL)',
  `CREATE TABLE IF NOT EXISTS materialized_view_state (
    view_name TEXT NOT NULL, partition TEXT NOT NULL, view_version TEXT NOT NULL,
    last_committed_id INTEGER NOT NULL, value TEXT NOT NULL, updated_at INTEGER NOT NULL,
    PRIMARY KEY (view_name, partition))`,
];

// Drafts dropped at load because they no longer apply are kept here with the reason, so that no history is
// lost to a fault of the program. Created when the first one is dropped; the schema version is unchanged.
export const DROPPED_DRAFTS_TABLE = `CREATE TABLE IF NOT EXISTS dropped_drafts (
  draft_clock INTEGER NOT NULL, id TEXT NOT NULL, partition TEXT NOT NULL, type TEXT NOT NULL,
  schema_version INTEGER NOT NULL, payload BLOB NOT NULL, payload_compression TEXT DEFAULT NULL,
  client_ts INTEGER NOT NULL, created_at INTEGER NOT NULL, error_code TEXT, error_message TEXT NOT NULL,
  dropped_at INTEGER NOT NULL)`;

// Partial indexes holding only bootstrap events, so the bootstrap check at every opening does not scan the
// history. They add no column and leave the tables as they are.
const BOOTSTRAP_INDEXES = [
  "CREATE INDEX IF NOT EXISTS local_drafts_bootstrap ON local_drafts (draft_clock) WHERE type = 'project.create'",
  "CREATE INDEX IF NOT EXISTS committed_events_bootstrap ON committed_events (committed_id) WHERE type = 'project.create'",
];

// Only these values may reach the PRAGMA texts.
const JOURNAL_MODES = ['DELETE', 'TRUNCATE', 'PERSIST', 'MEMORY', 'WAL', 'OFF'];
const SYNCHRONOUS_MODES = ['OFF', 'NORMAL', 'FULL', 'EXTRA'];

function knownValue(value, allowed, name) {
  const upper = typeof value === 'string' ? value.trim().toUpperCase() : '';
  if (!allowed.includes(upper)) throw new Error(`${name} must be one of ${allowed.join(', ')}`);
  return upper;
}

export function checkedPragmas({ journalMode = 'WAL', synchronous = 'FULL', busyTimeoutMs = 5000 } = {}) {
  return {
    journalMode: knownValue(journalMode, JOURNAL_MODES, 'journalMode'),
    synchronous: knownValue(synchronous, SYNCHRONOUS_MODES, 'synchronous'),
    busyTimeoutMs: Number.isInteger(busyTimeoutMs) && busyTimeoutMs >= 0 ? busyTimeoutMs : undefined,
  };
}

export async function applyPragmas(adapter, { journalMode, synchronous, busyTimeoutMs }) {
  await adapter.execute(`PRAGMA journal_mode=${journalMode};`);
  await adapter.execute(`PRAGMA synchronous=${synchronous};`);
  if (busyTimeoutMs !== undefined) await adapter.execute(`PRAGMA busy_timeout=${busyTimeoutMs};`);
}

async function columnsOf(adapter, table) {
  const rows = await adapter.queryAll(`PRAGMA table_info(${table})`);
  return new Map(rows.map((row) => [row.name, String(row.type ?? '').toUpperCase()]));
}

async function checkShape(adapter) {
  const drafts = await columnsOf(adapter, 'local_drafts');
  const committed = await columnsOf(adapter, 'committed_events');
  const compatible = drafts.has('partition') && !['project_id', 'user_id', 'meta'].some((name) => drafts.has(name))
    && committed.has('partition') && committed.has('server_ts')
    && drafts.get('payload') === 'BLOB' && committed.get('payload') === 'BLOB';
  if (!compatible) throw new Error('Client store schema is incompatible; reset required');
}

/** Creates the tables in a new file, or checks the version and shape of an existing one; then the history counts. */
export async function prepareSchema(adapter) {
  const row = await adapter.queryOne('PRAGMA user_version');
  const version = parseIntegerOr(row?.user_version);
  const expected = CLIENT_STORE_SCHEMA_VERSION;
  if (version > expected) throw unsupportedSchemaError(version);
  if (version === 0) {
    await withImmediateTransaction(adapter, async () => {
      for (const statement of [...CREATE_TABLES, ...BOOTSTRAP_INDEXES]) await adapter.execute(statement);
      await checkShape(adapter);
      await adapter.execute(`PRAGMA user_version=${expected};`);
    });
  } else {
    if (version !== expected) throw new Error(`Client store requires reset for schema version ${version}; runtime expects ${expected}`);
    await checkShape(adapter);
    for (const statement of BOOTSTRAP_INDEXES) await adapter.execute(statement);
  }
  await ensureHistoryCounts(adapter);
}
