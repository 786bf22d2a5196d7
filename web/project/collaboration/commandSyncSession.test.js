import test from 'node:test';
import assert from 'node:assert/strict';
import { createCommandSyncSession } from './commandSyncSession.js';

test('commands go out as stored events; committed events come back as commands, each once', async () => {
  let report;
  const submitted = [];
  const handed = [];
  const session = createCommandSyncSession({
    actor: { userId: 'u1', clientId: 'c1' },
    projectId: 'p',
    onCommand: ({ command, source, isFromCurrentActor }) => handed.push([command.id, source, isFromCurrentActor]),
    createClient: (options) => {
      report = options.report;
      return { submitEvents: async (events) => submitted.push(...events) };
    },
  });
  await session.submitCommand({ id: 'k1', partition: 'm', type: 'scene.update', payload: { sceneId: 's' }, clientTs: 5, schemaVersion: 1 });
  assert.deepEqual(submitted, [{
    id: 'k1', partition: 'm', projectId: 'p', userId: 'u1', type: 'scene.update', schemaVersion: 1, payload: { sceneId: 's' }, meta: { clientId: 'c1', clientTs: 5 }, clientTs: 5,
  }]);
  const committed = (id, userId, clientId) => ({ id, committedId: 1, partition: 'm', projectId: 'p', userId, type: 'scene.update', schemaVersion: 1, payload: {}, meta: { clientId, clientTs: 1 } });
  report('sync_page', { events: [committed('k1', 'u1', 'c1'), committed('k2', 'u2', 'c2')] });
  report('broadcast', committed('k2', 'u2', 'c2'));
  report('broadcast', committed('k3', 'u1', 'c9'));
  assert.deepEqual(handed, [['k1', 'sync_page', true], ['k2', 'sync_page', false], ['k3', 'broadcast', false]]);
  assert.throws(() => createCommandSyncSession({ actor: { userId: 'u' }, projectId: 'p' }), { message: /requires an actor/ });
});
