import test from 'node:test';
import assert from 'node:assert/strict';
import { createStoryFixture } from '../fixtures/storyFixture.js';
import {
  assertRepositoryState, createEmptyRepositoryState, EMPTY_REPOSITORY_STATE, normalizeRepositoryState,
} from './projectState.js';
import { validateRepositoryState } from './stateCheck.js';
import { deepCopy } from './values.js';

test('normalisation', async (t) => {
  await t.test('an unchanged state is returned as it is', () => {
    const state = createStoryFixture();
    assert.equal(normalizeRepositoryState(state), state);
  });
  await t.test('a template without tags and resolution passes only once a resolution is set', () => {
    const template = createEmptyRepositoryState();
    delete template.tags;
    delete template.spritesheets;
    template.project = {};
    assert.throws(() => assertRepositoryState(template), {
      message: 'Repository project resolution is required and must include positive integer width and height values.',
    });
    template.project.resolution = { width: 1280, height: 720 };
    const normalized = assertRepositoryState(template);
    assert.deepEqual(normalized.tags, EMPTY_REPOSITORY_STATE.tags);
    assert.deepEqual(normalized.spritesheets, { items: {}, tree: [] });
    assert.equal('tags' in template, false);
  });
  await t.test('a variable of an unknown type is dropped with its subtree', () => {
    const state = createEmptyRepositoryState();
    state.variables = {
      items: {
        odd: { id: 'odd', type: 'text', name: 'Odd' },
        inner: { id: 'inner', type: 'variable', name: 'Inner', variableType: 'number', scope: 'context', default: 0, value: 0 },
        keep: { id: 'keep', type: 'variable', name: 'Keep', variableType: 'boolean', scope: 'device', default: false, value: true },
      },
      tree: [{ id: 'odd', children: [{ id: 'inner' }] }, { id: 'keep' }],
    };
    const normalized = normalizeRepositoryState(state);
    assert.deepEqual(Object.keys(normalized.variables.items), ['keep']);
    assert.deepEqual(normalized.variables.tree, [{ id: 'keep' }]);
    assert.equal(Object.keys(state.variables.items).length, 3);
    assert.deepEqual(validateRepositoryState(normalized), { valid: true });
  });
});

function failing(mutate) {
  const state = createStoryFixture();
  mutate(state);
  const result = validateRepositoryState(state);
  assert.equal(result.valid, false);
  return [result.error.kind, result.error.message];
}

test('whole-state check', async (t) => {
  const cases = [
    ['an unknown top-level key', (s) => { s.extra = {}; }, ['state', 'state.extra is not allowed']],
    ['a missing collection', (s) => { delete s.fonts; }, ['state', 'state.fonts is required']],
    ['an item missing from the tree', (s) => { s.images.tree.pop(); }, ['state', "state.images.tree is missing item 'img2'"]],
    ['an id that does not match its key', (s) => { s.images.items.img2.id = 'other'; }, ['state', "state.images.items.img2.id must match item key 'img2'"]],
    ['a tree entry naming nothing', (s) => { s.colors.tree.push({ id: 'ghost' }); }, ['state', 'state.colors.tree[1].id must reference an existing item']],
    ['a duplicated tree entry', (s) => { s.colors.tree.push({ id: 'color1' }); }, ['state', 'state.colors.tree[1].id is duplicated in tree']],
    ['children under an image', (s) => { s.images.tree[1].children = [{ id: 'img1' }]; s.images.tree[0].children = []; },
      ['state', "state.images.tree[1].children requires 'img2' to be a folder image item"]],
    ['children under a scene', (s) => { s.scenes.tree[1].children = [{ id: 'folder1' }]; s.scenes.tree.shift(); s.scenes.tree[0].children.push({ id: 'scene1' }); },
      ['state', "state.scenes.tree[0].children requires 'scene2' to be a folder scene"]],
    ['children under a line', (s) => { s.scenes.items.scene1.sections.items.secA.lines.tree[0].children = []; },
      ['state', 'state.scenes.items.scene1.sections.items.secA.lines.tree[0].children is not supported for lines']],
    ['a line with a name', (s) => { s.scenes.items.scene2.sections.items.secC.lines.items.l4.name = 'x'; },
      ['state', 'state.scenes.items.scene2.sections.items.secC.lines.items.l4.name is not allowed']],
    ['an image without a file', (s) => { delete s.images.items.img2.fileId; }, ['state', 'state.images.items.img2.fileId is required']],
    ['a blank file id', (s) => { s.images.items.img2.fileId = ' '; }, ['state', 'state.images.items.img2.fileId must be a non-empty string']],
    ['a short colour', (s) => { s.colors.items.color1.hex = '#123'; }, ['state', 'state.colors.items.color1.hex must be a #RRGGBB string']],
    ['duplicate tag names after trimming and lower-casing', (s) => { s.tags.images.items.tagB.name = ' day '; },
      ['state', 'state.tags.images.items.tagB.name must be unique within its tag scope']],
    ['a tag scope of no character', (s) => { s.tags['characterSprites:nobody'] = { items: {}, tree: [] }; },
      ['invariant', 'state.tags.characterSprites:nobody must reference an existing character']],
    ['a folder as initial scene', (s) => { s.story.initialSceneId = 'folder1'; }, ['invariant', 'story.initialSceneId must reference a non-folder scene']],
    ['a missing initial scene', (s) => { s.story.initialSceneId = 'gone'; }, ['invariant', 'story.initialSceneId must reference an existing scene']],
    ['a file id naming a folder', (s) => { s.images.items.img2.fileId = 'fileFolder'; },
      ['invariant', 'state.images.items.img2.fileId must reference an existing non-folder file']],
    ['a tag of no scope entry', (s) => { s.images.items.img2.tagIds = ['tagZ']; },
      ['invariant', "state.images.items.img2.tagIds[0] must reference an existing tag in scope 'images'"]],
    ['a text style without its font', (s) => { s.textStyles.items.style1.fontId = 'gone'; },
      ['invariant', 'state.textStyles.items.style1.fontId must reference an existing non-folder font']],
    ['an inherited name is not an item', (s) => { s.textStyles.items.style1.fontId = 'constructor'; },
      ['invariant', 'state.textStyles.items.style1.fontId must reference an existing non-folder font']],
  ];
  for (const [name, mutate, expected] of cases) {
    await t.test(name, () => assert.deepEqual(failing(mutate), expected));
  }
});

test('ids named like prototype members stay plain keys', () => {
  const json = JSON.stringify(createStoryFixture()).replaceAll('"img2"', '"__proto__"').replaceAll('"color1"', '"constructor"');
  const state = JSON.parse(json);
  assert.deepEqual(validateRepositoryState(state), { valid: true });
  const copy = deepCopy(state);
  assert.equal(Object.getPrototypeOf(copy.images.items), Object.prototype);
  assert.equal(Object.hasOwn(copy.images.items, '__proto__'), true);
  assert.equal(copy.images.items.__proto__.name, 'Sea');
  assert.deepEqual(JSON.parse(JSON.stringify(copy)), state);
});
