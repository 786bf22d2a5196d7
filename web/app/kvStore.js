// The application's key-value store: the table `kv` of one database, values kept as JSON text. Calls run
// one after another in the order made, so a caller's transaction-free sequence sees its own writes.
import { getSqlConnection, SQL_BUSY_TIMEOUT_MS, withBusyRetry } from '../native/sqlConnection.js';

export const APP_DB_PATH = 'sqlite:app.db';

function projectDbPath(projectPath) {
  return `sqlite:${projectPath.replace(/\/+$/, '')}/project.db`;
}

function parseStored(text) {
  if (typeof text !== 'string') return text ?? null;
  try {
    return JSON.parse(text);
  } catch {
    return text;
  }
}

export function createKvStore({ path, projectPath, invoke } = {}) {
  const dbPath = projectPath ? projectDbPath(projectPath) : path;
  let connection = null;
  let chain = Promise.resolve();

  function enqueue(task) {
    const run = chain.then(task);
    chain = run.catch(() => {});
    return run;
  }

  function ready() {
    if (!connection) throw new Error('Db not initialized. Call init() first.');
    return connection;
  }

  async function init() {
    if (connection) return;
    const candidate = getSqlConnection({
      dbPath,
      busyTimeoutMs: SQL_BUSY_TIMEOUT_MS,
      invoke,
      onConnect: (db) => db.execute('CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY, value TEXT)'),
    });
    await candidate.init();
    connection = candidate;
  }

  async function get(key) {
    const db = ready();
    const rows = await withBusyRetry(() => db.select('SELECT value FROM kv WHERE key = $1', [key]));
    return rows.length === 0 ? null : parseStored(rows[0].value);
  }

  async function set(key, value) {
    const db = ready();
    const text = JSON.stringify(value);
    await withBusyRetry(() => db.execute('INSERT OR REPLACE INTO kv (key, value) VALUES ($1, $2)', [key, text]));
  }

  async function remove(key) {
    const db = ready();
    await withBusyRetry(() => db.execute('DELETE FROM kv WHERE key = $1', [key]));
  }

  return {
    init: () => enqueue(init),
    get: (key) => enqueue(() => get(key)),
    set: (key, value) => enqueue(() => set(key, value)),
    remove: (key) => enqueue(() => remove(key)),
  };
}
