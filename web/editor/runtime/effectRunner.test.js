import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { coalesceEffects, createEffectRunner } from './effectRunner.js';
import { createManualTicker, createTestPlayer } from './story.fixture.js';

/** A runner around a stand-in engine that records what the runner asks of it. */
function createRunner({ persistence, handleUnhandledEffect, handlePersistenceError } = {}) {
  const calls = [];
  let renderCount = 0;
  const engine = {
    prepareRenderState: () => ({ id: `render-${(renderCount += 1)}` }),
    commitRenderState: (renderState) => calls.push(`commit ${renderState.id}`),
    handleInternalAction: (name) => calls.push(name),
    handleLineActions: () => calls.push('lineActions'),
    getNamespace: () => 'ns',
  };
  const ticker = createManualTicker();
  const runner = createEffectRunner({
    getEngine: () => engine,
    velmoraGraphics: { render: (renderState) => calls.push(`render ${renderState.id}`) },
    ticker,
    persistence,
    handleUnhandledEffect,
    handlePersistenceError,
  });
  return { runner, calls, ticker };
}

const names = (effects) => effects.map((effect) => effect.name);
const effect = (name, payload) => (payload === undefined ? { name } : { name, payload });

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
  test('a batch with an effect without a name fails before any effect runs', () => {
    const { runner, calls } = createRunner();
    assert.throws(() => runner([effect('render'), effect('')]), { message: 'Pending effect is missing a valid name.' });
    assert.throws(() => runner([effect('render'), effect('unknown')]), { message: 'Unhandled pending effect "unknown".' });
    assert.deepEqual(calls, []);
  });

  test('unknown effects go to handleUnhandledEffect in order', () => {
    const seen = [];
    const { runner, calls } = createRunner({ handleUnhandledEffect: (unknown) => seen.push(unknown.name) });
    runner([effect('first'), effect('render'), effect('second')]);
    assert.deepEqual(seen, ['first', 'second']);
    assert.deepEqual(calls, ['render render-1', 'commit render-1']);
  });

  test('handleLineActions renders once when the line actions rendered nothing', () => {
    const { runner, calls } = createRunner();
    runner([effect('handleLineActions')]);
    assert.deepEqual(calls, ['lineActions', 'render render-1', 'commit render-1']);
  });

  test('the engine puts a failed batch back into its pending list', () => {
    const player = createTestPlayer();
    assert.throws(() => player.engine.handleActions({ appendPendingEffect: { name: 'bogus' } }), { message: 'Unhandled pending effect "bogus".' });
    assert.deepEqual(names(player.engine.selectPendingEffects()), ['bogus']);
  });
});

describe('timers', () => {
  const timerCases = [
    ['startAutoNextTimer', { delay: 300 }, [299, 1], 1],
    ['nextLineConfigTimer', undefined, [999, 1, 5000], 1],
    ['startSkipNextTimer', undefined, [79, 1, 80, 80], 3],
  ];
  for (const [name, payload, frames, advances] of timerCases) {
    test(`${name} advances ${advances} time(s) on frames ${frames}`, () => {
      const { runner, calls, ticker } = createRunner();
      runner([effect(name, payload)]);
      const counts = frames.map((deltaMS) => {
        ticker.tick(deltaMS);
        return calls.filter((call) => call === 'nextLineFromSystem').length;
      });
      assert.equal(counts.at(-1), advances);
      assert.equal(counts[0], 0, 'nothing before the delay is reached');
    });
  }

  test('a cleared timer stops, and a stopped ticker stops it too', () => {
    const { runner, calls, ticker } = createRunner();
    runner([effect('startSkipNextTimer')]);
    ticker.tick(80);
    runner([effect('clearSkipNextTimer')]);
    ticker.tick(80, 10);
    assert.equal(calls.filter((call) => call === 'nextLineFromSystem').length, 1);
    assert.equal(ticker.size(), 0);
  });
});

describe('persistence writes', () => {
  /** An adapter whose writes finish in an order the test chooses. */
  function createSlowAdapter() {
    const log = [];
    const pending = [];
    const slow = (method) => (value) => new Promise((resolve, reject) => {
      log.push(`start ${method}`);
      pending.push({ finish: () => { log.push(`end ${method}`); resolve(); }, fail: reject, value });
    });
    return { log, pending, saveSlots: slow('saveSlots'), saveGlobalRuntime: slow('saveGlobalRuntime'), applyScopedDataUpdates: slow('applyScopedDataUpdates') };
  }
  const settle = () => new Promise((resolve) => setImmediate(resolve));

  test('writes run one after another in the order queued, even when batches overlap', async () => {
    const adapter = createSlowAdapter();
    const { runner } = createRunner({ persistence: adapter });
    runner([effect('saveSlots', { saveSlots: { 1: {} } }), effect('applyScopedDataUpdates', { updates: [] })]);
    runner([effect('saveGlobalRuntime', { globalRuntime: { muteAll: true } })]);
    await settle();
    assert.deepEqual(adapter.log, ['start saveSlots']);
    for (let i = 0; i < 3; i += 1) {
      adapter.pending[i].finish();
      await settle();
    }
    assert.deepEqual(adapter.log, [
      'start saveSlots', 'end saveSlots', 'start applyScopedDataUpdates', 'end applyScopedDataUpdates',
      'start saveGlobalRuntime', 'end saveGlobalRuntime',
    ]);
    assert.deepEqual(adapter.pending[2].value, { muteAll: true });
  });

  test('a failed write is reported and the next one still runs', async () => {
    const adapter = createSlowAdapter();
    const errors = [];
    const { runner } = createRunner({ persistence: adapter, handlePersistenceError: (error) => errors.push(error.message) });
    runner([effect('saveSlots', { saveSlots: {} }), effect('saveGlobalRuntime', { globalRuntime: {} })]);
    await settle();
    adapter.pending[0].fail(new Error('disk full'));
    await settle();
    adapter.pending[1].finish();
    await settle();
    assert.deepEqual(errors, ['disk full']);
    assert.deepEqual(adapter.log, ['start saveSlots', 'start saveGlobalRuntime', 'end saveGlobalRuntime']);
  });

  test('an adapter without applyScopedDataUpdates fails that write only', async () => {
    const errors = [];
    const { runner } = createRunner({ persistence: { saveSlots: async () => undefined }, handlePersistenceError: (error) => errors.push(error.message) });
    runner([effect('applyScopedDataUpdates', { updates: [] })]);
    await settle();
    assert.deepEqual(errors, ['VelmoraEngine persistence adapter must implement applyScopedDataUpdates.']);
  });
});
