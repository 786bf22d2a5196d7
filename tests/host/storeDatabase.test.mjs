// project.db through the real SQL bridge: schema, drafts, committed events, checkpoints and app_state.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { closeProjectStore, openProjectStore } from '../../web/store/database/projectStore.js';
import { rawSql, startStoreHost, tempFolder } from './storeHost.mjs';
import fs from 'node:fs';

let env;
before(async () => { env = await startStoreHost({ folders: 24 }); });
after(() => env.close());

let nextFolder = 0;
const freshFolder = () => env.projectDirs[nextFolder++];
const dbOf = (folder) => `sqlite:${folder}/project.db`;

const draft = (id, extra = {}) => ({
  id, partition: 'm', type: 'story.update', schemaVersion: 1, payload: { data: { initialSceneId: null }, note: id }, clientTs: 5, createdAt: 7, ...extra,
});

async function open(folder) {
  return openProjectStore({ projectPath: folder, projectId: 'p1', invoke: env.invoke });
}

test('a new project.db gets schema version 6, its four tables and the write-ahead log', async () => {
  const folder = freshFolder();
  const store = await open(folder);
  assert.equal(await openProjectStore({ projectPath: `${folder}/`, projectId: 'p1', invoke: env.invoke }), store, 'one store per file');
  const [{ user_version: version }] = await rawSql(env.invoke, dbOf(folder), 'PRAGMA user_version');
  assert.equal(version, 6);
  const tables = await rawSql(env.invoke, dbOf(folder), "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name");
  assert.deepEqual(tables.map((row) => row.name), ['app_state', 'committed_events', 'local_drafts', 'materialized_view_state']);
  const [{ journal_mode: journal }] = await rawSql(env.invoke, dbOf(folder), 'PRAGMA journal_mode');
  assert.equal(journal, 'wal');
  await closeProjectStore({ projectPath: folder });
  assert.equal(fs.existsSync(`${folder}/project.db-wal`) ? fs.statSync(`${folder}/project.db-wal`).size : 0, 0, 'closing truncates the log');
});

test('files of another schema version or shape are refused and left as they are', async (t) => {
  const draftsTable = (payloadType, extra = '') => `CREATE TABLE local_drafts (draft_clock INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,
    partition TEXT NOT NULL, type TEXT NOT NULL, schema_version INTEGER NOT NULL, payload ${payloadType} NOT NULL${extra},
    payload_compression TEXT, client_ts INTEGER NOT NULL, created_at INTEGER NOT NULL)`;
  const committedTable = `CREATE TABLE committed_events (committed_id INTEGER PRIMARY KEY, id TEXT NOT NULL UNIQUE, project_id TEXT, user_id TEXT,
    partition TEXT NOT NULL, type TEXT NOT NULL, schema_version INTEGER NOT NULL, payload BLOB NOT NULL, payload_compression TEXT,
    client_ts INTEGER NOT NULL, server_ts INTEGER NOT NULL, created_at INTEGER NOT NULL)`;
  const cases = [
    ['a newer version', ['PRAGMA user_version=7'], 'Unsupported schema version 7; runtime supports up to 6'],
    ['an older version', ['PRAGMA user_version=5'], 'Client store requires reset for schema version 5; runtime expects 6'],
    ['drafts with a meta column', [draftsTable('BLOB', ', meta TEXT'), committedTable, 'PRAGMA user_version=6'], 'Client store schema is incompatible; reset required'],
    ['a text payload', [draftsTable('TEXT'), committedTable, 'PRAGMA user_version=6'], 'Client store schema is incompatible; reset required'],
    ['a lower-case blob payload', [draftsTable('blob'), committedTable, 'CREATE TABLE app_state (key TEXT PRIMARY KEY, value TEXT NOT NULL)',
      `CREATE TABLE materialized_view_state (view_name TEXT NOT NULL, partition TEXT NOT NULL, view_version TEXT NOT NULL,
        last_committed_id INTEGER NOT NULL, value TEXT NOT NULL, updated_at INTEGER NOT NULL, PRIMARY KEY (view_name, partition))`,
      'PRAGMA user_version=6'], null],
  ];
  for (const [name, statements, message] of cases) {
    await t.test(name, async () => {
      const folder = freshFolder();
      for (const statement of statements) await rawSql(env.invoke, dbOf(folder), statement);
      if (message === null) {
        await (await open(folder)).close();
        return;
      }
      await assert.rejects(open(folder), (error) => error.message === message);
      const [{ user_version: version }] = await rawSql(env.invoke, dbOf(folder), 'PRAGMA user_version');
      assert.equal(version, Number(/user_version=(\d+)/.exec(statements.at(-1))[1]));
    });
  }
});

