import test from 'node:test';
import assert from 'node:assert/strict';
import {
  applyCommandDefinition, applyCommands, applyCommandsToRepositoryState, validateCommandAgainstState, validateCommandPayload,
} from './commandPipeline.js';
import { COMMAND_DEFINITIONS } from './commandDefinitions.js';
import { cmd, commandRunner } from '../fixtures/commandRunner.js';
import { createStoryFixture } from '../fixtures/storyFixture.js';
import { createEmptyRepositoryState } from '../model/projectState.js';

const { run, applied } = commandRunner(createStoryFixture);

function failure(...commands) {
  const result = run(...commands);
  assert.equal(result.valid, false, 'the batch should fail');
  return result.error;
}

const lineIdsOf = (state, sceneId, sectionId) => state.scenes.items[sceneId].sections.items[sectionId].lines.tree.map((node) => node.id);

test('refused payloads and states, by message', async (t) => {
  const cases = [
    ['an unknown type', cmd('scene.rename', {}), 'payload', "unknown command type 'scene.rename'"],
    ['a missing type', cmd('', {}), 'payload', 'type must be a non-empty string'],
    ['a list payload', cmd('scene.update', []), 'payload', 'payload must be an object'],
    ['a disallowed key before a missing one', cmd('scene.update', { sceneId: 'a', extra: 1 }), 'payload', 'payload.extra is not allowed'],
    ['a missing data', cmd('scene.update', { sceneId: 'a' }), 'payload', 'payload.data is required'],
    ['an empty update', cmd('scene.update', { sceneId: 'scene1', data: {} }), 'payload', 'payload.data must include at least one updatable field'],
    ['a disallowed data key', cmd('scene.create', { sceneId: 'n', data: { name: 'N', color: 'red' } }), 'payload', 'payload.data.color is not allowed'],
    ['a scene type', cmd('scene.create', { sceneId: 'n', data: { name: 'N', type: 'act' } }), 'payload', "payload.data.type must be 'scene' or 'folder'"],
    ['a blank parent', cmd('scene.create', { sceneId: 'n', parentId: '', data: { name: 'N' } }), 'payload', 'payload.parentId must be a non-empty string when provided'],
    ['a scene as parent', cmd('scene.create', { sceneId: 'n', parentId: 'scene2', data: { name: 'N' } }), 'precondition', 'payload.parentId must reference a folder scene'],
    ['an unknown parent', cmd('scene.create', { sceneId: 'n', parentId: 'nope', data: { name: 'N' } }), 'precondition', 'payload.parentId must reference an existing scene'],
    ['an existing scene id', cmd('scene.create', { sceneId: 'scene2', data: { name: 'N' } }), 'precondition', 'payload.sceneId must not already exist'],
    ['a target under another parent', cmd('scene.create', { sceneId: 'n', data: { name: 'N' }, position: 'before', positionTargetId: 'scene1' }),
      'precondition', 'payload.positionTargetId must reference a sibling under payload.parentId'],
    ['a folder moved into itself', cmd('scene.move', { sceneId: 'folder1', parentId: 'folder1' }), 'precondition', 'payload.parentId must not target the moved scene or its descendants'],
    ['a scene placed next to itself', cmd('scene.move', { sceneId: 'scene2', position: 'after', positionTargetId: 'scene2' }),
      'precondition', 'payload.positionTargetId must not reference the moved scene'],
    ['a folder as initial scene', cmd('story.update', { data: { initialSceneId: 'folder1' } }), 'precondition', 'payload.data.initialSceneId must reference a non-folder scene'],
    ['a section id used in another scene', cmd('section.create', { sceneId: 'scene2', sectionId: 'secA', data: { name: 'X' } }),
      'precondition', 'payload.sectionId must not already exist'],
    ['a section in a folder', cmd('section.create', { sceneId: 'folder1', sectionId: 'n', data: { name: 'X' } }), 'precondition', 'payload.sceneId must reference a non-folder scene'],
    ['a section parent in another scene', cmd('section.move', { sectionId: 'secA', parentId: 'secC' }), 'precondition', 'payload.parentId must reference a section in the same scene'],
    ['a section below itself', cmd('section.move', { sectionId: 'secB', parentId: 'secB1' }), 'precondition', 'payload.parentId must not target the moved section or its descendants'],
    ['unknown sections', cmd('section.delete', { sectionIds: ['secA', 'gone'] }), 'precondition', 'payload.sectionIds must reference existing sections'],
    ['a line id twice in one payload', cmd('line.create', { sectionId: 'secB', lines: [{ lineId: 'n', data: {} }, { lineId: 'n', data: {} }] }),
      'payload', 'payload.lines[1].lineId must be unique'],
    ['a line id used elsewhere', cmd('line.create', { sectionId: 'secB', lines: [{ lineId: 'l4', data: {} }] }), 'precondition', 'payload.lines.lineId must not already exist'],
    ['line actions that are not an object', cmd('line.create', { sectionId: 'secB', lines: [{ lineId: 'n', data: { actions: [] } }] }),
      'payload', 'payload.lines[0].data.actions must be an object'],
    ['a target line of another section', cmd('line.create', { sectionId: 'secB', lines: [{ lineId: 'n', data: {} }], position: 'after', positionTargetId: 'l1' }),
      'precondition', 'payload.positionTargetId must reference a line in the target section'],
    ['replace with preserve', cmd('line.update_actions', { lineId: 'l1', data: { dialogue: {} }, replace: true, preserve: ['dialogue.content'] }),
      'payload', 'payload.preserve is only supported when payload.replace is not true'],
    ['an unknown preserve path', cmd('line.update_actions', { lineId: 'l1', data: {}, preserve: ['dialogue.speaker'] }),
      'payload', 'payload.preserve[0] must be one of: dialogue.content'],
    ['preserving without a dialogue', cmd('line.update_actions', { lineId: 'l1', data: {}, preserve: ['dialogue.content'] }),
      'payload', 'payload.data.dialogue must be an object when preserving dialogue.content'],
    ['a move into another scene', cmd('line.move', { lineId: 'l1', toSectionId: 'secC' }), 'precondition', 'payload.toSectionId must reference a section in the same scene'],
    ['a move next to itself', cmd('line.move', { lineId: 'l1', toSectionId: 'secA', position: 'after', positionTargetId: 'l1' }),
      'precondition', 'payload.positionTargetId must not reference the moved line'],
  ];
  for (const [name, command, kind, message] of cases) {
    await t.test(name, () => {
      const error = failure(command);
      assert.equal(error.kind, kind);
      assert.equal(error.message, message);
      assert.equal(error.details.commandIndex, 0);
    });
  }
});

