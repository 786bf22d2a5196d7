import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createTaskQueue } from './taskQueue.js';

test('tasks run one at a time in order; a failure reaches only its caller and the next task still runs', async () => {
  const enqueue = createTaskQueue();
  const events = [];
  const task = (name, fail) => async () => {
    events.push(`start ${name}`);
    await new Promise((resolve) => setTimeout(resolve, 5));
    events.push(`end ${name}`);
    if (fail) throw new Error(name);
    return name;
  };
  const results = await Promise.allSettled([enqueue(task('a')), enqueue(task('b', true)), enqueue(task('c'))]);
  assert.deepEqual(events, ['start a', 'end a', 'start b', 'end b', 'start c', 'end c']);
  assert.deepEqual(results.map((r) => r.value ?? r.reason.message), ['a', 'b', 'c']);
});
