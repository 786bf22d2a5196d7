// The client store over one project.db: schema, drafts, committed events, the cursor and the view
// checkpoints of its own view runtime. It talks to a client with one `execute({ sql, args })`.
import { parseIntegerOr, payloadText } from './byteValues.js';
import { applyPragmas, checkedPragmas, prepareSchema } from './clientSchema.js';
import { createMaterializedViewRuntime, normalizeViewDefinitions } from '../repository/materializedViews.js';
import { createLibsqlAdapter, withImmediateTransaction } from './sqlAdapter.js';
import { closedError, StoreError } from './storeErrors.js';
import { committedEventKey, storedClientTs, toCommittedRecord, toDraftRecord } from './storedRecords.js';
import { deepCopy } from '../model/values.js';

// Payloads are stored as the UTF-8 bytes of their JSON text (a BLOB) but cross the bridge as text both ways:
// the bridge carries bytes as one number per byte, several times the size of the text.
const PAYLOAD_TEXT = 'CAST(payload AS TEXT) AS payload';
const DRAFT_COLUMNS = `draft_clock, id, partition, type, schema_version, ${PAYLOAD_TEXT}, payload_compression, client_ts, created_at`;
const COMMITTED_COLUMNS = `committed_id, id, project_id, user_id, partition, type, schema_version, ${PAYLOAD_TEXT}, payload_compression, client_ts, server_ts, created_at`;
const DRAFT_PAGE_SIZE = 5000;
const INSERT_DRAFT = 'INSERT INTO local_drafts (id, partition, type, schema_version, payload, payload_compression, client_ts, created_at) VALUES (?, ?, ?, ?, CAST(? AS BLOB), ?, ?, ?)';
const INSERT_COMMITTED = `INSERT OR IGNORE INTO committed_events (committed_id, id, project_id, user_id, partition, type, schema_version, payload, payload_compression, client_ts, server_ts, created_at)
  VALUES (?, ?, ?, ?, ?, ?, ?, CAST(? AS BLOB), ?, ?, ?, ?)`;
const RAISE_CURSOR = `INSERT INTO app_state (key, value) VALUES ('cursor_committed_id', ?)
  ON CONFLICT(key) DO UPDATE SET value = CAST(MAX(CAST(value AS INTEGER), CAST(excluded.value AS INTEGER)) AS TEXT)`;
const SAVE_CHECKPOINT = `INSERT INTO materialized_view_state (view_name, partition, view_version, last_committed_id, value, updated_at)
  VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT(view_name, partition) DO UPDATE SET view_version = excluded.view_version,
  last_committed_id = excluded.last_committed_id, value = excluded.value, updated_at = excluded.updated_at`;

function draftArgs(draft) {
  return [
    draft.id, draft.partition, draft.type, draft.schemaVersion, payloadText(draft.payload),
    draft.payloadCompression ?? null, storedClientTs(draft), draft.createdAt,
  ];
}

