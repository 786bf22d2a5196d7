import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { createNoopPersistence } from './noopPersistence.js';
import { applyScopedUpdates, checkScopedUpdates, engineGlobalFromLoad, mergeViewedRegistry, recordFields } from './persistedRecord.js';

describe('scoped updates', () => {
  const errors = [
    [{}, 'applyScopedDataUpdates requires an updates array.'],
    [[null], 'Malformed applyScopedDataUpdates.updates[0] entry.'],
    [[{ path: 4 }], 'Malformed applyScopedDataUpdates path at updates[0].'],
    [[{ path: 'variables.a', scope: 'context', op: 'set' }], 'Unsupported applyScopedDataUpdates scope "context" at updates[0].'],
    [[{ path: 'variables.', scope: 'device', op: 'set' }], 'Malformed applyScopedDataUpdates path "variables." at updates[0].'],
    [[{ path: 'variables.__proto__', scope: 'device', op: 'set' }], 'Malformed applyScopedDataUpdates path "variables.__proto__" at updates[0].'],
    [[{ path: 'variables.a', scope: 'device', op: 'add' }], 'Unsupported applyScopedDataUpdates operation "add" at updates[0].'],
    [[{ path: 'viewedRegistry', scope: 'device', op: 'markViewed' }], 'Unsupported applyScopedDataUpdates scope "device" at updates[0].'],
    [[{ path: 'settings', scope: 'account', op: 'set' }], 'Unsupported applyScopedDataUpdates path "settings" at updates[0].'],
  ];
  for (const [updates, message] of errors) {
    test(`refused: ${message}`, () => assert.throws(() => checkScopedUpdates(updates), { message }));
  }

  test('variable updates set one id and keep the others; an absent list is empty', () => {
    const fields = recordFields({ globalDeviceVariables: { a: 1, b: 2 } });
    const updates = checkScopedUpdates([{ scope: 'device', path: 'variables.b', op: 'set', value: 5 }, { scope: 'account', path: 'variables.c', op: 'set', value: 'x' }]);
    const next = applyScopedUpdates(fields, updates);
    assert.deepEqual([next.globalDeviceVariables, next.globalAccountVariables], [{ a: 1, b: 5 }, { c: 'x' }]);
    assert.deepEqual(checkScopedUpdates(undefined), []);
  });
});

describe('viewed registry merge', () => {
  test('sections move towards read whole; resources are added once; malformed entries are dropped', () => {
    const stored = { sections: [{ sectionId: 'a', lastLineId: 'a1' }, { sectionId: 'b' }, { sectionId: '' }, 'c'], resources: ['r1'] };
    const merged = mergeViewedRegistry(stored, {
      sections: [{ sectionId: 'a' }, { sectionId: 'b', lineId: 'b9' }, { sectionId: 'd', lineId: 'd1' }, 'c', 42],
      resources: [{ resourceId: 'r1' }, { resourceId: 'r2' }, {}],
    });
    assert.deepEqual(merged, {
      sections: [{ sectionId: 'a' }, { sectionId: 'b' }, { sectionId: 'c' }, { sectionId: 'd', lastLineId: 'd1' }, { sectionId: '42' }],
      resources: [{ resourceId: 'r1' }, { resourceId: 'r2' }],
    });
  });

  test('a stored record with fields of the wrong kind reads as empty fields', () => {
    assert.deepEqual(recordFields({ saveSlots: [], globalRuntime: 'x', globalDeviceVariables: { a: 1 } }), {
      saveSlots: {}, globalDeviceVariables: { a: 1 }, globalAccountVariables: {}, globalRuntime: {}, accountViewedRegistry: {},
    });
    assert.deepEqual(recordFields('garbage').saveSlots, {});
  });
});

test('the no-op adapter loads empty fields and stores nothing', async () => {
  const adapter = createNoopPersistence();
  await adapter.saveSlots({ 1: {} });
  assert.equal(adapter.namespace, '');
  assert.deepEqual(await adapter.load(), { saveSlots: {}, globalDeviceVariables: {}, globalAccountVariables: {}, globalRuntime: {} });
});

test('a damaged stored record still starts the engine: bad settings and registry entries are left out', (t) => {
  const warn = t.mock.method(console, 'warn', () => undefined);
  const global = engineGlobalFromLoad({
    saveSlots: { 1: { formatVersion: 1 } },
    globalDeviceVariables: { coins: 1 },
    globalAccountVariables: { coins: 2, badge: 'x' },
    globalRuntime: { soundVolume: '80', musicVolume: 30, unknown: 1 },
    accountViewedRegistry: { sections: [{ lastLineId: 'x' }, { sectionId: 'a', lastLineId: 7 }], resources: [null, 'r'] },
  });
  assert.deepEqual(global, {
    saveSlots: { 1: { formatVersion: 1 } },
    variables: { coins: 2, badge: 'x' },
    runtime: { musicVolume: 30 },
    accountViewedRegistry: { sections: [{ sectionId: 'a' }], resources: [{ resourceId: 'r' }] },
  });
  assert.equal(warn.mock.callCount(), 2);
  assert.deepEqual(engineGlobalFromLoad(undefined).accountViewedRegistry, { sections: [], resources: [] });
});
