import test from 'node:test';
import assert from 'node:assert/strict';
import { createOnlineCommandSession } from './onlineCommandSession.js';

test('the online session reconnects without limit and reports submit failures as values', async () => {
  const seen = [];
  const failures = [new Error('nope'), Object.assign(new Error('too big'), { code: 'submit_batch_too_large', details: { id: 'k' } }), {}];
  const session = createOnlineCommandSession({
    actor: { userId: 'u', clientId: 'c' },
    projectId: 'p',
    createSession: (options) => {
      seen.push(options);
      return { submitCommands: async () => { if (failures.length > 0) throw failures.shift(); } };
    },
  });
  assert.deepEqual([seen[0].reconnect.maxAttempts, seen[0].reconnect.initialDelayMs, seen[0].handshakeTimeoutMs], [Infinity, 200, 5000]);
  const results = [];
  for (let i = 0; i < 4; i += 1) results.push(await session.submitCommand({ id: `k${i}` }));
  assert.deepEqual(results, [
    { valid: false, error: { code: 'submit_failed', message: 'nope' } },
    { valid: false, error: { code: 'submit_batch_too_large', message: 'too big', details: { id: 'k' } } },
    { valid: false, error: { code: 'submit_failed', message: 'Failed to submit commands' } },
    { valid: true, commandId: 'k3' },
  ]);
});
