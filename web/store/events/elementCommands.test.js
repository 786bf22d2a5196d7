import test from 'node:test';
import assert from 'node:assert/strict';
import { applyCommands } from './commandPipeline.js';
import { cmd, commandRunner } from '../fixtures/commandRunner.js';
import { createStoryFixture } from '../fixtures/storyFixture.js';

const el = (id, type, extra = {}) => ({ id, type, name: id.toUpperCase(), ...extra });

// A layout with a vertical container b (children d, e) between a and c, a rect, a folder,
// a spritesheet element and two spritesheets.
function layoutFixture() {
  const elements = {
    items: Object.fromEntries([
      el('a', 'text'), el('b', 'container', { direction: 'vertical' }), el('c', 'rect'), el('d', 'text'), el('e', 'text'),
      el('f', 'folder'), el('anim', 'spritesheet-animation', { resourceId: 'sheet1', animationName: 'walk' }),
    ].map((element) => [element.id, element])),
    tree: [{ id: 'a' }, { id: 'b', children: [{ id: 'd' }, { id: 'e' }] }, { id: 'c' }, { id: 'f', children: [] }, { id: 'anim' }],
  };
  const sheet = (id, animations) => cmd('spritesheet.create', { spritesheetId: id, data: { type: 'spritesheet', name: id, fileId: 'imgFile', jsonData: {}, animations } });
  const result = applyCommands({
    state: createStoryFixture(),
    commands: [
      sheet('sheet1', { walk: { frames: [0, 1] } }),
      sheet('sheet2', { run: { frames: [2] } }),
      cmd('variable.create', { variableId: 'score', data: { type: 'variable', name: 'Score', variableType: 'number', scope: 'context', default: 0, value: 0 } }),
      cmd('layout.create', { layoutId: 'lay', data: { type: 'layout', name: 'Menu', layoutType: 'general', elements } }),
      cmd('control.create', { controlId: 'ctl', data: { type: 'control', name: 'Keys', elements: { items: { k: el('k', 'text') }, tree: [{ id: 'k' }] } } }),
    ],
  });
  assert.equal(result.valid, true, JSON.stringify(result.error));
  return result.state;
}

const BASE = layoutFixture();
const { run, applied } = commandRunner(() => BASE);

const treeIds = (tree) => tree.map((node) => (node.children?.length ? [node.id, treeIds(node.children)] : node.id));

test('refused element commands, by message', async (t) => {
  const create = (data, extra = {}) => cmd('layout.element.create', { layoutId: 'lay', elementId: 'n', data, ...extra });
  const update = (elementId, data, extra = {}) => cmd('layout.element.update', { layoutId: 'lay', elementId, data, ...extra });
  const override = (when) => ({ type: 'text', name: 'T', conditionalOverrides: [{ when, set: { opacity: 0.5 } }] });
  const cases = [
    ['a text without a name', create({ type: 'text' }), 'payload', 'payload.data.name must be a non-empty string'],
    ['an opacity above 1', create({ type: 'text', name: 'T', opacity: 1.5 }), 'payload', 'payload.data.opacity must be a finite number between 0 and 1 when provided'],
    ['an unknown type', create({ type: 'video', name: 'V' }), 'payload', 'payload.data.type must be a supported layout element type'],
    ['an unknown key', create({ type: 'text', name: 'T', colour: 'red' }), 'payload', 'payload.data.colour is not allowed'],
    ['a particle without its id', create({ type: 'particle', name: 'P' }), 'payload', 'payload.data.particleId must be a non-empty string'],
    ['a border width', create({ type: 'rect', name: 'R', border: { width: -1 } }), 'payload', 'payload.data.border.width must be a finite number greater than or equal to 0 when provided'],
    ['an interaction flag', create({ type: 'rect', name: 'R', click: { inheritToChildren: 'yes' } }), 'payload', 'payload.data.click.inheritToChildren must be a boolean when provided'],
    ['an override op', create(override({ target: "variables['score']", op: 'ne', value: 3 })), 'payload', 'payload.data.conditionalOverrides.0.when.op must be "eq"'],
    ['an override target', create(override({ target: 'runtime.volume', op: 'eq', value: 3 })), 'payload', 'payload.data.conditionalOverrides.0.when.target must be a supported layout condition target'],
    ['an override of a missing variable', create(override({ target: 'variables.lives', op: 'eq', value: 3 })),
      'precondition', 'layout element conditionalOverrides.0.when.target must reference an existing variable or supported layout condition'],
    ['a parent that is a rect', create({ type: 'text', name: 'T' }, { parentId: 'c' }), 'precondition', 'payload.parentId must reference a folder or container layout element'],
    ['an existing element id', cmd('layout.element.create', { layoutId: 'lay', elementId: 'a', data: { type: 'rect', name: 'R' } }), 'precondition', 'payload.elementId must not already exist'],
    ['an unknown animation name', create({ type: 'spritesheet-animation', name: 'S', resourceId: 'sheet1', animationName: 'fly' }),
      'precondition', 'layout element animationName must reference an existing spritesheet animation'],
    ['a partial update checked on the merged element', update('anim', { resourceId: 'sheet2' }),
      'precondition', 'layout element animationName must reference an existing spritesheet animation'],
    ['an image that is a folder', update('c', { imageId: 'imgFolder' }), 'precondition', 'layout element imageId must reference an existing non-folder image'],
    ['a type change', update('a', { type: 'sprite' }), 'precondition', 'layout element type cannot be changed'],
    ['a folder moved by coordinates', update('f', { x: 3 }), 'precondition', 'folder layout elements cannot update non-name fields'],
    ['a replace without a type', update('a', { name: 'A' }, { replace: true }), 'payload', 'payload.data.type must be a supported layout element type'],
    ['an empty partial update', update('a', {}), 'payload', 'payload.data must include at least one updatable field'],
    ['a move into its own child', cmd('layout.element.move', { layoutId: 'lay', elementId: 'b', parentId: 'd' }), 'precondition', 'payload.parentId must reference a folder or container layout element'],
    ['a move beside itself', cmd('layout.element.move', { layoutId: 'lay', elementId: 'a', position: 'after', positionTargetId: 'a' }),
      'precondition', 'payload.positionTargetId must not reference the moved layout element'],
    ['a control of no such id', cmd('control.element.create', { controlId: 'lay', elementId: 'n', data: { type: 'rect', name: 'R' } }),
      'precondition', 'payload.controlId must reference an existing control'],
    ['a control element type change', cmd('control.element.update', { controlId: 'ctl', elementId: 'k', data: { type: 'rect' } }), 'precondition', 'control element type cannot be changed'],
    ['unknown control elements', cmd('control.element.delete', { controlId: 'ctl', elementIds: ['zz'] }), 'precondition', 'payload.elementIds must reference existing control elements'],
    ['a layout whose element tree nests under a text', cmd('layout.create', {
      layoutId: 'n', data: { type: 'layout', name: 'L', layoutType: 'general', elements: { items: { x: el('x', 'text'), y: el('y', 'text') }, tree: [{ id: 'x', children: [{ id: 'y' }] }] } },
    }), 'payload', "payload.data.elements.tree[0].children requires 'x' to be a folder or container layout element"],
    ['an upgrade to another version', cmd('layout.schema.upgrade', { layoutIds: ['lay'], targetSchemaVersion: 3 }), 'payload', 'payload.targetSchemaVersion must be 2'],
    ['an upgrade of a control', cmd('layout.schema.upgrade', { layoutIds: ['ctl'], targetSchemaVersion: 2 }), 'precondition', 'payload.layoutIds must reference existing layouts'],
  ];
  for (const [name, command, kind, message] of cases) {
    await t.test(name, () => {
      const result = run(command);
      assert.equal(result.valid, false);
      assert.deepEqual([result.error.kind, result.error.message], [kind, message]);
    });
  }
});

