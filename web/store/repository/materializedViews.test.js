import test from 'node:test';
import assert from 'node:assert/strict';
import { createMaterializedViewRuntime } from './materializedViews.js';

// A view that counts the events of its partition, over an in-memory event list and checkpoint table.
function setup({ checkpoint, events = [], stored = new Map() } = {}) {
  const saved = [];
  const runtime = createMaterializedViewRuntime({
    views: [{ name: 'count', version: '2', initialState: { n: 0 }, checkpoint, reduce: (state, event) => ({ n: state.n + event.value }) }],
    getLatestCommittedId: () => events.length,
    listCommittedAfter: ({ sinceCommittedId, limit }) => events.slice(sinceCommittedId, sinceCommittedId + limit),
    loadCheckpoint: ({ partition }) => stored.get(partition),
    saveCheckpoint: (row) => {
      saved.push(row);
      stored.set(row.partition, { viewVersion: row.viewVersion, lastCommittedId: row.lastCommittedId, value: row.value });
    },
    deleteCheckpoint: ({ partition }) => stored.delete(partition),
    pageSize: 2,
  });
  return { runtime, saved, stored, events };
}

const event = (committedId, partition = 'p', value = 1) => ({ committedId, partition, value, serverTs: committedId * 10 });

test('view definitions are checked in order, with the first broken rule named', () => {
  const reduce = () => {};
  const cases = [
    [{}, 'materializedViews must be an array when provided'],
    [[1], 'materializedViews[0] must be an object'],
    [[{ name: '' }], 'materializedViews[0].name must be a non-empty string'],
    [[{ name: 'a', reduce }, { name: 'a', reduce }], "materializedViews contains duplicate name 'a'"],
    [[{ name: 'a' }], 'materializedViews[0].reduce must be a function'],
    [[{ name: 'a', reduce, matchPartition: 1 }], 'materializedViews[0].matchPartition must be a function when provided'],
    [[{ name: 'a', reduce, checkpoint: [] }], 'materializedViews[0].checkpoint must be an object when provided'],
    [[{ name: 'a', reduce, checkpoint: { mode: 'sometimes' } }], 'materializedViews[0].checkpoint.mode must be immediate, manual, debounce, or interval'],
  ];
  for (const [views, message] of cases) assert.throws(() => createMaterializedViewRuntime({ views }), { message });
});

test('a view catches up from its checkpoint page by page; a checkpoint of another version is dropped', async () => {
  const events = [event(1), event(2, 'q'), event(3), event(4), event(5)];
  const stored = new Map([['p', { viewVersion: '2', lastCommittedId: 3, value: { n: 100 } }], ['q', { viewVersion: '1', lastCommittedId: 5, value: { n: 100 } }]]);
  const { runtime, saved } = setup({ events, stored });
  assert.deepEqual(await runtime.loadMaterializedView({ viewName: 'count', partition: 'p' }), { n: 102 });
  assert.deepEqual(await runtime.loadMaterializedView({ viewName: 'count', partition: 'q' }), { n: 1 });
  assert.deepEqual(saved.map((row) => [row.partition, row.lastCommittedId, row.updatedAt]), [['p', 5, 50], ['q', 2, 20]]);
  await assert.rejects(runtime.loadMaterializedView({ viewName: 'count', partition: '' }), { message: 'loadMaterializedView requires a non-empty partition' });
  await assert.rejects(runtime.loadMaterializedView({ viewName: 'other', partition: 'p' }), { message: "unknown materialized view 'other'" });
});

test('debounced checkpoints: written once after the quiet time, at once when too many events wait', async (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  const { runtime, saved, events } = setup({ checkpoint: { mode: 'debounce', debounceMs: 1000, maxDirtyEvents: 3 } });
  const changes = [];
  await runtime.subscribeMaterializedView({ viewName: 'count', partition: 'p', onChange: (change) => changes.push(change.value.n) });
  for (let id = 1; id <= 2; id += 1) {
    events.push(event(id));
    await runtime.onCommittedEvent(events.at(-1));
  }
  t.mock.timers.tick(999);
  assert.equal(saved.length, 0);
  t.mock.timers.tick(1);
  await new Promise(setImmediate);
  assert.deepEqual(saved.map((row) => row.lastCommittedId), [2]);
  for (let id = 3; id <= 5; id += 1) {
    events.push(event(id));
    await runtime.onCommittedEvent(events.at(-1));
  }
  assert.deepEqual(saved.map((row) => row.lastCommittedId), [2, 5], 'the third waiting event forces the write');
  assert.deepEqual(changes, [0, 1, 2, 3, 4, 5]);
  await runtime.close();
  await assert.rejects(runtime.flushMaterializedViews(), { message: 'materialized view runtime is closed', code: 'materialized_view_runtime_closed' });
});

test('a failed timed write is reported by the next call', async (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  const runtime = createMaterializedViewRuntime({
    views: [{ name: 'v', checkpoint: { mode: 'interval', intervalMs: 50 }, initialState: 0, reduce: (n) => n + 1 }],
    getLatestCommittedId: () => 0,
    listCommittedAfter: () => [],
    loadCheckpoint: () => undefined,
    saveCheckpoint: () => { throw new Error('disk full'); },
    deleteCheckpoint: () => {},
  });
  await runtime.loadMaterializedView({ viewName: 'v', partition: 'p' });
  await runtime.onCommittedEvent(event(1));
  t.mock.timers.tick(50);
  await new Promise(setImmediate);
  await assert.rejects(runtime.loadMaterializedView({ viewName: 'v', partition: 'p' }), { message: 'disk full' });
  assert.equal(await runtime.loadMaterializedView({ viewName: 'v', partition: 'p' }), 1);
});
