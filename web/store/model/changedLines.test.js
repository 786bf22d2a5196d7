// A batch copies a section's lines collection and then checks and freezes only the lines its commands
// name; these cases hold that shortcut to the whole-state check and to the states it leaves behind.
import test from 'node:test';
import assert from 'node:assert/strict';
import v8 from 'node:v8';
import vm from 'node:vm';
import { setImmediate } from 'node:timers/promises';
import { applyCommands } from '../events/commandPipeline.js';
import { cmd, sealedStart } from '../fixtures/commandRunner.js';
import { createStoryFixture } from '../fixtures/storyFixture.js';
import { claimCommandTargets } from './copyOnWrite.js';
import { validateChangedState, validateRepositoryState } from './stateCheck.js';

const line = (lineId) => ({ lineId, data: { actions: { dialogue: { content: [{ text: lineId }] } } } });
const secA = (state) => state.scenes.items.scene1.sections.items.secA.lines;
const entry = (id) => ({ id });

// Each case claims the targets of one command on a sealed start, then changes the copied lines of secA
// (l1, l2, l3) at the lines that command names, rightly or wrongly.
const CASES = [
  ['a new line appended', 'line.create', { sectionId: 'secA', lines: [line('n1')] }, true, (lines) => {
    lines.items.n1 = { id: 'n1', actions: {} };
    lines.tree.push(entry('n1'));
  }],
  ['a new line in the middle', 'line.create', { sectionId: 'secA', lines: [line('n1')] }, true, (lines) => {
    lines.items.n1 = { id: 'n1', actions: {} };
    lines.tree.splice(1, 0, entry('n1'));
  }],
  ['a new line without its entry', 'line.create', { sectionId: 'secA', lines: [line('n1')] }, false, (lines) => {
    lines.items.n1 = { id: 'n1', actions: {} };
  }],
  ['an entry without its line', 'line.create', { sectionId: 'secA', lines: [line('n1')] }, false, (lines) => {
    lines.tree.push(entry('n1'));
  }],
  ['a new line entered twice', 'line.create', { sectionId: 'secA', lines: [line('n1')] }, false, (lines) => {
    lines.items.n1 = { id: 'n1', actions: {} };
    lines.tree.push(entry('n1'), entry('n1'));
  }],
  ['a new line with children', 'line.create', { sectionId: 'secA', lines: [line('n1')] }, false, (lines) => {
    lines.items.n1 = { id: 'n1', actions: {} };
    lines.tree.push({ id: 'n1', children: [] });
  }],
  ['a new line under another id', 'line.create', { sectionId: 'secA', lines: [line('n1')] }, false, (lines) => {
    lines.items.n1 = { id: 'n2', actions: {} };
    lines.tree.push(entry('n1'));
  }],
  ['a new line entered twice, once as an old entry', 'line.create', { sectionId: 'secA', lines: [line('l2')] }, false, (lines) => {
    lines.tree.push(lines.tree[1]);
  }],
  ['a changed line', 'line.update_actions', { lineId: 'l2', data: {} }, true, (lines) => {
    lines.items.l2 = { id: 'l2', actions: { note: 'x' } };
  }],
  ['a changed line with a key lines do not have', 'line.update_actions', { lineId: 'l2', data: {} }, false, (lines) => {
    lines.items.l2 = { id: 'l2', actions: {}, speaker: 'x' };
  }],
  ['a changed line removed from its items only', 'line.update_actions', { lineId: 'l2', data: {} }, false, (lines) => {
    delete lines.items.l2;
  }],
  ['a deleted line', 'line.delete', { lineIds: ['l2'] }, true, (lines) => {
    delete lines.items.l2;
    lines.tree.splice(1, 1);
  }],
  ['a deleted line left in the tree', 'line.delete', { lineIds: ['l2'] }, false, (lines) => {
    delete lines.items.l2;
  }],
  ['a deleted line left in the items', 'line.delete', { lineIds: ['l2'] }, false, (lines) => {
    lines.tree.splice(1, 1);
  }],
  ['a line moved to the end', 'line.move', { lineId: 'l1', toSectionId: 'secA', position: 'last' }, true, (lines) => {
    lines.tree.push(lines.tree.shift());
  }],
];