test('element commands that apply', async (t) => {
  await t.test('an override on an existing variable, and a runtime target without one', () => {
    const conditionalOverrides = [
      { when: { target: "variables['score']", op: 'eq', value: 3 }, set: { imageId: 'img1' } },
      { when: { target: 'runtime.soundVolume', op: 'eq', value: true }, set: { visible: false } },
    ];
    const state = applied(cmd('layout.element.create', { layoutId: 'lay', elementId: 'n', parentId: 'b', index: 1, data: { type: 'sprite', name: 'S', conditionalOverrides } }));
    const { elements } = state.layouts.items.lay;
    assert.deepEqual(elements.items.n, { id: 'n', type: 'sprite', name: 'S', conditionalOverrides });
    assert.deepEqual(elements.tree[1].children.map((node) => node.id), ['d', 'n', 'e']);
  });
  await t.test('a partial update merges one level deep; a replace swaps the element', () => {
    const state = applied(
      cmd('layout.element.update', { layoutId: 'lay', elementId: 'a', data: { name: 'Title', textStyle: { align: 'center' } } }),
      cmd('layout.element.update', { layoutId: 'lay', elementId: 'c', data: { type: 'rect', name: 'Back', fill: '#000' }, replace: true }),
      cmd('layout.element.update', { layoutId: 'lay', elementId: 'anim', data: { x: 4 } }),
      cmd('layout.element.update', { layoutId: 'lay', elementId: 'f', data: { name: 'Group' } }),
    );
    const { items } = state.layouts.items.lay.elements;
    assert.deepEqual(items.a, { id: 'a', type: 'text', name: 'Title', textStyle: { align: 'center' } });
    assert.deepEqual(items.c, { id: 'c', type: 'rect', name: 'Back', fill: '#000' });
    assert.equal(items.anim.x, 4);
    assert.equal(items.f.name, 'Group');
  });
  await t.test('deleting a container takes its children; moving into a folder', () => {
    const state = applied(
      cmd('layout.element.delete', { layoutId: 'lay', elementIds: ['b'] }),
      cmd('layout.element.move', { layoutId: 'lay', elementId: 'a', parentId: 'f', position: 'first' }),
    );
    const { elements } = state.layouts.items.lay;
    assert.deepEqual(Object.keys(elements.items).sort(), ['a', 'anim', 'c', 'f']);
    assert.deepEqual(treeIds(elements.tree), ['c', ['f', ['a']], 'anim']);
  });
  await t.test('the element-tree upgrade reverses stacking order but keeps flow containers, once', () => {
    const upgrade = cmd('layout.schema.upgrade', { layoutIds: ['lay'], targetSchemaVersion: 2 });
    const once = applied(upgrade);
    assert.deepEqual(treeIds(once.layouts.items.lay.elements.tree), ['anim', 'f', 'c', ['b', ['d', 'e']], 'a']);
    assert.equal(once.layouts.items.lay.layoutSchemaVersion, 2);
    const twice = applyCommands({ state: once, commands: [upgrade] });
    assert.deepEqual(twice.state, once);
  });
  await t.test('deleting a spritesheet an element uses fails at the final check', () => {
    const result = run(cmd('spritesheet.delete', { spritesheetIds: ['sheet1'] }));
    assert.equal(result.error.kind, 'invariant');
    assert.equal(result.error.message, 'state.layouts.items.lay.elements.items.anim.resourceId must reference an existing non-folder spritesheet');
  });
});
