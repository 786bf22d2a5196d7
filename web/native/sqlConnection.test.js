import test from 'node:test';
import assert from 'node:assert/strict';
import { BUSY_RETRY_DELAYS_MS, isBusyError, isNoActiveTransactionError, withBusyRetry } from './sqlConnection.js';

const bridgeError = (code, text) => new Error(`error returned from database: (code: ${code}) ${text}`);

test('busy errors are told by SQLite result code, else by the known texts', () => {
  const cases = [
    [bridgeError(5, 'database is locked'), true],
    [bridgeError(517, 'database is locked'), true],
    [bridgeError(522, 'disk I/O error'), false],
    [bridgeError(1555, 'UNIQUE constraint failed: t.id'), false],
    [bridgeError(1, 'near "code: 5": syntax error'), false],
    ['database is locked', true],
    [new Error('SQLITE_BUSY: try again'), true],
    [{ code: 5 }, true],
    [{ code: 'SQLITE_BUSY' }, true],
    [new Error('pool timed out while waiting for an open connection'), false],
    [null, false],
  ];
  for (const [error, busy] of cases) assert.equal(isBusyError(error), busy, String(error?.message ?? error));
  assert.equal(isNoActiveTransactionError(bridgeError(1, 'cannot commit - no transaction is active')), true);
});

test('a call that stays busy is tried seven times, after waits of 80 to 1500 ms', async (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  let attempts = 0;
  const waits = [];
  const outcome = withBusyRetry(async () => {
    attempts += 1;
    throw bridgeError(5, 'database is locked');
  }, { onRetry: ({ attempt, delayMs, sawLock }) => waits.push({ attempt, delayMs, sawLock }) });
  const settled = outcome.catch((error) => error);
  for (const delay of BUSY_RETRY_DELAYS_MS) {
    await new Promise(setImmediate);
    t.mock.timers.tick(delay - 1);
    await new Promise(setImmediate);
    assert.equal(attempts, waits.length, 'no retry before its delay has passed');
    t.mock.timers.tick(1);
  }
  const error = await settled;
  assert.match(error.message, /database is locked/);
  assert.equal(attempts, 7);
  assert.deepEqual(waits.map((w) => w.delayMs), [80, 160, 320, 640, 1000, 1500]);
  assert.equal(waits.reduce((sum, w) => sum + w.delayMs, 0), 3700);
  assert.deepEqual(waits.map((w) => [w.attempt, w.sawLock]), [[1, false], [2, true], [3, true], [4, true], [5, true], [6, true]]);
});

test('other errors are thrown at once; recoverable ones give the recovery value', async () => {
  let attempts = 0;
  await assert.rejects(withBusyRetry(async () => {
    attempts += 1;
    throw bridgeError(19, 'constraint failed');
  }), /constraint failed/);
  assert.equal(attempts, 1);
  const recovered = await withBusyRetry(async () => { throw bridgeError(1, 'no transaction is active'); }, {
    shouldRecoverError: isNoActiveTransactionError,
    recoverValue: (error, { attempt }) => ({ attempt, text: error.message.length > 0 }),
  });
  assert.deepEqual(recovered, { attempt: 0, text: true });
  await assert.rejects(withBusyRetry(async () => { throw bridgeError(5, 'database is locked'); }, { retryDelaysMs: null }), /locked/);
});
