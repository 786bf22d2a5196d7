// A chain of batches copies each collection of lines in the key order the batch before it left behind;
// these cases hold that order to the one the reducers give when they change one state in place.
import test from 'node:test';
import assert from 'node:assert/strict';
import { applyCommands } from '../events/commandPipeline.js';
import { COMMAND_DEFINITIONS } from '../events/commandDefinitions.js';
import { cmd, sealedStart } from '../fixtures/commandRunner.js';
import { createStoryFixture } from '../fixtures/storyFixture.js';
import { keysOf } from './keyOrder.js';
import { deepCopy } from './values.js';

const line = (lineId) => ({ lineId, data: { actions: { dialogue: { content: [{ text: lineId }] } } } });
const lines = (prefix, count) => Array.from({ length: count }, (_, i) => line(`${prefix}${i}`));
const update = (lineId) => cmd('line.update_actions', { lineId, data: { dialogue: { characterId: 'x' } } });

// Each batch starts from the result of the one before it.
const BATCHES = [
  ['many lines appended', [cmd('line.create', { sectionId: 'secA', lines: lines('n', 20) })]],
  ['an update and a line put first', [update('l2'), cmd('line.create', { sectionId: 'secA', lines: [line('f1')], position: 'first' })]],
  ['an update of a line made in the same batch', [cmd('line.create', { sectionId: 'secA', lines: [line('u1')], index: 3 }), update('u1'), update('n4')]],
  ['ids that are array indices', [cmd('line.create', { sectionId: 'secA', lines: [line('7'), line('3')] }), update('n5')]],
  ['a line after the indices', [cmd('line.create', { sectionId: 'secA', lines: [line('a1')] })]],
  ['a line deleted and made again', [cmd('line.delete', { lineIds: ['n6'] }), cmd('line.create', { sectionId: 'secA', lines: [line('n6')] })]],
  ['a line moved within its section', [cmd('line.move', { lineId: 'n1', toSectionId: 'secA', position: 'last' }), update('n2')]],
  ['a line moved away and back', [
    cmd('line.move', { lineId: 'n3', toSectionId: 'secB', position: 'last' }),
    cmd('line.move', { lineId: 'n3', toSectionId: 'secA', position: 'first' }),
  ]],
  ['a line named after the prototype key', [cmd('line.create', { sectionId: 'secA', lines: [line('__proto__')] }), update('n7')]],
  ['an update of that line', [update('__proto__'), cmd('line.create', { sectionId: 'secB', lines: lines('b', 18) })]],
  ['deletes only', [cmd('line.delete', { lineIds: ['n8', 'b3'] })]],
  ['updates after the deletes', [update('n9'), update('b4'), cmd('line.create', { sectionId: 'secB', lines: [line('b99')] })]],
];

function eachLinesCollection(state, visit) {
  for (const scene of Object.values(state.scenes.items)) {
    if (scene.type === 'folder') continue;
    for (const section of Object.values(scene.sections.items)) visit(section.id, section.lines);
  }
}

function replayInPlace(commands) {
  let state = deepCopy(createStoryFixture());
  for (const { type, payload } of commands) state = COMMAND_DEFINITIONS[type].reduce({ state, payload }) ?? state;
  return state;
}

test('chained batches keep the key order of every collection of lines as changing one state in place does', async (t) => {
  let state = sealedStart(createStoryFixture());
  const done = [];
  for (const [name, commands] of BATCHES) {
    await t.test(name, () => {
      const result = applyCommands({ state, commands });
      assert.equal(result.valid, true, JSON.stringify(result.error));
      state = result.state;
      done.push(...commands);
      eachLinesCollection(state, (sectionId, { items }) => assert.deepEqual(keysOf(items), Object.keys(items), sectionId));
      assert.equal(JSON.stringify(state), JSON.stringify(replayInPlace(done)));
    });
  }
});
