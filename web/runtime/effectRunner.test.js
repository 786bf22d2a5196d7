import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { coalesceEffects } from './effectRunner.js';
import { createPlainStoryProjectData, createTestPlayer } from './story.fixture.js';

const names = (effects) => effects.map((effect) => effect.name);
const effect = (name, payload) => (payload === undefined ? { name } : { name, payload });
const queue = (player, ...effects) => effects.forEach((queued) => player.engine.handleAction('appendPendingEffect', queued));
const settle = () => new Promise((resolve) => setImmediate(resolve));

describe('coalescing', () => {
  const cases = [
    [['render', 'saveSlots', 'render'], ['saveSlots', 'render']],
    [['applyScopedDataUpdates', 'render', 'applyScopedDataUpdates'], ['applyScopedDataUpdates', 'render', 'applyScopedDataUpdates']],
    [['startAutoNextTimer', 'clearAutoNextTimer', 'startAutoNextTimer'], ['clearAutoNextTimer', 'startAutoNextTimer']],
    [['custom', 'custom', 'render'], ['custom', 'custom', 'render']],
  ];
  for (const [batch, survivors] of cases) {
    test(`[${batch}] keeps [${survivors}]`, () => {
      assert.deepEqual(names(coalesceEffects(batch.map((name) => effect(name)))), survivors);
    });
  }

  test('the last occurrence keeps its payload', () => {
    const kept = coalesceEffects([effect('startAutoNextTimer', { delay: 1 }), effect('startAutoNextTimer', { delay: 2 })]);
    assert.deepEqual(kept, [effect('startAutoNextTimer', { delay: 2 })]);
  });
});

describe('running a batch', () => {
  test('a batch with an invalid or unknown effect fails before any effect runs, is reported once and dropped', (t) => {
    const warn = t.mock.method(console, 'warn', () => undefined);
    const player = createTestPlayer();
    const rendered = player.renders.length;
    for (const [bad, message] of [[effect(''), 'Pending effect is missing a valid name.'], [effect('bogus'), 'Unhandled pending effect "bogus".']]) {
      assert.throws(() => player.engine.handleActions({ pushOverlay: { resourceId: 'menu' }, appendPendingEffect: bad }), { message });
      assert.deepEqual(names(player.engine.selectPendingEffects()), []);
    }
    assert.equal(warn.mock.callCount(), 2);
    assert.equal(player.renders.length, rendered + 2, 'only the overlays rendered, before the bad effects were queued');
  });

  test('a line action that fails stops only its line: later actions neither repeat its earlier actions nor fail', (t) => {
    const warn = t.mock.method(console, 'warn', () => undefined);
    const projectData = createPlainStoryProjectData(3);
    projectData.story.scenes['chapter-1'].sections.intro.lines[1].actions = {
      updateVariable: { id: 'step', operations: [{ variableId: 'score', op: 'increment' }] },
      conditional: { branches: [{ actions: { updateVariable: { id: 'bad', operations: [{ variableId: 'locked', op: 'set', value: 1 }] } } }] },
    };
    const player = createTestPlayer({ projectData });
    player.complete();
    assert.throws(() => player.engine.handleActions({ nextLine: {} }), { message: 'Cannot update readonly variable: locked' });
    assert.equal(warn.mock.callCount(), 1);
    for (const unrelated of [{ hideDialogueUI: {} }, { showDialogueUI: {} }, { updateVariable: { id: 'tap', operations: [{ variableId: 'coins', op: 'increment' }] } }]) {
      player.engine.handleActions(unrelated);
      assert.equal(player.variables().score, 1);
    }
    player.complete();
    player.engine.handleActions({ nextLine: {} });
    assert.equal(player.lineId(), 'p2');
    assert.equal(warn.mock.callCount(), 1);
  });

  test('unknown effects go to handleUnhandledEffect in order, among the known ones', () => {
    const seen = [];
    const player = createTestPlayer({ runnerOptions: { handleUnhandledEffect: (unknown) => seen.push(unknown.name) } });
    player.engine.handleActions({ appendPendingEffect: effect('first'), hideDialogueUI: {} });
    assert.deepEqual(seen, ['first']);
    assert.equal(player.engine.selectDialogueUIHidden(), true);
  });

  test('handleLineActions renders once, also when the line actions render themselves', () => {
    const projectData = createPlainStoryProjectData(2);
    projectData.story.scenes['chapter-1'].sections.intro.lines[1].actions = { pushOverlay: { resourceId: 'menu' } };
    const player = createTestPlayer({ projectData });
    assert.equal(player.renders.length, 1, 'the first line has no engine actions: one render');
    player.complete();
    const before = player.renders.length;
    player.engine.handleActions({ nextLine: {} });
    assert.equal(player.renders.length, before + 1);
    assert.deepEqual(player.renders.map((renderState) => renderState.id), player.renders.map((_, i) => `render-${i + 1}`));
  });
});

