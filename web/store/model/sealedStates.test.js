import test from 'node:test';
import assert from 'node:assert/strict';
import { applyCommands, checkCommands } from '../events/commandPipeline.js';
import { cmd, sealedStart } from '../fixtures/commandRunner.js';
import { createStoryFixture } from '../fixtures/storyFixture.js';
import { isSealedState } from './sealedStates.js';
import { validateChangedState, validateRepositoryState } from './stateCheck.js';
import { shallowCopy } from './values.js';

const line = (lineId) => ({ lineId, data: { actions: { dialogue: { content: [{ text: lineId }] } } } });

test('a chained batch that fails after changing copies leaves its sealed start as it was', () => {
  const start = sealedStart(createStoryFixture());
  const result = applyCommands({
    state: start,
    commands: [
      cmd('line.create', { sectionId: 'secA', lines: [line('n1')], position: 'first' }),
      cmd('section.create', { sceneId: 'scene2', sectionId: 'secN', data: { name: 'N' } }),
      cmd('scene.update', { sceneId: 'scene1', data: { name: 'Renamed' } }),
      cmd('line.update_actions', { lineId: 'l1', data: { dialogue: { characterId: 'x' } } }),
      cmd('line.create', { sectionId: 'secN', lines: [line('l4')] }),
    ],
  });
  assert.equal(result.error.details.commandIndex, 4);
  assert.equal(result.error.message, 'payload.lines.lineId must not already exist');
  assert.deepEqual(start, createStoryFixture());
  const next = applyCommands({ state: start, commands: [cmd('line.delete', { lineIds: ['l1'] })] });
  assert.deepEqual(next.state.scenes.items.scene1.sections.items.secA.lines.tree, [{ id: 'l2' }, { id: 'l3' }]);
  assert.equal(next.state.scenes.items.scene2, start.scenes.items.scene2, 'an untouched scene is shared');
});

test('a result is sealed throughout, while the caller\'s state is neither frozen nor shared', () => {
  const input = createStoryFixture();
  const { state } = applyCommands({ state: input, commands: [cmd('line.create', { sectionId: 'secB', lines: [line('n1')] })] });
  const secB = state.scenes.items.scene1.sections.items.secB;
  assert.equal(isSealedState(state), true);
  for (const part of [state, state.scenes.items, secB.lines.items, secB.lines.items.n1.actions.dialogue.content[0], state.images.tree[0]]) {
    assert.equal(Object.isFrozen(part), true);
  }
  assert.throws(() => { secB.lines.items.n1.actions = {}; }, TypeError);
  assert.equal(Object.isFrozen(input.scenes), false);
  input.scenes.items.scene1.name = 'Changed by the caller';
  assert.equal(state.scenes.items.scene1.name, 'Opening');
});

test('a check gives the answer and failure of applying, and leaves its start able to take the next batch', () => {
  const start = applyCommands({ state: createStoryFixture(), commands: [cmd('line.create', { sectionId: 'secA', lines: [line('n1')] })] }).state;
  const batches = [
    [cmd('line.create', { sectionId: 'secB', lines: [line('n2')] }), cmd('line.move', { lineId: 'n1', toSectionId: 'secB' })],
    [cmd('line.update_actions', { lineId: 'n1', data: { dialogue: { characterId: 'x' } } }), cmd('line.create', { sectionId: 'secA', lines: [line('l2')] })],
    [cmd('section.delete', { sectionIds: ['secA'] }), cmd('line.update_actions', { lineId: 'n1', data: {} })],
    'not a list',
    [],
  ];
  for (const commands of batches) {
    const applied = applyCommands({ state: start, commands });
    assert.deepEqual(checkCommands({ state: start, commands }), applied.valid ? { valid: true } : applied, JSON.stringify(commands));
  }
  assert.equal(Object.isFrozen(start.scenes.items.scene1.sections.items.secA.lines.items), true);
  const next = applyCommands({ state: start, commands: [cmd('line.delete', { lineIds: ['n1', 'l3'] })] });
  assert.deepEqual(next.state.scenes.items.scene1.sections.items.secA.lines.tree, [{ id: 'l1' }, { id: 'l2' }]);
});

// Builds a state from `base` that differs in one place: the objects along `path` are copied
// and `change` edits the last one; everything else stays shared with the base.
function changed(base, path, change) {
  const root = shallowCopy(base);
  let parent = root;
  for (const key of path) {
    parent[key] = shallowCopy(parent[key]);
    parent = parent[key];
  }
  change(parent);
  return root;
}

const SEC_A = ['scenes', 'items', 'scene1', 'sections', 'items', 'secA', 'lines', 'items'];

const withoutNode = (tree, id) => tree.filter((node) => node.id !== id)
  .map((node) => (node.children ? { ...node, children: withoutNode(node.children, id) } : node));

// Removes an item from a collection the way a delete does: from the items and from the tree.
const removal = (id) => (collection) => {
  collection.items = { ...collection.items };
  delete collection.items[id];
  collection.tree = withoutNode(collection.tree, id);
};

const addition = (item, node) => (collection) => {
  collection.items = { ...collection.items, [node.id]: item };
  collection.tree = [...collection.tree, node];
};

