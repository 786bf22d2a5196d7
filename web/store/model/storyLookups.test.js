import test from 'node:test';
import assert from 'node:assert/strict';
import { applyCommands } from '../events/commandPipeline.js';
import { cmd, sealedStart } from '../fixtures/commandRunner.js';
import { createStoryFixture } from '../fixtures/storyFixture.js';
import { findLine, findSection } from './storyLookups.js';
import { createEmptyRepositoryState } from './projectState.js';
import { deepCopy } from './values.js';

const IDS = { sections: ['secA', 'secB', 'secB1', 'secC', 'secD', 'nope'], lines: ['l1', 'l2', 'l3', 'l4', 'l5', 'n1', 'n2', 'nope'] };

// Where each id sits, as found by searching a plain copy (which has no index).
function places(state) {
  const plain = deepCopy(state);
  return {
    sections: IDS.sections.map((id) => findSection(plain, id)?.scene.id ?? null),
    lines: IDS.lines.map((id) => findLine(plain, id)?.section.id ?? null),
  };
}

function indexedPlaces(state) {
  return {
    sections: IDS.sections.map((id) => findSection(state, id)?.scene.id ?? null),
    lines: IDS.lines.map((id) => findLine(state, id)?.section.id ?? null),
  };
}

function applied(state, commands) {
  const result = applyCommands({ state, commands });
  assert.equal(result.valid, true, JSON.stringify(result.error));
  return result.state;
}

const newLine = (lineId) => ({ lineId, data: { actions: {} } });

// Batches whose commands look up what earlier commands of the same batch created, moved or deleted.
const BATCHES = [
  ['create then update and move in one batch', [
    cmd('section.create', { sceneId: 'scene2', sectionId: 'secD', data: { name: 'D' } }),
    cmd('line.create', { sectionId: 'secD', lines: [newLine('n1'), newLine('n2')] }),
    cmd('line.update_actions', { lineId: 'n1', data: { dialogue: { characterId: 'x' } } }),
    cmd('line.move', { lineId: 'n2', toSectionId: 'secC', position: 'last' }),
    cmd('line.move', { lineId: 'l4', toSectionId: 'secD', position: 'first' }),
  ]],
  ['moves within a scene and deletes', [
    cmd('line.move', { lineId: 'l1', toSectionId: 'secB', position: 'last' }),
    cmd('line.delete', { lineIds: ['l2'] }),
    cmd('section.delete', { sectionIds: ['secB1'] }),
    cmd('line.create', { sectionId: 'secB', lines: [newLine('n1')] }),
  ]],
  ['a deleted line created again elsewhere', [
    cmd('line.delete', { lineIds: ['l4'] }),
    cmd('line.create', { sectionId: 'secA', lines: [newLine('l4')] }),
  ]],
  ['lines moved away and back', [
    cmd('line.move', { lineId: 'l1', toSectionId: 'secB', position: 'last' }),
    cmd('line.move', { lineId: 'l1', toSectionId: 'secA', position: 'last' }),
    cmd('line.create', { sectionId: 'secA', lines: [newLine('n1')] }),
    cmd('line.move', { lineId: 'n1', toSectionId: 'secB', position: 'last' }),
    cmd('line.move', { lineId: 'n1', toSectionId: 'secA', position: 'first' }),
  ]],
  ['a new section and its lines deleted in the batch that made them', [
    cmd('section.create', { sceneId: 'scene2', sectionId: 'secD', data: { name: 'D' } }),
    cmd('line.create', { sectionId: 'secD', lines: [newLine('n1')] }),
    cmd('line.move', { lineId: 'l4', toSectionId: 'secD', position: 'first' }),
    cmd('section.delete', { sectionIds: ['secD'] }),
  ]],
  ['a deleted section created again in another scene', [
    cmd('section.delete', { sectionIds: ['secC'] }),
    cmd('section.create', { sceneId: 'scene1', sectionId: 'secC', data: { name: 'C' } }),
    cmd('line.create', { sectionId: 'secC', lines: [newLine('l4')] }),
  ]],
];

