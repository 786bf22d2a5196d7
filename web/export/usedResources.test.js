import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { buildDomainState } from '../store/model/domainState.js';
import {
  buildResourceIndex, collectUsedResources, findResourceUsage, pruneCollectionToIds, pruneToUsedResources, resolveReference,
} from './index.js';
import { createSmallProject } from './smallProject.fixture.js';

function deepFreeze(value) {
  if (value !== null && typeof value === 'object') Object.values(value).forEach(deepFreeze);
  return Object.freeze(value);
}

const collection = (items, tree = items.map(({ id }) => ({ id }))) => ({ items: Object.fromEntries(items.map((item) => [item.id, item])), tree });
const lines = (actionsList) => collection(actionsList.map((actions, i) => ({ id: `l${i + 1}`, actions })));

describe('collecting what a small project uses', () => {
  const state = deepFreeze(createSmallProject());
  const report = collectUsedResources(state);

  it('follows the story, transitions, layouts and controls', () => {
    assert.deepEqual(report.story, {
      initialSceneId: 'scene-1', sceneIds: ['scene-1', 'scene-2'], sectionIds: ['sec-a', 'sec-b'], lineIds: ['l1', 'l2', 'l3', 'l4', 'l5'],
    });
    assert.deepEqual(report.usedIds, {
      images: ['img-bg', 'img-snow', 'img-mask', 'img-btn'], spritesheets: [], videos: [], sounds: ['snd-music'],
      particles: ['p-snow'], animations: ['anim-fade'], transforms: ['tr-center'], characters: ['char-hero'], fonts: ['font-main'],
      colors: ['c-white'], textStyles: ['ts-main'], layouts: ['lay-dialogue', 'lay-nvl', 'lay-overlay'], controls: ['ctl-main'],
      variables: [], sprites: ['spr-a', 'spr-b'],
    });
    assert.equal(report.resources, report.usedIds);
    assert.deepEqual(report.fileIds, ['f-bg', 'f-snow', 'f-mask', 'f-btn', 'f-music', 'f-font', 'f-hero', 'f-hero2']);
  });

  it('prunes the state to it', () => {
    const pruned = pruneToUsedResources(state, report);
    assert.deepEqual(pruned.images.tree, [{ id: 'img-bg' }, { id: 'fold-used', children: [{ id: 'img-btn' }] }, { id: 'img-snow' }, { id: 'img-mask' }]);
    assert.deepEqual(Object.keys(pruned.images.items), ['img-bg', 'fold-used', 'img-btn', 'img-snow', 'img-mask']);
    assert.deepEqual(Object.keys(pruned.colors.items), ['c-white']);
    assert.deepEqual(Object.keys(pruned.particles.items), ['p-snow']);
    assert.deepEqual(pruned.scenes.tree, [{ id: 'folder-1', children: [{ id: 'scene-1' }] }, { id: 'scene-2' }]);
    assert.deepEqual(Object.keys(pruned.scenes.items['scene-1'].sections.items), ['sec-a']);
    assert.deepEqual(Object.keys(pruned.characters.items['char-hero'].sprites.items), ['spr-a', 'spr-b']);
    assert.deepEqual(Object.keys(pruned.variables.items), ['v-score', 'v-unused']);
    assert.deepEqual(pruneToUsedResources(state, report, { keepAllVariables: false }).variables, { items: {}, tree: [] });
    for (const key of ['project', 'files', 'tags', 'story']) assert.deepEqual(pruned[key], state[key], key);
    assert.deepEqual(Object.keys(pruned), Object.keys(state));
  });
});

