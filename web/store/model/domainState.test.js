import test from 'node:test';
import assert from 'node:assert/strict';
import { buildDomainState, flattenCollection } from './domainState.js';
import { createStoryFixture } from '../fixtures/storyFixture.js';

test('buildDomainState', async (t) => {
  await t.test('flat story maps in tree order', () => {
    const domain = buildDomainState(createStoryFixture(), 'p1');
    assert.equal(domain.model_version, 2);
    assert.deepEqual(domain.project, { id: 'p1', name: '', description: '', createdAt: 0, updatedAt: 0 });
    assert.deepEqual(domain.story, { initialSceneId: 'scene1', sceneOrder: ['folder1', 'scene1', 'scene2'] });
    assert.deepEqual(domain.scenes.scene1.sectionIds, ['secA', 'secB', 'secB1']);
    assert.equal(domain.scenes.scene1.parentId, 'folder1');
    assert.deepEqual(domain.scenes.folder1.position, { x: 200, y: 200 });
    assert.deepEqual(domain.sections.secA.lineIds, ['l1', 'l2', 'l3']);
    assert.equal(domain.lines.l4.sectionId, 'secC');
    assert.equal(buildDomainState(createStoryFixture()).project.id, 'unknown-project');
  });
  await t.test('a stale initial section and a folder as initial scene fall back to the first real ones', () => {
    const state = createStoryFixture();
    state.scenes.items.scene1.initialSectionId = 'deleted';
    state.story.initialSceneId = 'folder1';
    const domain = buildDomainState(state);
    assert.equal(domain.scenes.scene1.initialSectionId, 'secA');
    assert.equal(domain.story.initialSceneId, 'scene1');
  });
  await t.test('references in dialogue content become expressions', () => {
    const state = createStoryFixture();
    state.scenes.items.scene1.sections.items.secA.lines.items.l1.actions.dialogue = {
      content: [{ text: 'Hi ' }, { reference: { resourceId: 'score' }, text: 'old' }, { mention: { id: 'my var' } }],
      lines: [{ content: [{ mention: { id: '' } }] }],
    };
    const { dialogue } = buildDomainState(state).lines.l1.actions;
    assert.deepEqual(dialogue.content, [{ text: 'Hi ' }, { text: '${variables.score}' }, { text: '${variables["my var"]}' }]);
    assert.deepEqual(dialogue.lines, [{ content: [{ text: '' }] }]);
  });
  await t.test('resources carry parents, times and file facts; layouts get flat elements', () => {
    const state = createStoryFixture();
    state.layouts = {
      items: {
        lay: {
          id: 'lay', type: 'layout', name: '', layoutType: 'choice',
          elements: {
            items: { box: { id: 'box', type: 'container', name: 'Box' }, label: { id: 'label', type: 'text', name: 'Label' } },
            tree: [{ id: 'box', children: [{ id: 'label' }] }],
          },
        },
      },
      tree: [{ id: 'lay' }],
    };
    const domain = buildDomainState(state);
    assert.equal(domain.images.items.img1.parentId, 'imgFolder');
    assert.equal(domain.images.items.img1.fileType, 'image/png');
    assert.equal(domain.images.items.img1.fileSize, 10);
    assert.equal('files' in domain, false);
    const layout = domain.layouts.items.lay;
    assert.equal(layout.name, 'Layout lay');
    assert.equal(layout.isFragment, false);
    assert.deepEqual(layout.rootElementOrder, ['box']);
    assert.deepEqual(layout.elements.box.children, ['label']);
    assert.equal(layout.elements.label.parentId, 'box');
  });
});

test('flattenCollection', async (t) => {
  await t.test('tree order with levels and labels', () => {
    const rows = flattenCollection(createStoryFixture().images);
    assert.deepEqual(rows.map((row) => [row.id, row._level, row.fullLabel, row.hasChildren, row.parentId]), [
      ['imgFolder', 0, 'Backgrounds', true, null],
      ['img1', 1, 'Backgrounds > Sky', false, 'imgFolder'],
      ['img2', 0, 'Sea', false, null],
    ]);
  });
  await t.test('without a tree the order comes from parentId, cycles cut', () => {
    const rows = flattenCollection({
      items: {
        a: { id: 'a', name: 'A', parentId: 'b' },
        b: { id: 'b', name: 'B', parentId: 'a' },
        c: { id: 'c', name: 'C', parentId: 'd' },
        d: { id: 'd', name: 'D', parentId: 'missing' },
      },
      tree: ['a'],
    });
    assert.deepEqual(rows.map((row) => [row.id, row._level]), [['a', 0], ['b', 0], ['d', 0], ['c', 1]]);
  });
});