test('drafts: a batch is stored all or none, in insertion order, payloads read back equal', async () => {
  const folder = freshFolder();
  const store = await open(folder);
  await store.insertDraft(draft('project-create:p1', { type: 'project.create', payload: { state: { a: 'ü€' } } }));
  await assert.rejects(store.insertDrafts([draft('zz'), draft('aa'), draft('zz')]), /UNIQUE constraint failed/);
  assert.deepEqual((await store.listDraftsOrdered()).map((row) => row.id), ['project-create:p1'], 'a repeated id leaves no row of its batch');
  await store.insertDrafts([draft('zz'), draft('aa'), draft('mm')]);
  const drafts = await store.listDraftsOrdered();
  assert.deepEqual(drafts.map((row) => row.id), ['project-create:p1', 'zz', 'aa', 'mm']);
  assert.deepEqual(drafts[0].payload, { state: { a: 'ü€' } });
  assert.deepEqual(drafts[1], { draftClock: drafts[1].draftClock, id: 'zz', partition: 'm', type: 'story.update', schemaVersion: 1,
    payload: { data: { initialSceneId: null }, note: 'zz' }, clientTs: 5, createdAt: 7 });
  const [{ kind }] = await rawSql(env.invoke, dbOf(folder), "SELECT typeof(payload) AS kind FROM local_drafts WHERE id = 'zz'");
  assert.equal(kind, 'blob');
  await rawSql(env.invoke, dbOf(folder), "UPDATE local_drafts SET payload = '{\"text\":true}' WHERE id = 'aa'");
  assert.deepEqual((await store.listDraftsOrdered())[2].payload, { text: true }, 'a payload stored as text is read as well');
  assert.deepEqual(await store.getRepositoryHistoryStats(), { committedCount: 0, latestCommittedId: 0, draftCount: 4, latestDraftClock: drafts[3].draftClock });
  await closeProjectStore({ projectPath: folder });
});

test('closing waits for the work asked for before it and refuses what comes after', async () => {
  const folder = freshFolder();
  const store = await open(folder);
  const inserted = store.insertDraft(draft('queued-first', { type: 'project.create', payload: { state: {} } }));
  const named = store.app.set('name', 'kept');
  const closed = store.close();
  await assert.rejects(store.insertDraft(draft('too-late')), /project store is closed/);
  await Promise.all([inserted, named, closed]);
  const reopened = await open(folder);
  assert.deepEqual((await reopened.listDraftsOrdered()).map((row) => row.id), ['queued-first']);
  assert.equal(await reopened.app.get('name'), 'kept');
  await closeProjectStore({ projectPath: folder });
});

test('drafts are listed whole and in order across page boundaries, with a gap in their clocks', async (t) => {
  const PAGE = 5000;
  for (const count of [PAGE, PAGE + 1, 2 * PAGE, 2 * PAGE + 1]) {
    await t.test(`${count} drafts`, async () => {
      const folder = freshFolder();
      const store = await open(folder);
      const gap = 100;
      const drafts = Array.from({ length: count + gap - 1 }, (_, i) => draft(`d${i}`));
      await store.insertDrafts([draft('project-create:p1', { type: 'project.create' }), ...drafts]);
      await rawSql(env.invoke, dbOf(folder), 'DELETE FROM local_drafts WHERE draft_clock > 3000 AND draft_clock <= $1', [3000 + gap]);
      const stored = await rawSql(env.invoke, dbOf(folder), 'SELECT id FROM local_drafts ORDER BY draft_clock');
      assert.equal(stored.length, count);
      assert.deepEqual((await store.listDraftsOrdered()).map((row) => row.id), stored.map((row) => row.id));
      await closeProjectStore({ projectPath: folder });
    });
  }
});