// Line entries are first tested without building message paths; every entry that test passes over must
// still get the message of the rule it breaks, the first one in rule order.
test('line entries of a create, refused by the rule they break', async (t) => {
  const good = { lineId: 'n', data: {} };
  const cases = [
    ['a list entry', [[]], 'payload.lines[0] must be an object'],
    ['a null entry', [good, null], 'payload.lines[1] must be an object'],
    ['an extra key before a missing one', [{ lineId: 'n', more: 1 }], 'payload.lines[0].more is not allowed'],
    ['a missing id', [{ data: {} }], 'payload.lines[0].lineId is required'],
    ['an inherited id', [Object.assign(Object.create({ lineId: 'n' }), { data: {} })], 'payload.lines[0].lineId is required'],
    ['a missing data', [{ lineId: 'n' }], 'payload.lines[0].data is required'],
    ['a blank id', [{ lineId: ' ', data: {} }], 'payload.lines[0].lineId must be a non-empty string'],
    ['a number id', [{ lineId: 7, data: {} }], 'payload.lines[0].lineId must be a non-empty string'],
    ['a repeated id before bad data', [good, { lineId: 'n', data: [] }], 'payload.lines[1].lineId must be unique'],
    ['a list data', [{ lineId: 'n', data: [] }], 'payload.lines[0].data must be an object'],
    ['a null data', [{ lineId: 'n', data: null }], 'payload.lines[0].data must be an object'],
    ['a data key other than actions', [{ lineId: 'n', data: { actions: {}, speaker: 'x' } }], 'payload.lines[0].data.speaker is not allowed'],
    ['a "__proto__" data key', [{ lineId: 'n', data: JSON.parse('{"__proto__": {}}') }], 'payload.lines[0].data.__proto__ is not allowed'],
    ['null actions', [{ lineId: 'n', data: { actions: null } }], 'payload.lines[0].data.actions must be an object'],
    ['text actions', [{ lineId: 'm', data: {} }, { lineId: 'n', data: { actions: 'say' } }], 'payload.lines[1].data.actions must be an object'],
  ];
  for (const [name, lines, message] of cases) {
    await t.test(name, () => {
      const error = failure(cmd('line.create', { sectionId: 'secB', lines }));
      assert.equal(error.kind, 'payload');
      assert.equal(error.message, message);
    });
  }
  await t.test('plain entries are taken', () => {
    const lines = [{ lineId: 'n1', data: {} }, { lineId: 'n2', data: { actions: { dialogue: { content: [{ text: 'Hi' }] } } } }];
    const state = applied(cmd('line.create', { sectionId: 'secB', lines }));
    assert.deepEqual(state.scenes.items.scene1.sections.items.secB.lines.items.n2.actions, lines[1].data.actions);
  });
});