describe('story traversal edge cases', () => {
  const scene = (id, sections, extra = {}) => ({ id, type: 'scene', name: id, sections, ...extra });

  it('starts at the first scene in tree order without an initial scene', () => {
    const state = {
      story: {},
      scenes: collection([scene('b', collection([{ id: 'sb', lines: lines([{}]) }])), scene('a', collection([{ id: 'sa', lines: lines([{}]) }]))], [{ id: 'a' }, { id: 'b' }]),
    };
    assert.deepEqual(collectUsedResources(state).story, { initialSceneId: 'a', sceneIds: ['a'], sectionIds: ['sa'], lineIds: ['l1'] });
  });

  it('yields nothing for a project without scenes', () => {
    const state = { story: { initialSceneId: null }, scenes: { items: {}, tree: [] }, images: collection([{ id: 'i', type: 'image', fileId: 'f' }]) };
    const report = collectUsedResources(state);
    assert.deepEqual(report.story, { initialSceneId: null, sceneIds: [], sectionIds: [], lineIds: [] });
    assert.deepEqual(report.fileIds, []);
    assert.ok(Object.values(report.usedIds).every((ids) => ids.length === 0));
    const pruned = pruneToUsedResources(state, report);
    assert.deepEqual([pruned.scenes, pruned.images], [{ items: {}, tree: [] }, { items: {}, tree: [] }]);
    assert.equal(pruned.story.initialSceneId, null);
  });

  it('prunes the lines before an initial line', () => {
    const images = collection(['i1', 'i2', 'i3', 'i4'].map((id) => ({ id, type: 'image', fileId: `f-${id}` })));
    const section = { id: 'sec', name: 'S', initialLineId: 'l3', lines: lines(['i1', 'i2', 'i3', 'i4'].map((id) => ({ background: { resourceId: id } }))) };
    const state = { story: { initialSceneId: 's' }, scenes: collection([scene('s', collection([section]))]), images };
    const report = collectUsedResources(state);
    assert.deepEqual(report.story.lineIds, ['l3', 'l4']);
    assert.deepEqual(report.usedIds.images, ['i3', 'i4']);
    assert.deepEqual(report.fileIds, ['f-i3', 'f-i4']);
    const pruned = pruneToUsedResources(state, report);
    assert.deepEqual(pruned.scenes.items.s.sections.items.sec.lines.tree, [{ id: 'l3' }, { id: 'l4' }]);
  });

  it('enters scenes by reset, by scene id and at their entry sections', () => {
    const line = (id, actions) => collection([{ id, actions }]);
    const state = {
      story: { initialSceneId: 's1' },
      scenes: collection([
        scene('s1', collection([{ id: 'a', lines: line('la', { conditional: { branches: [{ actions: { resetStoryAtSection: { sceneId: 's2' } } }] } }) }])),
        scene('s2', collection([{ id: 'b', lines: line('lb', {}) }, { id: 'c', lines: line('lc', { sectionTransition: { sceneId: 's3', sectionId: 'missing' } }) }]), { initialSectionId: 'c' }),
        scene('s3', collection([{ id: 'd', lines: line('ld', {}) }])),
      ]),
    };
    assert.deepEqual(collectUsedResources(state).story, {
      initialSceneId: 's1', sceneIds: ['s1', 's2', 's3'], sectionIds: ['a', 'c'], lineIds: ['la', 'lc'],
    });
  });

  it('marks the first text style for text elements without their own', () => {
    const state = {
      story: {},
      scenes: collection([scene('s', collection([{ id: 'a', lines: lines([{ layout: { resourceId: 'L' } }]) }]))]),
      textStyles: collection([{ id: 'first', type: 'textStyle' }, { id: 'second', type: 'textStyle' }]),
      layouts: collection([{ id: 'L', type: 'layout', elements: collection([{ id: 't', type: 'text' }]) }]),
    };
    assert.deepEqual(collectUsedResources(state).usedIds.textStyles, ['first']);
  });
});

describe('references and collections', () => {
  it('resolves a reference by candidate kinds, else by id', () => {
    const index = buildResourceIndex({
      images: collection([{ id: 'both', type: 'image' }]),
      layouts: collection([{ id: 'both', type: 'layout' }, { id: 'lay', type: 'layout' }]),
      characters: collection([{ id: 'c', type: 'character', sprites: collection([{ id: 'spr', type: 'image' }]) }]),
    });
    assert.deepEqual(resolveReference(index, 'resourceId', 'both'), ['layouts', 'images']);
    assert.deepEqual(resolveReference(index, 'imageId', 'lay'), ['layouts']);
    assert.deepEqual(resolveReference(index, 'resourceId', 'spr'), ['sprites']);
    assert.deepEqual(resolveReference(index, 'sceneId', 'nothing'), []);
  });

  it('keeps folders around kept items and appends kept items missing from the tree', () => {
    const source = {
      extra: 1,
      items: { f: { id: 'f', type: 'folder' }, g: { id: 'g', type: 'folder' }, a: { id: 'a' }, b: { id: 'b' }, loose: { id: 'loose' } },
      tree: [{ id: 'f', note: 'x', children: [{ id: 'a' }, { id: 'g', children: [{ id: 'b' }] }] }],
    };
    assert.deepEqual(pruneCollectionToIds(source, ['a', 'loose', 'ghost']), {
      extra: 1, items: { f: source.items.f, a: source.items.a, loose: source.items.loose }, tree: [{ id: 'f', note: 'x', children: [{ id: 'a' }] }, { id: 'loose' }],
    });
    assert.equal(pruneCollectionToIds(undefined, ['a']), undefined);
  });
});

describe('resource usage', () => {
  const state = createSmallProject();
  state.scenes.items['scene-1'].sections.items['sec-a'].lines.items.l3.actions = {
    visual: { items: [{ id: 'v', animation: 'anim-fade' }, { id: 'w', particleId: 'p-snow' }] },
    character: { items: [{ id: 'char-hero', transformId: 'tr-center' }] },
  };
  const domain = buildDomainState(state, 'p1');
  const cases = [
    ['img-mask', ['scenes'], { animations: [{ property: 'mask' }] }],
    ['img-snow', ['scenes'], { particles: [{ property: 'modules.appearance.texture' }] }],
    ['ts-main', ['scenes'], {}],
    ['ts-main', ['layouts', 'controls', 'unknown'], { layouts: [{ property: 'textStyleId' }] }],
    ['c-white', ['textStyles'], { textStyles: [{ property: 'colorId' }] }],
    ['img-bg', ['scenes', 'scenes'], { lines: [{ property: 'resourceId' }] }],
    ['char-hero', ['scenes'], { lines: [{ property: 'characterId' }, { property: 'character.items.id' }] }],
    ['char-hero', ['layouts'], {}],
    ['lay-overlay', ['controls'], { controls: [{ property: 'resourceId' }] }],
    ['lay-overlay', ['scenes'], {}],
    ['img-btn', ['layouts'], { layouts: [{ property: 'imageId' }] }],
  ];
  for (const [itemId, checkTargets, inProps] of cases) {
    it(`${itemId} in ${checkTargets.join(', ')}`, () => {
      const count = Object.values(inProps).reduce((sum, list) => sum + list.length, 0);
      assert.deepEqual(findResourceUsage({ state: domain, itemId, checkTargets }), { inProps, isUsed: count > 0, count });
    });
  }
});
