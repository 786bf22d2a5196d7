// The client store's view of a database: one `execute({ sql, args })` and the row helpers over it, plus the
// transaction wrapper that always ends what it began.
import { parseIntegerOr } from './byteValues.js';

export function createLibsqlAdapter(client) {
  if (typeof client?.execute !== 'function') throw new Error('libsql adapter requires a client with execute({ sql, args? })');

  function execute(sql, args = []) {
    if (!Array.isArray(args)) throw new Error('libsql execute args must be an array');
    return client.execute(args.length === 0 ? { sql } : { sql, args });
  }

  async function queryAll(sql, args) {
    const result = await execute(sql, args);
    const rows = Array.isArray(result?.rows) ? result.rows : [];
    const columns = Array.isArray(result?.columns) ? result.columns : [];
    return rows.map((row) => (Array.isArray(row) ? Object.fromEntries(columns.map((name, i) => [name, row[i]])) : row));
  }

  async function queryOne(sql, args) {
    return (await queryAll(sql, args))[0] ?? null;
  }

  const rowsAffected = (result) => parseIntegerOr(result?.rowsAffected ?? result?.changes ?? 0);

  // One statement run once per list of values, in one transaction.
  function executeBatch(sql, rows) {
    return rows.length === 0 ? Promise.resolve([]) : client.executeBatch({ sql, rows });
  }

  return { execute, executeBatch, queryAll, queryOne, rowsAffected };
}

export async function withImmediateTransaction(adapter, body) {
  await adapter.execute('BEGIN IMMEDIATE');
  try {
    const result = await body();
    await adapter.execute('COMMIT');
    return result;
  } catch (error) {
    await Promise.resolve().then(() => adapter.execute('ROLLBACK')).catch(() => {});
    throw error;
  }
}