test('a batch applies all or nothing', async (t) => {
  const batch = (lineId) => [
    cmd('scene.create', { sceneId: 'n1', data: { name: 'New' } }),
    cmd('section.create', { sceneId: 'n1', sectionId: 'ns', data: { name: 'S' } }),
    cmd('line.create', { sectionId: 'ns', lines: [{ lineId, data: {} }] }),
  ];
  for (const [name, lineId, check] of [
    ['a failure at the third command names it', 'l1', (result) => {
      assert.equal(result.valid, false);
      assert.equal(result.error.message, 'payload.lines.lineId must not already exist');
      assert.deepEqual(result.error.details, { lineId: 'l1', commandIndex: 2, commandType: 'line.create' });
    }],
    ['later commands see earlier ones', 'n1l', (result) => {
      assert.equal(result.valid, true);
      assert.deepEqual(lineIdsOf(result.state, 'n1', 'ns'), ['n1l']);
    }],
  ]) {
    await t.test(`${name} and the input state stays as it was`, () => {
      const state = createStoryFixture();
      const before = structuredClone(state);
      check(applyCommands({ state, commands: batch(lineId) }));
      assert.deepEqual(state, before);
    });
  }
  await t.test('a broken state fails before any command runs', () => {
    const state = createStoryFixture();
    state.colors.items.color1.hex = 'red';
    const result = applyCommands({ state, commands: [] });
    assert.equal(result.error.kind, 'state');
    assert.equal(result.error.message, 'state.colors.items.color1.hex must be a #RRGGBB string');
  });
});

test('scenes', async (t) => {
  await t.test('a scene is created at the end of the top level with empty sections; a folder has none', () => {
    const state = applied(
      cmd('scene.create', { sceneId: 'n1', data: { name: 'New' } }),
      cmd('scene.create', { sceneId: 'f2', data: { name: 'Dir', type: 'folder', position: { x: 5 } } }),
    );
    assert.deepEqual(state.scenes.tree.map((node) => node.id), ['folder1', 'scene2', 'n1', 'f2']);
    assert.deepEqual(state.scenes.items.n1, { id: 'n1', type: 'scene', name: 'New', sections: { items: {}, tree: [] } });
    assert.deepEqual(state.scenes.items.f2, { id: 'f2', type: 'folder', name: 'Dir', position: { x: 5 } });
  });
  await t.test('a partial position keeps the other coordinate', () => {
    const state = applied(cmd('scene.update', { sceneId: 'scene1', data: { position: { x: 10 } } }));
    assert.deepEqual(state.scenes.items.scene1.position, { x: 10, y: 2 });
  });
  await t.test('deleting a folder deletes its scenes and moves the initial scene', () => {
    const state = applied(cmd('scene.delete', { sceneIds: ['folder1'] }));
    assert.deepEqual(Object.keys(state.scenes.items), ['scene2']);
    assert.equal(state.story.initialSceneId, 'scene2');
  });
  await t.test('deleting the initial scene picks the first remaining scene in tree order', () => {
    const state = applied(
      cmd('scene.create', { sceneId: 'n1', parentId: 'folder1', data: { name: 'Inner' }, position: 'last' }),
      cmd('scene.delete', { sceneIds: ['scene1'] }),
    );
    assert.equal(state.story.initialSceneId, 'n1');
  });
  await t.test('deleting every scene leaves no initial scene', () => {
    const state = applied(cmd('scene.delete', { sceneIds: ['scene2', 'folder1'] }));
    assert.equal(state.story.initialSceneId, null);
    assert.deepEqual(state.scenes, { items: {}, tree: [] });
  });
  await t.test('a scene moves into a folder before a sibling', () => {
    const state = applied(cmd('scene.move', { sceneId: 'scene2', parentId: 'folder1', position: 'before', positionTargetId: 'scene1' }));
    assert.deepEqual(state.scenes.tree, [{ id: 'folder1', children: [{ id: 'scene2', children: [] }, { id: 'scene1', children: [] }] }]);
  });
});