test('histories whose bootstrap event is missing or repeated do not open', async (t) => {
  const cases = [
    ['a second project.create draft', [draft('project-create:p1', { type: 'project.create' }), draft('b', { type: 'project.create' })], 'This project contains multiple bootstrap events.'],
    ['a draft before the bootstrap', [draft('a'), draft('project-create:p1', { type: 'project.create' })], 'This project stores its draft bootstrap event in the wrong draft position.'],
    ['no bootstrap and no checkpoint', [draft('a')], 'This project is missing the required bootstrap event.'],
  ];
  for (const [name, drafts, message] of cases) {
    await t.test(name, async () => {
      const folder = freshFolder();
      const store = await open(folder);
      await store.insertDrafts(drafts);
      await closeProjectStore({ projectPath: folder });
      await assert.rejects(open(folder), (error) => error.message === message && error.code === 'project_store_format_unsupported'
        && error.details.reason !== undefined);
    });
  }
});

test('a history without bootstrap opens when the main checkpoint describes it exactly', async () => {
  const folder = freshFolder();
  let store = await open(folder);
  await store.insertDrafts([draft('a'), draft('b')]);
  await store.saveMaterializedViewCheckpoint({ viewName: 'project_repository_main_state', partition: 'm', viewVersion: '1', lastCommittedId: 2, value: { v: 1 } });
  const [checkpoint] = await store.loadMaterializedViewCheckpoints({ viewName: 'project_repository_main_state', partitions: ['m', ''] });
  assert.deepEqual(checkpoint.meta.historyStats, await store.getRepositoryHistoryStats(), 'a save without meta is stored wrapped with the statistics');
  assert.deepEqual(checkpoint.value, { v: 1 });
  await closeProjectStore({ projectPath: folder });
  store = await open(folder);
  await store.insertDraft(draft('c'));
  await closeProjectStore({ projectPath: folder });
  await assert.rejects(open(folder), /missing the required bootstrap event/);
});

test('app_state values, committed batches, the cursor and duplicate deliveries', async () => {
  const folder = freshFolder();
  const store = await open(folder);
  await store.app.set('projectInfo', { id: 'p1', name: 'N' });
  assert.deepEqual(await store.app.get('projectInfo'), { id: 'p1', name: 'N' });
  assert.equal(await store.app.get('missing'), undefined);
  await store.app.remove('projectInfo');
  assert.equal(await store.app.get('projectInfo'), undefined);

  const committed = (committedId, id, payload = { state: {} }) => ({
    committedId, id, partition: 'm', type: 'project.create', schemaVersion: 1, payload, clientTs: 3, serverTs: 4,
  });
  await store.applyCommittedBatch({ events: [committed(1, 'e1')], nextCursor: 9 });
  await store.applyCommittedBatch({ events: [committed(1, 'e1')], nextCursor: 5 });
  assert.equal(await store.getCursor(), 9, 'the cursor never falls');
  assert.deepEqual((await store.listCommitted()).map((event) => event.id), ['e1'], 'a repeated delivery is stored once');
  await assert.rejects(store.applyCommittedBatch({ events: [committed(2, 'e2'), committed(1, 'e1', { other: true })] }),
    /committed event invariant violation for id e1: conflicting duplicate/);
  assert.deepEqual((await store.listCommittedAfter({ sinceCommittedId: 0 })).map((event) => event.id), ['e1'], 'the failed batch is undone');
  await store.insertDraft(draft('d1'));
  await store.applySubmitResult({ result: { id: 'd1', status: 'rejected' } });
  assert.deepEqual(await store.listDraftsOrdered(), []);
  await closeProjectStore({ projectPath: folder });
  await assert.rejects(store.getCursor(), /is closed/);
});

