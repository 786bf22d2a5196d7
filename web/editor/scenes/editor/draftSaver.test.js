import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { createDraftSaver, SAVE_FAILED_MESSAGE } from './draftSaver.js';
import { saveDelay } from './saveTiming.js';

// A manual clock: timers fire in order as time is advanced.
function createClock() {
  let time = 0;
  let nextId = 1;
  const pending = new Map();
  return {
    now: () => time,
    timers: {
      setTimeout: (fn, delay) => {
        pending.set(nextId, { fn, at: time + delay });
        return nextId++;
      },
      clearTimeout: (id) => pending.delete(id),
    },
    async advance(ms) {
      const end = time + ms;
      for (;;) {
        const due = [...pending.entries()].filter(([, t]) => t.at <= end).sort((a, b) => a[1].at - b[1].at)[0];
        if (!due) break;
        pending.delete(due[0]);
        time = due[1].at;
        due[1].fn();
        for (let i = 0; i < 5; i += 1) await Promise.resolve();
      }
      time = end;
    },
  };
}

function setUp({ fail = () => false } = {}) {
  const clock = createClock();
  const saves = [];
  const alerts = [];
  const saver = createDraftSaver({
    now: clock.now,
    timers: clock.timers,
    alert: (message) => alerts.push(message),
    save: async ({ lines }) => {
      saves.push({ at: clock.now(), lines });
      return fail(saves.length) ? { valid: false, error: { message: 'disk full' } } : { revision: saves.length };
    },
  });
  saver.takeSection({ sceneId: 's', sectionId: 'a', lines: [{ id: 'l1' }], revision: 0 });
  return { clock, saves, alerts, saver };
}

const typed = (n) => [{ id: 'l1', text: String(n) }];

describe('save delay', () => {
  const cases = [
    ['text debounce', { reason: 'text', now: 0, lastSaveStartedAt: null, pendingSince: 0 }, 2000],
    ['text capped by the maximum wait', { reason: 'text', now: 9000, lastSaveStartedAt: null, pendingSince: 0 }, 1000],
    ['text held by the minimum interval', { reason: 'text', now: 10100, lastSaveStartedAt: 10000, pendingSince: 10100 }, 4900],
    ['structure debounce', { reason: 'structure', now: 0, lastSaveStartedAt: null, pendingSince: 0 }, 900],
    ['structure after a recent save', { reason: 'structure', now: 500, lastSaveStartedAt: 0, pendingSince: 500 }, 900],
    ['structure past its maximum wait', { reason: 'structure', now: 5000, lastSaveStartedAt: 4800, pendingSince: 1000 }, 800],
  ];
  for (const [name, input, expected] of cases) test(name, () => assert.equal(saveDelay(input), expected));
});

describe('draft saver', () => {
  test('typing every 100 ms for 12 s saves at 10 s, then no sooner than 5 s later', async () => {
    const { clock, saves, saver } = setUp();
    for (let t = 0; t < 12000; t += 100) {
      saver.edit(typed(t), 'text');
      await clock.advance(100);
    }
    assert.deepEqual(saves.map((save) => save.at), [10000]);
    await clock.advance(5000);
    assert.deepEqual(saves.map((save) => save.at), [10000, 15000]);
    assert.equal(saver.getDraft().dirty, false);
  });

  test('a structure change saves after 900 ms', async () => {
    const { clock, saves, saver } = setUp();
    saver.edit([{ id: 'l1' }, { id: 'l2' }], 'structure');
    await clock.advance(1000);
    assert.deepEqual(saves.map((save) => save.at), [900]);
  });

  test('lines changed during a save stay dirty and are saved again', async () => {
    const clock = createClock();
    const saves = [];
    let release;
    const saver = createDraftSaver({
      now: clock.now, timers: clock.timers, alert: () => {},
      save: ({ lines }) => { saves.push(lines); return new Promise((resolve) => { release = resolve; }); },
    });
    saver.takeSection({ sceneId: 's', sectionId: 'a', lines: [], revision: 0 });
    saver.edit(typed(1), 'structure');
    const first = saver.flush({ force: true });
    await new Promise(setImmediate);
    saver.edit(typed(2), 'structure');
    release({ revision: 1 });
    await first;
    assert.equal(saver.getDraft().dirty, true);
    await clock.advance(1000);
    await new Promise(setImmediate);
    release({ revision: 2 });
    assert.deepEqual(saves, [typed(1), typed(2)]);
  });

  test('a forced save writes at once; a clean draft writes nothing; a dirty draft of the same section survives a refresh', async () => {
    const { saves, saver } = setUp();
    await saver.flush({ force: true });
    assert.equal(saves.length, 0);
    saver.edit(typed(1), 'text');
    saver.takeSection({ sceneId: 's', sectionId: 'a', lines: [{ id: 'l1' }], revision: 5 });
    assert.deepEqual(saver.getDraft().lines, typed(1));
    await saver.flush({ force: true });
    assert.deepEqual(saves.map((save) => save.lines), [typed(1)]);
  });

  test('a failed save alerts once and is retried on the structure schedule until it succeeds', async () => {
    const { clock, saves, alerts, saver } = setUp({ fail: (n) => n <= 2 });
    saver.edit(typed(1), 'text');
    await assert.rejects(saver.flush({ force: true }), /disk full/);
    await clock.advance(1000);
    assert.equal(saves.length, 2);
    await clock.advance(1000);
    assert.equal(saves.length, 3);
    assert.deepEqual(alerts, [SAVE_FAILED_MESSAGE]);
    assert.equal(saver.getDraft().dirty, false);
  });
});