test('sections', async (t) => {
  await t.test('deleting a section takes its child sections and their lines', () => {
    const state = applied(cmd('section.delete', { sectionIds: ['secB'] }));
    const { sections } = state.scenes.items.scene1;
    assert.deepEqual(Object.keys(sections.items), ['secA']);
    assert.deepEqual(sections.tree, [{ id: 'secA', children: [] }]);
  });
  await t.test('a section is renamed and moved under another section of its scene', () => {
    const state = applied(
      cmd('section.update', { sectionId: 'secA', data: { name: 'Intro' } }),
      cmd('section.move', { sectionId: 'secA', parentId: 'secB', index: 0 }),
    );
    const { sections } = state.scenes.items.scene1;
    assert.equal(sections.items.secA.name, 'Intro');
    assert.deepEqual(sections.tree, [{ id: 'secB', children: [{ id: 'secA', children: [] }, { id: 'secB1', children: [] }] }]);
  });
});

test('lines', async (t) => {
  const newLines = (...ids) => ids.map((lineId) => ({ lineId, data: { actions: { dialogue: { content: [{ text: lineId }] } } } }));
  await t.test('three lines created at index 4 land at 4, 5 and 6', () => {
    const state = applied(
      cmd('line.create', { sectionId: 'secA', lines: newLines('l6', 'l7', 'l8'), position: 'last' }),
      cmd('line.create', { sectionId: 'secA', lines: newLines('a', 'b', 'c'), index: 4 }),
    );
    assert.deepEqual(lineIdsOf(state, 'scene1', 'secA'), ['l1', 'l2', 'l3', 'l6', 'a', 'b', 'c', 'l7', 'l8']);
  });
  await t.test('lines created after a target follow it in order', () => {
    const state = applied(cmd('line.create', { sectionId: 'secA', lines: newLines('a', 'b', 'c'), position: 'after', positionTargetId: 'l1' }));
    assert.deepEqual(lineIdsOf(state, 'scene1', 'secA'), ['l1', 'a', 'b', 'c', 'l2', 'l3']);
    assert.deepEqual(state.scenes.items.scene1.sections.items.secA.lines.items.b, { id: 'b', actions: { dialogue: { content: [{ text: 'b' }] } } });
  });
  await t.test('a line without actions gets an empty actions object', () => {
    const state = applied(cmd('line.create', { sectionId: 'secB', lines: [{ lineId: 'n', data: {} }] }));
    assert.deepEqual(state.scenes.items.scene1.sections.items.secB.lines, { items: { n: { id: 'n', actions: {} } }, tree: [{ id: 'n' }] });
  });
  await t.test('moves within a section and across sections of one scene', () => {
    const state = applied(
      cmd('line.move', { lineId: 'l1', toSectionId: 'secA', index: 1 }),
      cmd('line.move', { lineId: 'l3', toSectionId: 'secB1', position: 'first' }),
    );
    assert.deepEqual(lineIdsOf(state, 'scene1', 'secA'), ['l2', 'l1']);
    assert.deepEqual(lineIdsOf(state, 'scene1', 'secB1'), ['l3', 'l5']);
    assert.equal(Object.hasOwn(state.scenes.items.scene1.sections.items.secA.lines.items, 'l3'), false);
  });
  await t.test('update_actions merges one level deep and can keep the dialogue text', () => {
    const state = applied(
      cmd('line.update_actions', { lineId: 'l1', data: { bgm: { id: 'song' } } }),
      cmd('line.update_actions', { lineId: 'l1', data: { dialogue: { characterId: 'c' } }, preserve: ['dialogue.content'] }),
      cmd('line.update_actions', { lineId: 'l2', data: { dialogue: { characterId: 'd' } } }),
      cmd('line.update_actions', { lineId: 'l3', data: { sfx: {} }, replace: true }),
    );
    const { items } = state.scenes.items.scene1.sections.items.secA.lines;
    assert.deepEqual(items.l1.actions, { dialogue: { characterId: 'c', content: [{ text: 'text l1' }] }, bgm: { id: 'song' } });
    assert.deepEqual(items.l2.actions, { dialogue: { characterId: 'd' } });
    assert.deepEqual(items.l3.actions, { sfx: {} });
  });
  await t.test('deleting lines of two scenes', () => {
    const state = applied(cmd('line.delete', { lineIds: ['l2', 'l4'] }));
    assert.deepEqual(lineIdsOf(state, 'scene1', 'secA'), ['l1', 'l3']);
    assert.deepEqual(lineIdsOf(state, 'scene2', 'secC'), []);
  });
});