test('the history counts stay equal to the rows through every change; a file without them is counted when it opens', async (t) => {
  const folder = freshFolder();
  const db = dbOf(folder);
  let store = await open(folder);
  const rowCounts = async () => {
    const [row] = await rawSql(env.invoke, db, 'SELECT (SELECT COUNT(*) FROM committed_events) AS committed, (SELECT COUNT(*) FROM local_drafts) AS drafts');
    return { committedCount: row.committed, draftCount: row.drafts };
  };
  const counted = async () => {
    const { committedCount, draftCount } = await store.getRepositoryHistoryStats();
    return { committedCount, draftCount };
  };
  const bootstrap = draft('project-create:p1', { type: 'project.create' });
  const committed = (committedId, id) => ({ committedId, id, partition: 'm', type: 'story.update', schemaVersion: 1, payload: { n: committedId }, clientTs: 3, serverTs: 4 });
  const steps = [
    ['a batch of drafts', () => store.insertDrafts([bootstrap, draft('a'), draft('b'), draft('c'), draft('d')])],
    ['a batch refused whole', () => assert.rejects(store.insertDrafts([draft('e'), draft('a')]), /UNIQUE constraint failed/)],
    ['a draft committed', () => store.applySubmitResult({ result: { id: 'a', status: 'committed', committedId: 1, serverTs: 9 } })],
    ['a draft discarded', () => store.applySubmitResult({ result: { id: 'b', status: 'rejected' } })],
    ['a draft kept as dropped, then discarded', async () => {
      await store.keepDroppedDraft({ id: 'c', code: 'x', message: 'no longer applies' });
      await store.applySubmitResult({ result: { id: 'c', status: 'rejected' } });
    }],
    ['a committed batch with a repeated delivery and its own draft', () => store.applyCommittedBatch({ events: [committed(2, 'd'), committed(3, 'f'), committed(3, 'f')] })],
    ['a committed batch undone', () => assert.rejects(store.applyCommittedBatch({ events: [committed(4, 'g'), { ...committed(3, 'f'), payload: { other: true } }] }), /conflicting duplicate/)],
    ['rows written by another program', () => rawSql(env.invoke, db, "INSERT INTO local_drafts (id, partition, type, schema_version, payload, client_ts, created_at) VALUES ('x', 'm', 't', 1, CAST('{}' AS BLOB), 1, 1)")],
    ['every event cleared', () => store.clearEvents()],
  ];
  for (const [name, step] of steps) {
    await t.test(name, async () => {
      await step();
      await closeProjectStore({ projectPath: folder });
      store = await open(folder);
      assert.deepEqual(await counted(), await rowCounts());
    });
  }
  await t.test('a file written before the counts existed', async () => {
    await store.insertDrafts([bootstrap, draft('q')]);
    await closeProjectStore({ projectPath: folder });
    const triggers = await rawSql(env.invoke, db, "SELECT name FROM sqlite_master WHERE type = 'trigger'");
    for (const { name } of triggers) await rawSql(env.invoke, db, `DROP TRIGGER ${name}`);
    await rawSql(env.invoke, db, "DELETE FROM app_state WHERE key LIKE 'history_count_%'");
    await rawSql(env.invoke, db, "INSERT INTO local_drafts (id, partition, type, schema_version, payload, client_ts, created_at) VALUES ('r', 'm', 't', 1, CAST('{}' AS BLOB), 1, 1)");
    store = await open(folder);
    assert.deepEqual(await counted(), { committedCount: 0, draftCount: 3 });
    await store.insertDraft(draft('s'));
    assert.deepEqual(await counted(), await rowCounts());
    await closeProjectStore({ projectPath: folder });
  });
});

test('a folder outside the granted scope fails with the bridge text', async () => {
  const outside = tempFolder('vlm-outside-');
  await assert.rejects(open(outside), (error) => String(error).includes(`Path '${outside}/project.db' is outside the allowed file system scope`));
});

test('writes are followed by one PASSIVE checkpoint of the log at the end of a 10 s window; closing truncates it', async (t) => {
  const folder = freshFolder();
  const store = await open(folder);
  t.mock.timers.enable({ apis: ['setTimeout'] });
  const mark = env.statements.length;
  const checkpoints = () => env.statements.slice(mark).filter(({ query }) => query.startsWith('PRAGMA wal_checkpoint')).map(({ query }) => query);
  await store.app.set('a', 1);
  await store.app.set('b', 2);
  t.mock.timers.tick(9999);
  await store.app.get('a');
  assert.deepEqual(checkpoints(), []);
  t.mock.timers.tick(1);
  await store.app.get('a');
  assert.deepEqual(checkpoints(), ['PRAGMA wal_checkpoint(PASSIVE)']);
  t.mock.timers.reset();
  await closeProjectStore({ projectPath: folder });
  assert.deepEqual(checkpoints(), ['PRAGMA wal_checkpoint(PASSIVE)', 'PRAGMA wal_checkpoint(TRUNCATE)']);
});
