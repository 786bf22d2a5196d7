import test from 'node:test';
import assert from 'node:assert/strict';
import { createCommandSessionManager } from './commandSessionManager.js';

function setup(current = 'p1') {
  const made = [];
  const told = [];
  let project = current;
  const manager = createCommandSessionManager({
    getCurrentProjectId: () => project,
    generateId: () => `n${made.length}`,
    onLocalSession: (info) => told.push(info),
    createSession: async (options) => {
      made.push(options);
      return { options, stopped: null, stop(reason) { this.stopped = reason; }, submitCommand: async (command) => ({ valid: true, commandId: command.id }), setOnlineTransport() {} };
    },
  });
  return { manager, made, told, select: (id) => { project = id; } };
}

test('one local session per project, shared by concurrent first commands', async () => {
  const { manager, made, told } = setup();
  const [a, b] = await Promise.all([manager.ensureCommandSessionForProject('p1'), manager.ensureCommandSessionForProject()]);
  assert.equal(a, b);
  assert.deepEqual(made, [{ projectId: 'p1', token: 'user:local-p1:client:local-n0', userId: 'local-p1', clientId: 'local-n0', mode: 'local' }]);
  assert.deepEqual(told, [{ projectId: 'p1', actor: { userId: 'local-p1', clientId: 'local-n0' } }]);
  assert.equal(manager.getCollabSessionMode(), 'local');
  assert.deepEqual(manager.getOrCreateLocalActor('p1'), { userId: 'local-p1', clientId: 'local-n0' });
});

test('an explicit session replaces the local one; stopping forgets it', async () => {
  const { manager } = setup();
  const local = await manager.ensureCommandSessionForProject();
  const explicit = await manager.createCollabSession({ token: 't', userId: 'u', clientId: 'c' });
  assert.equal(local.stopped.reason, 'replaced_local');
  assert.equal(manager.getCollabSessionMode(), 'explicit');
  assert.equal(await manager.createCollabSession({ token: 't', userId: 'u' }), explicit, 'an explicit session stays');
  assert.deepEqual(await manager.submitCommand({ id: 'k' }), { valid: true, commandId: 'k' });
  await manager.stopCollabSession();
  assert.equal(explicit.stopped.reason, 'stopped');
  assert.equal(manager.getCollabSession(), null);
  await assert.rejects(manager.submitCommand({ id: 'k' }), { message: 'Collaboration session not initialized. Call createCollabSession() first.' });
});

test('without a current project every call names the missing query key', async () => {
  const { manager } = setup(null);
  assert.throws(() => manager.ensureCommandSessionForProject(), { message: 'No project selected (missing ?p= in URL)' });
  await assert.rejects(manager.createCollabSession({}), { message: 'No project selected (missing ?p= in URL)' });
});