test('look-ups in a chain of batches agree with a search of the whole state, old states included', () => {
  for (const [name, commands] of BATCHES) {
    const start = sealedStart(createStoryFixture());
    const expectedStart = places(start);
    assert.deepEqual(indexedPlaces(start), expectedStart, name);
    const next = applied(start, commands);
    assert.deepEqual(indexedPlaces(next), places(next), name);
    assert.deepEqual(indexedPlaces(start), expectedStart, `${name}: the starting state after the batch`);
    const later = applied(next, [cmd('line.create', { sectionId: 'secA', lines: [newLine('z1')] })]);
    assert.deepEqual(indexedPlaces(next), places(next), `${name}: the state after a later batch`);
    assert.equal(findLine(later, 'z1')?.section.id, 'secA', name);
  }
});

test('a batch that fails on a line its own earlier command deleted leaves the state usable', () => {
  const start = sealedStart(createStoryFixture());
  const result = applyCommands({ state: start, commands: [
    cmd('line.delete', { lineIds: ['l3'] }),
    cmd('line.update_actions', { lineId: 'l3', data: {} }),
  ] });
  assert.equal(result.valid, false);
  assert.equal(result.error.details.lineId, 'l3');
  assert.equal(findLine(start, 'l3')?.section.id, 'secA');
});

test('a batch that starts with a new project looks up the new project', () => {
  const start = sealedStart(createStoryFixture());
  const fresh = createStoryFixture();
  fresh.scenes.items.scene2.sections.items.secC.lines = { items: {}, tree: [] };
  const next = applied(start, [cmd('project.create', { state: fresh }), cmd('line.create', { sectionId: 'secC', lines: [newLine('n1')] })]);
  assert.equal(findLine(next, 'l4'), undefined);
  assert.equal(findLine(next, 'n1')?.section.id, 'secC');
  assert.equal(findLine(next, 'l1')?.section.id, 'secA');
  const later = applied(next, [cmd('line.create', { sectionId: 'secA', lines: [newLine('n2')] }), cmd('line.delete', { lineIds: ['n1'] })]);
  assert.deepEqual(indexedPlaces(later), places(later));
  assert.deepEqual(indexedPlaces(next), places(next));
});

test('a batch on a project without sections or lines hands on places that agree with a search', () => {
  const build = [
    cmd('scene.create', { sceneId: 'scene1', data: { name: 'One' } }),
    cmd('section.create', { sceneId: 'scene1', sectionId: 'secA', data: { name: 'A' } }),
    cmd('section.create', { sceneId: 'scene1', sectionId: 'secB', data: { name: 'B' } }),
    cmd('line.create', { sectionId: 'secA', lines: [newLine('l1'), newLine('l2')] }),
  ];
  const cases = [
    ['lines created only', []],
    ['a line moved away and back', [
      cmd('line.move', { lineId: 'l1', toSectionId: 'secB', position: 'last' }),
      cmd('line.move', { lineId: 'l1', toSectionId: 'secA', position: 'last' }),
    ]],
    ['a section deleted and made again', [
      cmd('section.delete', { sectionIds: ['secB'] }),
      cmd('section.create', { sceneId: 'scene1', sectionId: 'secB', data: { name: 'B' } }),
      cmd('line.move', { lineId: 'l2', toSectionId: 'secB', position: 'last' }),
    ]],
  ];
  for (const [name, commands] of cases) {
    const next = applied(sealedStart(createEmptyRepositoryState()), [...build, ...commands]);
    assert.deepEqual(indexedPlaces(next), places(next), name);
    const later = applied(next, [cmd('line.move', { lineId: 'l1', toSectionId: 'secB', position: 'first' })]);
    assert.deepEqual(indexedPlaces(later), places(later), `${name}: a later batch`);
  }
});
