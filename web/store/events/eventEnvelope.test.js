import test from 'node:test';
import assert from 'node:assert/strict';
import { createBootstrapEvent, createCommandEnvelope, toCommandEnvelope, toReplayCommand, toStoredEvent } from './eventEnvelope.js';

const ID = /^[1-9A-HJ-NP-Za-km-z]{12}$/;

test('createCommandEnvelope', async (t) => {
  await t.test('defaults: a generated id, clientTs 0 when not finite, schemaVersion 1, no meta', () => {
    const command = createCommandEnvelope({ projectId: 'p', partition: 'm', type: 'scene.create', payload: {}, actor: {}, clientTs: 'soon' });
    assert.match(command.id, ID);
    assert.equal(command.clientTs, 0);
    assert.equal(command.schemaVersion, 1);
    assert.equal('meta' in command, false);
  });
  await t.test('numeric texts are converted and meta is copied', () => {
    const meta = { note: { a: 1 } };
    const command = createCommandEnvelope({ id: 'c1', partition: 's:abc', clientTs: '12', meta });
    meta.note.a = 2;
    assert.equal(command.clientTs, 12);
    assert.deepEqual(command.meta, { note: { a: 1 } });
  });
  for (const partition of [undefined, '', 5]) {
    await t.test(`partition ${JSON.stringify(partition)} is refused`, () => {
      assert.throws(() => createCommandEnvelope({ partition }), { message: 'Command partition is required' });
    });
  }
});

test('createBootstrapEvent', async (t) => {
  await t.test('defaults', () => {
    const state = { project: {} };
    const event = createBootstrapEvent({ projectId: 'p1', state, clientTs: Infinity });
    state.project.changed = true;
    assert.deepEqual(event, {
      id: 'project-create:p1', projectId: 'p1', partition: 'm', type: 'project.create', payload: { state: { project: {} } },
      actor: { userId: 'system', clientId: 'system-p1' }, clientTs: 0, schemaVersion: 1,
    });
  });
  await t.test('given id, actor, partition and meta', () => {
    const event = createBootstrapEvent({ projectId: 'p1', state: {}, commandId: 'c', actor: { userId: 'u' }, partition: 'm:s:abc', meta: { a: 1 } });
    assert.equal(event.id, 'c');
    assert.equal(event.partition, 'm:s:abc');
    assert.deepEqual(event.actor, { userId: 'u' });
    assert.deepEqual(event.meta, { a: 1 });
  });
  await t.test('failures', () => {
    assert.throws(() => createBootstrapEvent({ state: {} }), { message: 'projectId is required for project.create command' });
    assert.throws(() => createBootstrapEvent({ projectId: 'p', state: [] }), { message: 'state is required for project.create command' });
  });
});

test('stored events and back', async (t) => {
  const command = createCommandEnvelope({
    id: 'c1', projectId: 'p', partition: 's:x', type: 'line.delete', payload: { lineIds: ['l'] },
    actor: { userId: 'u', clientId: 'cl' }, clientTs: 50, meta: { origin: 'editor' },
  });
  await t.test('toStoredEvent carries the client in meta', () => {
    assert.deepEqual(toStoredEvent(command), {
      partition: 's:x', projectId: 'p', userId: 'u', type: 'line.delete', schemaVersion: 1, payload: { lineIds: ['l'] },
      meta: { origin: 'editor', clientId: 'cl', clientTs: 50 }, clientTs: 50,
    });
  });
  await t.test('a stored event converts back to the same envelope', () => {
    assert.deepEqual(toCommandEnvelope({ id: 'c1', ...toStoredEvent(command) }), command);
  });
  await t.test('unknown keys are dropped and serverTs is the last fallback', () => {
    const envelope = toCommandEnvelope({ id: 'e', type: 't', payload: {}, schemaVersion: 2, serverTs: 9, extra: 1, userId: ' ' });
    assert.deepEqual(envelope, { id: 'e', type: 't', payload: {}, actor: {}, clientTs: 9, schemaVersion: 2 });
    const bare = toCommandEnvelope({ id: 'e', projectId: '', partition: 'm', type: 't', payload: {}, schemaVersion: 1, meta: { clientId: 'k', note: [1] } });
    assert.deepEqual(Object.entries(bare), [['id', 'e'], ['partition', 'm'], ['type', 't'], ['payload', {}], ['actor', { clientId: 'k' }], ['schemaVersion', 1], ['meta', { note: [1] }]]);
  });
  await t.test('a replayed command equals the envelope, in the same key order, but shares the payload', () => {
    const record = { id: 'c1', ...toStoredEvent(command) };
    const envelope = toCommandEnvelope(record);
    const replayed = toReplayCommand(record);
    assert.equal(JSON.stringify(replayed), JSON.stringify(envelope));
    assert.equal(replayed.payload, record.payload);
    assert.notEqual(envelope.payload, record.payload);
    assert.deepEqual(Object.keys(envelope), ['id', 'projectId', 'partition', 'type', 'payload', 'actor', 'clientTs', 'schemaVersion', 'meta']);
  });
  for (const [name, record] of [
    ['schemaVersion 0', { id: 'e', type: 't', payload: {}, schemaVersion: 0 }],
    ['a fractional schemaVersion', { id: 'e', type: 't', payload: {}, schemaVersion: 1.5 }],
    ['no schemaVersion', { id: 'e', type: 't', payload: {} }],
    ['a list payload', { id: 'e', type: 't', payload: [], schemaVersion: 1 }],
    ['no id', { type: 't', payload: {}, schemaVersion: 1 }],
  ]) {
    await t.test(`${name} yields no envelope`, () => assert.equal(toCommandEnvelope(record), undefined));
  }
});
