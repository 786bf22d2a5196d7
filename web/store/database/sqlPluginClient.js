// The client store's `execute({ sql, args })` over a connection of the SQL bridge: bytes become the bridge's
// bytes marker, reads run as selects, and every call is retried while the database is busy.
import { isNoActiveTransactionError, withBusyRetry } from '../../native/sqlConnection.js';
import { toByteArray } from './byteValues.js';
import { setOwn } from '../model/values.js';

export function encodeSqlBytes(value) {
  const bytes = toByteArray(value);
  return bytes === undefined ? value : { __velmora_sql_type: 'bytes', data: Array.from(bytes) };
}

export function isReadStatement(sql) {
  const head = String(sql).trim().toUpperCase();
  return head.startsWith('SELECT') || head.startsWith('PRAGMA');
}

// A COMMIT whose transaction is already gone has nothing left to do.
export function executeWithCommitRecovery(connection, sql, args) {
  const isCommit = String(sql).trim().toUpperCase().startsWith('COMMIT');
  return withBusyRetry(() => connection.execute(sql, args), {
    shouldRecoverError: (error) => isCommit && isNoActiveTransactionError(error),
    recoverValue: { rowsAffected: 0 },
  });
}

// Rows come fresh from the bridge, so their byte lists are replaced in place.
function rowWithByteArrays(row) {
  for (const key in row) if (Array.isArray(row[key])) setOwn(row, key, toByteArray(row[key]) ?? row[key]);
  return row;
}

export function createSqlPluginClient(connection) {
  return {
    async execute({ sql, args = [] }) {
      const values = args.map(encodeSqlBytes);
      if (isReadStatement(sql)) {
        const rows = await withBusyRetry(() => connection.select(sql, values));
        return { rows: rows.map(rowWithByteArrays), columns: [], rowsAffected: 0 };
      }
      const result = await executeWithCommitRecovery(connection, sql, values);
      return { rows: [], columns: [], rowsAffected: result.rowsAffected ?? result.changes ?? 0 };
    },
    // One bridge call for many rows; a batch that begins its own transaction is undone whole, so a retry is safe.
    executeBatch({ sql, rows }) {
      const encoded = rows.map((args) => args.map(encodeSqlBytes));
      return withBusyRetry(() => connection.executeBatch(sql, encoded));
    },
  };
}