test('the closing check of copied lines agrees with the whole-state check', async (t) => {
  const base = sealedStart(createStoryFixture());
  for (const [name, type, payload, valid, change] of CASES) {
    await t.test(name, () => {
      const state = claimCommandTargets(base, type, payload);
      change(secA(state));
      assert.equal(validateRepositoryState(state).valid, valid);
      assert.equal(validateChangedState(state, base).valid, valid);
      assert.deepEqual(base, sealedStart(createStoryFixture()), 'the sealed base is untouched');
    });
  }
});

// Every part of a state must be frozen for it to be shared safely.
function assertFrozenThroughout(value) {
  if (value === null || typeof value !== 'object') return;
  assert.equal(Object.isFrozen(value), true);
  for (const key of Object.keys(value)) assertFrozenThroughout(value[key]);
}

const BATCHES = [
  [cmd('line.create', { sectionId: 'secA', lines: [line('n1'), line('n2')], position: 'first' })],
  [cmd('line.update_actions', { lineId: 'l2', data: { dialogue: { characterId: 'x' } } }), cmd('line.delete', { lineIds: ['l3'] })],
  [cmd('line.move', { lineId: 'n1', toSectionId: 'secB1', position: 'last' }), cmd('line.create', { sectionId: 'secA', lines: [line('n3')], index: 1 })],
  [cmd('line.move', { lineId: 'l5', toSectionId: 'secA', position: 'after', positionTargetId: 'l2' })],
  [cmd('section.delete', { sectionIds: ['secB'] }), cmd('line.create', { sectionId: 'secC', lines: [line('n4')] })],
];

test('states left behind by a chain of batches stay as they were, frozen, and equal a plain replay', () => {
  let state = sealedStart(createStoryFixture());
  const kept = [];
  for (const commands of BATCHES) {
    kept.push([state, JSON.stringify(state)]);
    const result = applyCommands({ state, commands });
    assert.equal(result.valid, true, JSON.stringify(result.error));
    assert.equal(validateRepositoryState(result.state).valid, true);
    state = result.state;
  }
  for (const [old, text] of kept) assert.equal(JSON.stringify(old), text);
  assertFrozenThroughout(state);
  assert.deepEqual(state, applyCommands({ state: createStoryFixture(), commands: BATCHES.flat() }).state);
});

test('a refused batch leaves its sealed start as it was and frozen, and the start stays usable', async (t) => {
  const refused = [
    ['a line created twice', [cmd('line.create', { sectionId: 'secA', lines: [line('n1')] }), cmd('line.create', { sectionId: 'secC', lines: [line('n1')] })]],
    ['an update after a delete of its line', [cmd('line.delete', { lineIds: ['l1', 'l4'] }), cmd('line.update_actions', { lineId: 'l1', data: {} })]],
    ['a move to a missing section', [cmd('line.update_actions', { lineId: 'l2', data: { note: 1 } }), cmd('line.move', { lineId: 'l2', toSectionId: 'nope' })]],
  ];
  const start = sealedStart(createStoryFixture());
  const text = JSON.stringify(start);
  for (const [name, commands] of refused) {
    await t.test(name, () => {
      assert.equal(applyCommands({ state: start, commands }).valid, false);
      assert.equal(JSON.stringify(start), text);
      assertFrozenThroughout(start);
      const next = applyCommands({ state: start, commands: commands.slice(0, 1) });
      assert.equal(next.valid, true, JSON.stringify(next.error));
    });
  }
});

test('a batch result does not keep the state it was made from alive', async () => {
  v8.setFlagsFromString('--expose-gc');
  const gc = vm.runInNewContext('gc');
  let state = sealedStart(createStoryFixture());
  const first = new WeakRef(state);
  for (const commands of BATCHES) state = applyCommands({ state, commands }).state;
  await setImmediate();
  gc();
  assert.equal(first.deref(), undefined);
  assert.equal(secA(state).tree.length, 5);
});