test('project.create replaces the state and checks the one it carries', () => {
  const empty = createEmptyRepositoryState();
  const result = applyCommands({ state: empty, commands: [cmd('project.create', { state: createStoryFixture() })] });
  assert.deepEqual(result.state, createStoryFixture());
  const broken = createStoryFixture();
  broken.images.items.img2.fileId = 'fileFolder';
  assert.deepEqual(validateCommandPayload({ type: 'project.create', payload: { state: broken } }).error, {
    kind: 'payload', code: 'payload_validation_failed',
    message: 'state.images.items.img2.fileId must reference an existing non-folder file',
    details: { field: 'fileId', fileId: 'fileFolder' },
  });
});

test('single command checks', () => {
  assert.deepEqual(validateCommandAgainstState({ state: createStoryFixture(), command: null }).error.message, 'command must be an object');
  const ok = validateCommandAgainstState({ state: createStoryFixture(), command: cmd('story.update', { data: { initialSceneId: null } }) });
  assert.equal(ok.valid, true);
  assert.equal(ok.definition.type, 'story.update');
});

test('applyCommandsToRepositoryState', async (t) => {
  await t.test('success hands out a copy', () => {
    const commands = [cmd('scene.update', { sceneId: 'scene2', data: { name: 'Finale' } })];
    const result = applyCommandsToRepositoryState({ repositoryState: createStoryFixture(), commands });
    assert.equal(result.valid, true);
    assert.deepEqual(result.creatorModelCommands, commands);
    assert.notEqual(result.creatorModelCommands[0], commands[0]);
    assert.deepEqual(result.repositoryState, result.nextCreatorModelState);
    assert.notEqual(result.repositoryState, result.nextCreatorModelState);
    assert.equal(result.repositoryState.scenes.items.scene2.name, 'Finale');
  });
  await t.test('failures', () => {
    assert.deepEqual(applyCommandsToRepositoryState({ repositoryState: createStoryFixture(), commands: 'x' }),
      { valid: false, error: { code: 'validation_failed', message: 'commands must be an array' } });
    assert.deepEqual(applyCommandsToRepositoryState({ repositoryState: createStoryFixture(), commands: [1] }),
      { valid: false, error: { code: 'validation_failed', message: 'command must be an object' } });
    const result = applyCommandsToRepositoryState({ repositoryState: createStoryFixture(), commands: [cmd('scene.delete', { sceneIds: ['zz'] })] });
    assert.equal(result.error.code, 'precondition_validation_failed');
    assert.equal(result.error.kind, 'precondition');
    assert.deepEqual(result.error.details, { sceneId: 'zz', commandIndex: 0, commandType: 'scene.delete' });
    assert.equal(result.error.creatorModelError.message, 'payload.sceneIds must reference existing scenes');
  });
  await t.test('a check alone answers as applying does, and keeps no state', () => {
    const batches = ['x', [1], [cmd('scene.delete', { sceneIds: ['zz'] })],
      [cmd('scene.update', { sceneId: 'scene2', data: { name: 'Finale' } }), cmd('scene.update', { sceneId: 'scene9', data: { name: 'No' } })]];
    for (const commands of batches) {
      const applied = applyCommandsToRepositoryState({ repositoryState: createStoryFixture(), commands });
      assert.deepEqual(applyCommandsToRepositoryState({ repositoryState: createStoryFixture(), commands, checkOnly: true }), applied);
    }
    const commands = [cmd('scene.update', { sceneId: 'scene2', data: { name: 'Finale' } })];
    assert.deepEqual(applyCommandsToRepositoryState({ repositoryState: createStoryFixture(), commands, checkOnly: true }), { valid: true });
  });
});

test('a move whose node is missing from its tree is an invariant failure', () => {
  const state = createStoryFixture();
  state.scenes.tree.pop();
  const result = applyCommandDefinition({ state, definition: COMMAND_DEFINITIONS['scene.move'], payload: { sceneId: 'scene2', index: 0 } });
  assert.deepEqual(result, {
    valid: false,
    error: { kind: 'invariant', code: 'invariant_validation_failed', message: 'scene move target missing from tree', details: { nodeId: 'scene2' } },
  });
});