test('the closing check of a batch agrees with the whole-state check', async (t) => {
  const base = sealedStart(createStoryFixture());
  const cases = [
    ['a new line in a shared scene', SEC_A.slice(0, -1), true, addition({ id: 'n1', actions: {} }, { id: 'n1' })],
    ['a changed line with a key lines do not have', SEC_A, false, (items) => { items.l1 = { ...items.l1, speaker: 'x' }; }],
    ['a line whose actions are not an object', SEC_A, false, (items) => { items.l2 = { id: 'l2', actions: [] }; }],
    ['a line missing from its tree', SEC_A, false, (items) => { items.n1 = { id: 'n1', actions: {} }; }],
    ['a sealed section put under another key', ['scenes', 'items', 'scene2', 'sections'], false,
      addition(base.scenes.items.scene2.sections.items.secC, { id: 'secX', children: [] })],
    ['a section deleted with its lines', ['scenes', 'items', 'scene1', 'sections'], true, removal('secB1')],
    ['the initial scene deleted', ['scenes'], false, removal('scene1')],
    ['a project without a resolution width', ['project', 'resolution'], false, (resolution) => { delete resolution.width; }],
    ['a file deleted that an image uses', ['files'], false, removal('thumbFile')],
    ['a file deleted that nothing uses', ['files'], true, removal('loose')],
    ['a tag deleted that an image uses', ['tags', 'images'], false, removal('tagA')],
    ['a font deleted that a text style uses', ['fonts'], false, removal('font1')],
    ['a renamed font', ['fonts', 'items'], true, (items) => { items.font1 = { ...items.font1, name: 'Sans' }; }],
  ];
  for (const [name, path, valid, change] of cases) {
    await t.test(name, () => {
      const state = changed(base, path, change);
      assert.equal(validateRepositoryState(state).valid, valid);
      assert.equal(validateChangedState(state, base).valid, valid);
    });
  }
});

// A sealed part is told by being non-extensible, so nothing a caller passes may enter a state by
// reference: payload objects the caller made non-extensible (not frozen) must come out as frozen copies.
function preventExtensionsThroughout(value) {
  if (value === null || typeof value !== 'object') return value;
  Object.values(value).forEach(preventExtensionsThroughout);
  return Object.preventExtensions(value);
}

function assertFrozenThroughout(value) {
  if (value === null || typeof value !== 'object') return;
  assert.equal(Object.isFrozen(value), true);
  Object.values(value).forEach(assertFrozenThroughout);
}

test('payloads the caller made non-extensible end up in the result as frozen copies', async (t) => {
  const batches = [
    ['lines created and updated', [
      cmd('line.create', { sectionId: 'secA', lines: [line('n1'), line('n2')] }),
      cmd('line.update_actions', { lineId: 'l1', data: { dialogue: { characterId: 'x', content: [{ text: 'y' }] } } }),
    ]],
    ['a scene, a section and a line moved into it', [
      cmd('scene.create', { sceneId: 's3', data: { name: 'S', position: { x: 3, y: 4 } } }),
      cmd('section.create', { sceneId: 'scene1', sectionId: 'secN', data: { name: 'N' } }),
      cmd('line.move', { lineId: 'l2', toSectionId: 'secN', position: 'last' }),
    ]],
    ['resources and tags', [
      cmd('tag.create', { scopeKey: 'images', tagId: 'tagN', data: { type: 'tag', name: 'Dusk' } }),
      cmd('image.create', { imageId: 'imgN', data: { type: 'image', name: 'I', fileId: 'imgFile', tagIds: ['tagN'] } }),
      cmd('color.update', { colorId: 'color1', data: { hex: '#445566' } }),
    ]],
  ];
  for (const [name, commands] of batches) {
    await t.test(name, () => {
      const plain = applyCommands({ state: sealedStart(createStoryFixture()), commands });
      assert.equal(plain.valid, true, JSON.stringify(plain.error));
      const locked = applyCommands({ state: sealedStart(createStoryFixture()), commands: preventExtensionsThroughout(structuredClone(commands)) });
      assert.deepEqual(locked, plain);
      assertFrozenThroughout(locked.state);
    });
  }
});

// Line commands reach collections that are still sealed, ones an earlier command of the batch copied, and
// ones the batch made: from a sealed start each batch gives the plain start's result byte for byte, frozen
// throughout, and leaves its start as it was.
test('line commands on sealed, copied and new collections in one batch', () => {
  const cases = [
    ['a sealed collection', [cmd('line.create', { sectionId: 'secA', lines: [line('n1')], position: 'first' })]],
    ['a collection copied by an earlier command', [
      cmd('line.update_actions', { lineId: 'l1', data: { dialogue: { characterId: 'x' } } }),
      cmd('line.create', { sectionId: 'secA', lines: [line('n1'), line('n2')] }),
      cmd('line.update_actions', { lineId: 'n1', data: { dialogue: { characterId: 'y' } } }),
      cmd('line.delete', { lineIds: ['l2'] }),
      cmd('line.move', { lineId: 'n2', toSectionId: 'secB1', position: 'first' }),
      cmd('line.create', { sectionId: 'secB1', lines: [line('n3')] }),
    ]],
    ['a collection the batch made', [
      cmd('section.create', { sceneId: 'scene2', sectionId: 'secN', data: { name: 'N' } }),
      cmd('line.create', { sectionId: 'secN', lines: [line('n1')] }),
      cmd('line.create', { sectionId: 'secN', lines: [line('n2')], position: 'first' }),
      cmd('line.move', { lineId: 'l4', toSectionId: 'secN', position: 'last' }),
      cmd('line.delete', { lineIds: ['n1'] }),
    ]],
  ];
  for (const [name, commands] of cases) {
    const plain = applyCommands({ state: createStoryFixture(), commands });
    assert.equal(plain.valid, true, name);
    const start = sealedStart(createStoryFixture());
    const { state } = applyCommands({ state: start, commands });
    assert.equal(JSON.stringify(state), JSON.stringify(plain.state), name);
    assert.deepEqual(start, createStoryFixture(), name);
    const frozen = (value) => value === null || typeof value !== 'object' || (Object.isFrozen(value) && Object.values(value).every(frozen));
    assert.equal(frozen(state), true, name);
  }
});
