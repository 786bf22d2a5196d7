// The row counts of the two event tables, kept in app_state by triggers that SQLite runs with every insert and
// delete, whoever writes the file: an opening reads two values instead of counting a long history. A file
// without them (written before they existed) is counted once, in the transaction that adds them.
import { parseIntegerOr } from './byteValues.js';
import { withImmediateTransaction } from './sqlAdapter.js';

const COUNTED = [
  { table: 'committed_events', key: 'history_count_committed_events' },
  { table: 'local_drafts', key: 'history_count_local_drafts' },
];
const [COMMITTED, DRAFTS] = COUNTED;

const triggerNames = ({ table }) => [`${table}_counted_insert`, `${table}_counted_delete`];

function triggers(counted) {
  const [onInsert, onDelete] = triggerNames(counted);
  const change = (sign) => `UPDATE app_state SET value = CAST(CAST(value AS INTEGER) ${sign} 1 AS TEXT) WHERE key = '${counted.key}'`;
  return [
    `CREATE TRIGGER IF NOT EXISTS ${onInsert} AFTER INSERT ON ${counted.table} BEGIN ${change('+')}; END`,
    `CREATE TRIGGER IF NOT EXISTS ${onDelete} AFTER DELETE ON ${counted.table} BEGIN ${change('-')}; END`,
  ];
}

const quotedList = (names) => names.map((name) => `'${name}'`).join(', ');
const PRESENT = `SELECT
  (SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND name IN (${quotedList(COUNTED.flatMap(triggerNames))})) AS triggers,
  (SELECT COUNT(*) FROM app_state WHERE key IN (${quotedList(COUNTED.map(({ key }) => key))})) AS counts`;

/** Adds the counts and their triggers to a file that lacks any of them. */
export async function ensureHistoryCounts(adapter) {
  const present = await adapter.queryOne(PRESENT);
  if (parseIntegerOr(present?.triggers) === 2 * COUNTED.length && parseIntegerOr(present?.counts) === COUNTED.length) return;
  await withImmediateTransaction(adapter, async () => {
    for (const counted of COUNTED) {
      for (const statement of triggers(counted)) await adapter.execute(statement);
      await adapter.execute(`INSERT OR REPLACE INTO app_state (key, value) SELECT '${counted.key}', CAST(COUNT(*) AS TEXT) FROM ${counted.table}`);
    }
  });
}

/** Counts and latest positions of both tables in one statement; the latest positions are primary keys. */
export const HISTORY_STATS_QUERY = `SELECT
  (SELECT value FROM app_state WHERE key = '${COMMITTED.key}') AS committed_count,
  (SELECT COALESCE(MAX(committed_id), 0) FROM committed_events) AS latest_committed_id,
  (SELECT value FROM app_state WHERE key = '${DRAFTS.key}') AS draft_count,
  (SELECT COALESCE(MAX(draft_clock), 0) FROM local_drafts) AS latest_draft_clock`;
