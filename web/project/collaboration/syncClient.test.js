import test from 'node:test';
import assert from 'node:assert/strict';
import { createMessage } from './messages.js';
import { createSyncClient } from './syncClient.js';
import { createInMemoryClientStore } from './inMemoryClientStore.js';

// A server on the other side of the transport that commits everything it is sent.
function scriptedServer({ onSubmit } = {}) {
  const listeners = new Set();
  const sent = [];
  let committedId = 0;
  const reply = (type, payload) => queueMicrotask(() => listeners.forEach((listener) => listener(createMessage(type, payload))));
  return {
    sent,
    push: (message) => queueMicrotask(() => listeners.forEach((listener) => listener(message))),
    transport: {
      connect: async () => {},
      disconnect: async () => {},
      onMessage: (listener) => listeners.add(listener),
      send(message) {
        sent.push(message);
        const { type, payload } = message;
        if (type === 'connect') reply('connected', { clientId: payload.clientId, projectId: payload.projectId, projectLastCommittedId: 0 });
        if (type === 'sync') reply('sync_response', { projectId: payload.projectId, events: [], nextSinceCommittedId: payload.sinceCommittedId, hasMore: false });
        if (type === 'submit_events') {
          const results = onSubmit?.(payload.events) ?? payload.events.map((event) => ({ id: event.id, status: 'committed', committedId: ++committedId, serverTs: 1 }));
          reply('submit_events_result', { results });
        }
      },
    },
  };
}

const event = (n, payload = { n }) => ({ id: `e${n}`, partition: 'm', userId: 'u', type: 'scene.update', schemaVersion: 1, payload, clientTs: n });
const settle = () => new Promise((resolve) => { setTimeout(resolve, 20); });

async function connectedClient(server, reports = []) {
  const store = createInMemoryClientStore();
  const client = createSyncClient({ projectId: 'p', clientId: 'c', token: 't', transport: server.transport, store, report: (kind, data) => reports.push([kind, data]) });
  await client.start();
  await settle();
  return { client, store };
}

test('drafts go in batches of at most 50 events', async () => {
  for (const [count, sizes] of [[49, [49]], [50, [50]], [51, [50, 1]]]) {
    const server = scriptedServer();
    const { client, store } = await connectedClient(server);
    await client.submitEvents(Array.from({ length: count }, (_, i) => event(i + 1)));
    await settle();
    const batches = server.sent.filter((message) => message.type === 'submit_events').map((message) => message.payload.events.length);
    assert.deepEqual(batches, sizes, `${count} events`);
    assert.equal((await store.listCommitted()).length, count);
    assert.deepEqual(await store.listDraftsOrdered(), []);
  }
});

test('a batch also stays within 65536 bytes', async () => {
  const server = scriptedServer();
  const { client } = await connectedClient(server);
  await client.submitEvents(Array.from({ length: 5 }, (_, i) => event(i + 1, { text: 'x'.repeat(20000) })));
  await settle();
  assert.deepEqual(server.sent.filter((m) => m.type === 'submit_events').map((m) => m.payload.events.length), [3, 2]);
});

test('submitted events are checked before anything is stored', async () => {
  const server = scriptedServer();
  const { client, store } = await connectedClient(server);
  const cases = [
    [[], 'submitEvents requires at least one item'],
    [[{ ...event(1), id: '' }], 'submitEvents requires each item to have a non-empty id'],
    [[event(1), event(1)], 'submitEvents duplicate id: e1'],
    [[{ ...event(1), partition: '' }], 'submitEvents requires partition'],
    [[{ ...event(1), schemaVersion: 0 }], 'submitEvents requires schemaVersion as a positive integer'],
    [[{ ...event(1), clientTs: 'soon' }], 'submitEvents requires clientTs as a finite number'],
    [[{ ...event(1), payload: [] }], 'submitEvents requires payload object'],
    [[event(2), event(3, { text: 'x'.repeat(70 * 1024) })], 'Draft e3 exceeds submitBatch.maxBytes'],
  ];
  for (const [events, message] of cases) await assert.rejects(client.submitEvents(events), { message });
  assert.deepEqual(await store.listDraftsOrdered(), []);
});

test('a repeated draft id rolls the inserted ones back', async () => {
  const server = scriptedServer({ onSubmit: () => [] });
  const { client, store } = await connectedClient(server);
  await store.insertDraft({ ...event(2), draftClock: 99 });
  await assert.rejects(client.submitEvents([event(1), event(2)]), { message: 'draft with id e2 already exists' });
  assert.deepEqual((await store.listDraftsOrdered()).map((draft) => draft.id), ['e2']);
});

test('rejected results delete their drafts; server errors and bad messages are reported', async () => {
  const reports = [];
  const server = scriptedServer({ onSubmit: (events) => events.map((e) => ({ id: e.id, status: 'rejected', reason: 'validation_failed' })) });
  const { client, store } = await connectedClient(server, reports);
  await client.submitEvents([event(1)]);
  await settle();
  assert.deepEqual(await store.listDraftsOrdered(), []);
  server.push({ nope: true });
  server.push({ type: 'x', msgId: 5 });
  server.push(createMessage('error', { code: 'auth_failed', message: 'no' }));
  await settle();
  const errors = reports.filter(([kind]) => kind === 'error').map(([, data]) => data.message);
  assert.deepEqual(errors, ['Server message envelope is invalid', 'Server message msgId must be a string', 'no']);
  assert.ok(reports.some(([kind]) => kind === 'rejected'));
  assert.equal(client.getStatus().connected, false, 'auth_failed disconnects');
});

test('a handshake without an answer times out', async () => {
  const silent = { connect: async () => {}, disconnect: async () => {}, onMessage: () => {}, send: () => {} };
  const reports = [];
  const client = createSyncClient({ projectId: 'p', clientId: 'c', transport: silent, handshakeTimeoutMs: 5, report: (kind, data) => reports.push([kind, data]) });
  await client.start();
  assert.deepEqual(reports, [['error', { code: 'connected_timeout', message: 'connected timeout' }]]);
  assert.throws(() => createSyncClient({}), { message: 'createSyncClient requires projectId' });
});
