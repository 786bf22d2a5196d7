import test from 'node:test';
import assert from 'node:assert/strict';
import { reconnectDelay } from './backoff.js';
import { canonicalJson, comparisonKey } from './committedIdentity.js';
import { createInMemoryClientStore } from './inMemoryClientStore.js';
import { createProjectionResolver } from './projectionResolver.js';
import { createMessage } from './messages.js';

test('reconnect delays grow by the factor up to the maximum, with jitter from the random source', () => {
  const options = { initialDelayMs: 200, maxDelayMs: 5000, factor: 2, jitter: 0.2 };
  const cases = [[1, 0.5, 200], [2, 0.5, 400], [5, 0.5, 3200], [6, 0.5, 5000], [9, 0.5, 5000], [1, 0, 160], [1, 0.999999, 240], [6, 0, 4000]];
  for (const [attempt, random, delay] of cases) assert.equal(reconnectDelay(attempt, options, () => random), delay, `attempt ${attempt}, random ${random}`);
  assert.equal(reconnectDelay(1, { initialDelayMs: 1, jitter: 5 }, () => 0), 0, 'never below 0');
});

test('envelopes and canonical identity', () => {
  const message = createMessage('sync', { limit: 500 }, { timestamp: 5 });
  assert.equal(message.protocolVersion, '1.0');
  assert.match(message.msgId, /^[0-9a-f-]{36}$/);
  assert.equal(canonicalJson({ b: [1, { d: 1, c: 2 }], a: null }), '{"a":null,"b":[1,{"c":2,"d":1}]}');
  const base = { id: 'e', partition: 'm', projectId: 'p', userId: 'u', type: 't', schemaVersion: 1, payload: { x: 1, y: 2 }, meta: { clientId: 'a', clientTs: 1 } };
  assert.equal(comparisonKey(base), comparisonKey({ ...base, payload: { y: 2, x: 1 }, meta: { clientTs: 1, clientId: 'b' } }));
});

test('the in-memory store: draft order, committed identity, cursor, closing', async () => {
  const store = createInMemoryClientStore();
  const draft = (id, draftClock) => ({ id, draftClock, partition: 'm', type: 't', schemaVersion: 1, payload: {}, meta: {} });
  await store.insertDraft(draft('b', 2));
  await store.insertDraft(draft('a', 2));
  await store.insertDraft(draft('c', 1));
  assert.deepEqual((await store.listDraftsOrdered()).map((d) => d.id), ['c', 'a', 'b']);
  await assert.rejects(store.insertDraft(draft('a', 9)), { message: 'draft with id a already exists' });
  await store.applySubmitResult({ result: { id: 'c', status: 'committed', committedId: 4 } });
  await store.applySubmitResult({ result: { id: 'a', status: 'rejected' } });
  await store.applySubmitResult({ result: { id: 'b', status: 'not_processed' } });
  assert.deepEqual((await store.listDraftsOrdered()).map((d) => d.id), ['b']);
  const [committed] = await store.listCommitted();
  await store.applyCommittedBatch({ events: [committed], nextCursor: 4 });
  await store.applyCommittedBatch({ events: [], nextCursor: 2 });
  assert.equal(await store.getCursor(), 4);
  await assert.rejects(store.applyCommittedBatch({ events: [{ ...committed, payload: { other: 1 } }] }), { message: 'committed event invariant violation for id c: conflicting duplicate' });
  await assert.rejects(store.applyCommittedBatch({ events: [{ ...committed, committedId: 5 }] }), { message: /conflicting duplicate/ });
  await store.close();
  await assert.rejects(store.getCursor(), { message: 'in-memory client store is closed', code: 'client_store_closed' });
});

test('projection of remote commands: a gap stops other actors until resolved', async () => {
  const values = new Map();
  const appState = { get: async (key) => values.get(key), set: async (key, value) => { values.set(key, value); }, remove: async (key) => { values.delete(key); } };
  const appended = [];
  const resolver = createProjectionResolver({
    validate: (command) => (command.payload.ok ? { valid: true } : { valid: false, error: { message: 'payload.ok must be true' } }),
    append: async (command) => { if (command.payload.boom) throw new Error('boom'); appended.push(command.id); },
    appState,
    logger: { warn: () => {} },
  });
  const command = (id, extra = {}) => ({ command: { id, type: 'scene.update', schemaVersion: 1, payload: { ok: true }, ...extra }, committedId: 1, source: 'broadcast' });
  const steps = [
    [command('a'), 'applied'],
    [command('own', { payload: {} }), 'applied', true],
    [command('b', { type: 'nope.nope' }), 'skipped_invalid'],
    [command('c'), 'skipped_due_to_gap'],
    [command('mine'), 'applied', true],
  ];
  for (const [input, expected, fromSelf = false] of steps) assert.equal(await resolver.resolve({ ...input, isFromCurrentActor: fromSelf }), expected, input.command.id);
  assert.deepEqual(values.get('projectorGap'), {
    committedId: 1, eventId: 'b', commandId: 'b', commandType: 'nope.nope', remoteSchemaVersion: 1, supportedSchemaVersion: 1,
    sourceType: 'broadcast', reason: 'invalid', message: "unknown command type 'nope.nope'",
  });
  values.clear();
  assert.equal(await resolver.resolve({ ...command('f', { schemaVersion: 2 }), isFromCurrentActor: false }), 'skipped_future');
  assert.equal(values.get('projectorGap').message, 'schemaVersion 2 is newer than supported 1');
  values.clear();
  assert.equal(await resolver.resolve({ ...command('x', { payload: { ok: true, boom: true } }), isFromCurrentActor: false }), 'failed');
  assert.equal(values.get('projectorGap').reason, 'creator_model_projection_failed');
  assert.deepEqual(appended, ['a']);
});
