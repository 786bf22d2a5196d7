import test from 'node:test';
import assert from 'node:assert/strict';
import { checkedPragmas } from './clientSchema.js';

test('only known journal and synchronous modes reach the PRAGMA text', () => {
  assert.deepEqual(checkedPragmas({ journalMode: 'wal', synchronous: 'full', busyTimeoutMs: 15000 }), { journalMode: 'WAL', synchronous: 'FULL', busyTimeoutMs: 15000 });
  assert.throws(() => checkedPragmas({ journalMode: 'WAL; DROP TABLE local_drafts' }), { message: 'journalMode must be one of DELETE, TRUNCATE, PERSIST, MEMORY, WAL, OFF' });
  assert.throws(() => checkedPragmas({ synchronous: 2 }), { message: 'synchronous must be one of OFF, NORMAL, FULL, EXTRA' });
  assert.equal(checkedPragmas({ busyTimeoutMs: '1; PRAGMA x' }).busyTimeoutMs, undefined);
});