export function createClientStore(client, options = {}) {
  const adapter = createLibsqlAdapter(client);
  const pragmas = checkedPragmas(options);
  const definitions = options.materializedViews;
  normalizeViewDefinitions(definitions);
  let initializing = null;
  let runtime = null;
  let closed = false;

  const listCommittedAfter = async ({ sinceCommittedId = 0, limit = Number.MAX_SAFE_INTEGER } = {}) => {
    const rows = await adapter.queryAll(`SELECT ${COMMITTED_COLUMNS} FROM committed_events WHERE committed_id > ? ORDER BY committed_id ASC LIMIT ?`, [sinceCommittedId, limit]);
    return rows.map(toCommittedRecord);
  };

  function createRuntime() {
    return createMaterializedViewRuntime({
      views: definitions,
      pageSize: options.materializedBackfillChunkSize ?? 512,
      getLatestCommittedId: async () => parseIntegerOr((await adapter.queryOne('SELECT MAX(committed_id) AS max_committed_id FROM committed_events'))?.max_committed_id),
      listCommittedAfter,
      loadCheckpoint: async ({ viewName, partition }) => {
        const row = await adapter.queryOne('SELECT view_version, last_committed_id, value, updated_at FROM materialized_view_state WHERE view_name = ? AND partition = ?', [viewName, partition]);
        if (!row) return undefined;
        return { viewVersion: row.view_version, lastCommittedId: parseIntegerOr(row.last_committed_id), value: JSON.parse(row.value), updatedAt: parseIntegerOr(row.updated_at) };
      },
      saveCheckpoint: ({ viewName, viewVersion, partition, value, lastCommittedId, updatedAt }) => adapter.execute(SAVE_CHECKPOINT,
        [viewName, partition, viewVersion, lastCommittedId, JSON.stringify(value ?? null), updatedAt]),
      deleteCheckpoint: ({ viewName, partition }) => adapter.execute('DELETE FROM materialized_view_state WHERE view_name = ? AND partition = ?', [viewName, partition]),
    });
  }

  async function initialize() {
    if (options.applyPragmas) await applyPragmas(adapter, pragmas);
    await prepareSchema(adapter);
    runtime = createRuntime();
  }

  function ready() {
    if (closed) return Promise.reject(closedError('libsql client store', 'client_store_closed'));
    if (runtime) return Promise.resolve();
    if (!initializing) {
      initializing = initialize().finally(() => { initializing = null; });
    }
    return initializing;
  }

  const operation = (body) => async (...args) => {
    await ready();
    return body(...args);
  };

  async function readCursor() {
    const row = await adapter.queryOne("SELECT value FROM app_state WHERE key = 'cursor_committed_id'");
    return row ? parseIntegerOr(row.value) : 0;
  }

  async function insertDraft(draft) {
    await adapter.execute(INSERT_DRAFT, draftArgs(draft));
  }

  async function insertDrafts(drafts) {
    await adapter.executeBatch(INSERT_DRAFT, drafts.map(draftArgs));
  }

  // Read in pages: one reply holding a whole long history costs the bridge far more than many short ones.
  // draft_clock is unique, so ordering by it alone is the order by (draft_clock, id) and stays a range scan.
  // Two pages are asked for at a time: the page after next is the rows after the last one received, past one
  // page, so the bridge reads it while the page in between arrives and this one is converted. Each record is
  // handed to `toItem` as its page arrives: a long history's records then die young instead of all outliving
  // the read.
  async function listDrafts(toItem = (record) => record) {
    const drafts = [];
    const readPage = (since, skip) => adapter.queryAll(`SELECT ${DRAFT_COLUMNS} FROM local_drafts WHERE draft_clock > ? ORDER BY draft_clock ASC LIMIT ? OFFSET ?`, [since, DRAFT_PAGE_SIZE, skip]);
    const pending = [readPage(0, 0), readPage(0, DRAFT_PAGE_SIZE)];
    try {
      for (;;) {
        const rows = await pending.shift();
        const full = rows.length === DRAFT_PAGE_SIZE;
        if (full) pending.push(readPage(parseIntegerOr(rows.at(-1).draft_clock), DRAFT_PAGE_SIZE));
        // Each row is let go once converted: a collection in the middle of a page then copies only the rest.
        for (let i = 0; i < rows.length; i += 1) {
          drafts.push(toItem(toDraftRecord(rows[i])));
          rows[i] = undefined;
        }
        if (!full) return drafts;
      }
    } finally {
      // Left only when the drafts are read or have failed: what the reads past them answer is not needed.
      for (const page of pending) page.catch(() => {});
    }
  }

  async function checkDuplicate(event) {
    const byId = await adapter.queryOne(`SELECT ${COMMITTED_COLUMNS} FROM committed_events WHERE id = ?`, [event.id]);
    if (byId && (parseIntegerOr(byId.committed_id) !== event.committedId || committedEventKey(toCommittedRecord(byId)) !== committedEventKey(event))) {
      throw new StoreError(`committed event invariant violation for id ${event.id}: conflicting duplicate`, { code: 'committed_event_invariant_violation' });
    }
    const byCommittedId = await adapter.queryOne('SELECT id FROM committed_events WHERE committed_id = ?', [event.committedId]);
    if (byCommittedId && byCommittedId.id !== event.id) {
      throw new StoreError(`committed event invariant violation for committedId ${event.committedId}: id mismatch`, { code: 'committed_event_invariant_violation' });
    }
  }

  // Returns the event when it is new, undefined when it was already stored.
  async function storeCommitted(source) {
    const event = { ...source, payload: deepCopy(source.payload), clientTs: storedClientTs(source) };
    const result = await adapter.execute(INSERT_COMMITTED, [
      event.committedId, event.id, event.projectId ?? null, event.userId ?? null, event.partition, event.type,
      event.schemaVersion, payloadText(event.payload), event.payloadCompression ?? null, event.clientTs,
      event.serverTs, event.createdAt ?? Date.now(),
    ]);
    if (adapter.rowsAffected(result) > 0) return event;
    await checkDuplicate(event);
    return undefined;
  }

  async function applySubmitResult({ result } = {}) {
    const stored = await withImmediateTransaction(adapter, async () => {
      let fresh;
      if (result?.status === 'committed') {
        const row = await adapter.queryOne(`SELECT ${DRAFT_COLUMNS} FROM local_drafts WHERE id = ?`, [result.id]);
        if (row) {
          const draft = toDraftRecord(row);
          fresh = await storeCommitted({ ...draft, committedId: result.committedId, serverTs: result.serverTs, createdAt: Date.now() });
        }
      }
      if (result?.status === 'committed' || result?.status === 'rejected') {
        await adapter.execute('DELETE FROM local_drafts WHERE id = ?', [result.id]);
      }
      return fresh;
    });
    if (stored) await runtime.onCommittedEvent(stored);
  }

  async function applyCommittedBatch({ events = [], nextCursor } = {}) {
    const fresh = await withImmediateTransaction(adapter, async () => {
      const added = [];
      for (const event of events) {
        const stored = await storeCommitted(event);
        if (stored) added.push(stored);
        await adapter.execute('DELETE FROM local_drafts WHERE id = ?', [event.id]);
      }
      if (nextCursor !== undefined && nextCursor !== null) await adapter.execute(RAISE_CURSOR, [String(parseIntegerOr(nextCursor))]);
      return added;
    });
    for (const event of fresh) await runtime.onCommittedEvent(event);
  }

  async function close() {
    if (closed) return;
    closed = true;
    if (runtime) {
      await runtime.flushMaterializedViews();
      await runtime.close();
    }
    if (typeof client.close === 'function') await client.close();
  }

  const viewOperation = (name) => operation((args) => runtime[name](args));

  return {
    init: operation(() => {}),
    close,
    loadCursor: operation(readCursor),
    getCursor: operation(readCursor),
    insertDraft: operation(insertDraft),
    insertDrafts: operation(insertDrafts),
    loadDraftsOrdered: operation(listDrafts),
    listDraftsOrdered: operation(listDrafts),
    applySubmitResult: operation(applySubmitResult),
    applyCommittedBatch: operation(applyCommittedBatch),
    loadMaterializedView: viewOperation('loadMaterializedView'),
    subscribeMaterializedView: viewOperation('subscribeMaterializedView'),
    evictMaterializedView: viewOperation('evictMaterializedView'),
    invalidateMaterializedView: viewOperation('invalidateMaterializedView'),
    flushMaterializedViews: operation(() => runtime.flushMaterializedViews()),
    listCommitted: operation(() => listCommittedAfter()),
    listCommittedAfter: operation(listCommittedAfter),
    _debug: {
      getDrafts: operation(listDrafts),
      getCommitted: operation(() => listCommittedAfter()),
      getCursor: operation(readCursor),
    },
  };
}