describe('timers driven by frames', () => {
  const timerCases = [
    ['startAutoNextTimer', { delay: 300 }, [299, 1, 1000], ['p0', 'p1', 'p1']],
    ['nextLineConfigTimer', undefined, [999, 1, 5000], ['p0', 'p1', 'p1']],
    ['startSkipNextTimer', undefined, [79, 1, 80, 80], ['p0', 'p1', 'p2', 'p3']],
  ];
  for (const [name, payload, frames, lines] of timerCases) {
    test(`${name} on frames of ${frames} ms`, () => {
      const player = createTestPlayer({ projectData: createPlainStoryProjectData() });
      queue(player, effect(name, payload));
      const seen = frames.map((deltaMS) => {
        player.ticker.tick(deltaMS);
        return player.lineId();
      });
      assert.deepEqual(seen, lines);
    });
  }

  test('a cleared timer stops, and nothing advances while no frames arrive', () => {
    const player = createTestPlayer({ projectData: createPlainStoryProjectData() });
    queue(player, effect('startSkipNextTimer'));
    player.ticker.tick(80);
    queue(player, effect('clearSkipNextTimer'));
    player.ticker.tick(80, 10);
    assert.equal(player.lineId(), 'p1');
    assert.equal(player.ticker.size(), 0);
  });
});

describe('persistence writes', () => {
  /** An adapter whose writes finish when the test says so. */
  function createSlowAdapter() {
    const log = [];
    const pending = [];
    const slow = (method) => (value) => new Promise((resolve, reject) => {
      log.push(`start ${method}`);
      pending.push({ finish: () => { log.push(`end ${method}`); resolve(); }, fail: reject, value });
    });
    const methods = ['saveSlots', 'saveGlobalRuntime', 'applyScopedDataUpdates'];
    return { log, pending, ...Object.fromEntries(methods.map((method) => [method, slow(method)])) };
  }

  test('writes run one after another in the order queued, even when actions overlap them', async () => {
    const persistence = createSlowAdapter();
    const player = createTestPlayer({ persistence });
    player.engine.handleActions({ saveSlot: { slotId: 1 }, updateVariable: { id: 'pay', operations: [{ variableId: 'coins', op: 'set', value: 1 }] } });
    player.engine.handleActions({ setMuteAll: { value: true } });
    await settle();
    assert.deepEqual(persistence.log, ['start saveSlots']);
    for (let i = 0; i < 3; i += 1) {
      persistence.pending[i].finish();
      await settle();
    }
    assert.deepEqual(persistence.log, [
      'start saveSlots', 'end saveSlots', 'start applyScopedDataUpdates', 'end applyScopedDataUpdates',
      'start saveGlobalRuntime', 'end saveGlobalRuntime',
    ]);
    assert.equal(persistence.pending[2].value.muteAll, true);
  });

  test('a failed write is reported and the next one still runs', async () => {
    const persistence = createSlowAdapter();
    const errors = [];
    const player = createTestPlayer({ persistence, runnerOptions: { handlePersistenceError: (error) => errors.push(error.message) } });
    player.engine.handleActions({ saveSlot: { slotId: 1 }, setMuteAll: { value: true } });
    await settle();
    persistence.pending[0].fail(new Error('disk full'));
    await settle();
    persistence.pending[1].finish();
    await settle();
    assert.deepEqual(errors, ['disk full']);
    assert.deepEqual(persistence.log, ['start saveSlots', 'start saveGlobalRuntime', 'end saveGlobalRuntime']);
  });

  test('an adapter without applyScopedDataUpdates fails that write only', async () => {
    const errors = [];
    const persistence = { saveGlobalRuntime: async () => undefined };
    const player = createTestPlayer({ persistence, runnerOptions: { handlePersistenceError: (error) => errors.push(error.message) } });
    player.engine.handleActions({ updateVariable: { id: 'pay', operations: [{ variableId: 'coins', op: 'set', value: 1 }] }, setMuteAll: { value: true } });
    await settle();
    assert.deepEqual(errors, ['VelmoraEngine persistence adapter must implement applyScopedDataUpdates.']);
  });
});
