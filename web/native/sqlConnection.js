// The page's way to its SQLite databases: one command of the SQL bridge per call (`Database`), one cached
// connection per database path with its busy timeout, and the retry of calls that met a busy database.
import { invoke as bridgeInvoke } from './invoke.js';

export const SQL_BUSY_TIMEOUT_MS = 15000;
export const BUSY_RETRY_DELAYS_MS = Object.freeze([80, 160, 320, 640, 1000, 1500]);

const SQLITE_BUSY = 5;
const BUSY_TEXTS = ['database is locked', 'database busy', 'database is busy', 'sqlite_busy', 'sqlite_locked'];

function messageOf(error) {
  if (error === null || error === undefined) return '';
  if (typeof error === 'object' && typeof error.message === 'string') return error.message;
  return String(error);
}

// The bridge reports SQLite's extended result code as "(code: N)"; its low byte is the primary code.
function sqliteResultCode(message) {
  const match = /\(code: (\d+)\)/.exec(message);
  return match ? Number(match[1]) : undefined;
}

export function isBusyError(error) {
  if (error === null || error === undefined) return false;
  if (error.code === SQLITE_BUSY || error.code === 'SQLITE_BUSY') return true;
  const message = messageOf(error);
  const code = sqliteResultCode(message);
  if (code !== undefined) return (code & 0xff) === SQLITE_BUSY;
  const lower = message.toLowerCase();
  return BUSY_TEXTS.some((text) => lower.includes(text));
}

export function isNoActiveTransactionError(error) {
  return messageOf(error).toLowerCase().includes('no transaction is active');
}

function isClosedPoolError(error) {
  return messageOf(error).toLowerCase().includes('closed pool');
}

function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

export async function withBusyRetry(call, { retryDelaysMs = BUSY_RETRY_DELAYS_MS, shouldRecoverError, recoverValue, onRetry } = {}) {
  const delays = Array.isArray(retryDelaysMs) ? retryDelaysMs : [];
  let attempt = 0;
  let sawLock = false;
  for (;;) {
    try {
      return await call();
    } catch (error) {
      const context = { attempt, sawLock };
      if (typeof shouldRecoverError === 'function' && shouldRecoverError(error, context)) {
        return typeof recoverValue === 'function' ? recoverValue(error, context) : recoverValue;
      }
      if (!isBusyError(error) || attempt >= delays.length) throw error;
      const delayMs = delays[attempt];
      if (typeof onRetry === 'function') onRetry({ attempt: attempt + 1, delayMs, error, sawLock });
      sawLock = true;
      await sleep(delayMs);
      attempt += 1;
    }
  }
}

/** One database of the SQL bridge; every method sends one command. */
export class Database {
  constructor(path, invoke = bridgeInvoke) {
    this.path = path;
    this.invoke = invoke;
  }

  static async load(db, invoke = bridgeInvoke) {
    const path = await invoke('plugin:sql|load', { db });
    return new Database(path, invoke);
  }

  async execute(query, values = []) {
    const [rowsAffected, lastInsertId] = await this.invoke('plugin:sql|execute', { db: this.path, query, values });
    return { lastInsertId, rowsAffected };
  }

  select(query, values = []) {
    return this.invoke('plugin:sql|select', { db: this.path, query, values });
  }

  /** Runs `query` once per list of values in `rows`, in one transaction (its own unless one is open). */
  async executeBatch(query, rows) {
    const results = await this.invoke('plugin:sql|execute_batch', { db: this.path, query, rows });
    return results.map(([rowsAffected, lastInsertId]) => ({ lastInsertId, rowsAffected }));
  }

  close(db = this.path) {
    return this.invoke('plugin:sql|close', { db });
  }
}

// Only a whole number of milliseconds reaches the PRAGMA text.
function busyTimeoutOf(value) {
  return Number.isInteger(value) && value >= 0 ? value : SQL_BUSY_TIMEOUT_MS;
}

/**
 * A connection to one database: connects once (loading it, setting the busy timeout and running `onConnect`)
 * and reconnects once when a statement meets a closed pool. `invoke` is the bridge function.
 */
export function createSqlConnection({ dbPath, busyTimeoutMs = SQL_BUSY_TIMEOUT_MS, onConnect, invoke = bridgeInvoke } = {}) {
  const timeout = busyTimeoutOf(busyTimeoutMs);
  let handle = null;
  let connecting = null;

  async function openHandle() {
    const db = await Database.load(dbPath, invoke);
    await withBusyRetry(() => db.execute(`PRAGMA busy_timeout=${timeout}`));
    if (typeof onConnect === 'function') await onConnect(db);
    return db;
  }

  async function connect(reload = false) {
    if (!reload && handle) return handle;
    if (!reload && connecting) return connecting;
    const attempt = openHandle();
    connecting = attempt;
    try {
      const db = await attempt;
      if (connecting === attempt) handle = db;
      return db;
    } finally {
      if (connecting === attempt) connecting = null;
    }
  }

  async function run(method, query, params) {
    const values = Array.isArray(params) ? params : [];
    let reconnected = false;
    for (;;) {
      const db = await connect();
      try {
        return await db[method](query, values);
      } catch (error) {
        if (reconnected || !isClosedPoolError(error)) throw error;
        reconnected = true;
        await db.close().catch(() => {});
        if (handle === db) handle = null;
        connecting = null;
        await connect(true);
      }
    }
  }

  async function close() {
    if (connections.get(dbPath) === connection) connections.delete(dbPath);
    const open = handle;
    handle = null;
    connecting = null;
    if (open) await open.close();
  }

  const connection = {
    dbPath,
    init: () => connect(),
    execute: (query, params) => run('execute', query, params),
    select: (query, params) => run('select', query, params),
    executeBatch: (query, rows) => run('executeBatch', query, rows),
    close,
  };
  return connection;
}

const connections = new Map();

/** The cached connection of a path; the options of its first creation stay in force. */
export function getSqlConnection(options = {}) {
  const { dbPath } = options;
  if (typeof dbPath !== 'string' || dbPath === '') throw new Error('dbPath is required');
  if (!connections.has(dbPath)) connections.set(dbPath, createSqlConnection(options));
  return connections.get(dbPath);
}
