import test from 'node:test';
import assert from 'node:assert/strict';
import { createMessage } from './messages.js';
import { createBrowserWebSocketTransport, createOfflineTransport } from './transports.js';

const settle = () => new Promise((resolve) => { setTimeout(resolve, 0); });

test('the offline transport answers the handshake and sync, and refuses the 10,001st buffered submit', async () => {
  const transport = createOfflineTransport();
  const received = [];
  transport.onMessage((message) => received.push(message));
  assert.throws(() => transport.send(createMessage('connect', {})), { message: 'disconnected' });
  await transport.connect();
  transport.send(createMessage('connect', { clientId: 'c', projectId: 'p' }));
  transport.send(createMessage('sync', { projectId: 'p', sinceCommittedId: 7 }));
  for (let i = 0; i < 10001; i += 1) transport.send(createMessage('submit_events', { events: [] }));
  transport.send(createMessage('ping', {}));
  transport.send(null);
  await settle();
  assert.deepEqual(received.map(({ type, payload }) => [type, payload.code ?? payload.projectLastCommittedId ?? payload.nextSinceCommittedId]), [
    ['connected', 0], ['sync_response', 7], ['error', 'rate_limited'], ['error', 'bad_request'], ['error', 'bad_request'],
  ]);
  assert.deepEqual(received[2].payload, { code: 'rate_limited', message: 'offline buffered submit capacity exceeded', details: { maxBufferedSubmits: 10000 } });
  assert.deepEqual(received.slice(3).map((m) => m.payload.message), ['Unknown message type: ping', 'Message must be an object with a string type']);
  assert.equal(transport.bufferedCount, 10000);
});

test('an attached online transport gets the last handshake, then the buffered submits after it answers', async () => {
  const sent = [];
  let listener;
  const online = {
    connect: async () => {}, disconnect: async () => {}, onMessage: (l) => { listener = l; }, send: (message) => sent.push(message.type),
  };
  const transport = createOfflineTransport();
  await transport.connect();
  transport.send(createMessage('connect', {}));
  transport.send(createMessage('submit_events', { events: [] }));
  await transport.setOnlineTransport(online);
  assert.deepEqual(sent, ['connect']);
  listener(createMessage('connected', {}));
  assert.deepEqual(sent, ['connect', 'submit_events']);
  await assert.rejects(transport.setOnlineTransport({ connect() {} }), { message: 'online transport must implement connect/disconnect/send/onMessage' });
  await assert.rejects(transport.setOnlineTransport(null), { message: 'online transport must be an object' });
});

test('the WebSocket transport needs a URL and an implementation, and parses text and binary frames', async () => {
  assert.throws(() => createBrowserWebSocketTransport({}), { message: 'createBrowserWebSocketTransport: url is required' });
  assert.throws(() => createBrowserWebSocketTransport({ url: 'ws://x', WebSocketImpl: null }), { message: 'createBrowserWebSocketTransport: WebSocket implementation is required' });
  let socket;
  class FakeSocket {
    constructor() { socket = this; this.readyState = 1; this.sent = []; queueMicrotask(() => this.onopen()); }
    send(text) { this.sent.push(text); }
    close() {}
  }
  const logs = [];
  const transport = createBrowserWebSocketTransport({ url: 'ws://x', WebSocketImpl: FakeSocket, label: 'collab', log: (level, text) => logs.push([level, text]) });
  const received = [];
  transport.onMessage((message) => received.push(message.type));
  await transport.connect();
  transport.send({ type: 'sync' });
  const bytes = new TextEncoder().encode('{"type":"b"}');
  for (const data of ['{"type":"a"}', bytes.buffer, bytes, 'not json']) socket.onmessage({ data });
  assert.deepEqual(received, ['a', 'b', 'b']);
  assert.deepEqual(socket.sent, ['{"type":"sync"}']);
  assert.ok(logs.some(([level, text]) => level === 'warn' && text === '[collab] message parse failed'));
});
