import test from 'node:test';
import assert from 'node:assert/strict';
import { buildSceneOverview } from './sceneOverview.js';
import { createEmptyRepositoryState } from '../model/projectState.js';

function collection(items) {
  return { items: Object.fromEntries(items.map((item) => [item.id, item])), tree: items.map(({ id }) => ({ id })) };
}

function stateWith(lines) {
  const state = createEmptyRepositoryState();
  const scene = (id, sections) => ({ id, type: 'scene', name: id, sections: collection(sections) });
  state.scenes = collection([
    scene('s1', [{ id: 'a', name: 'A', lines: collection(lines) }, { id: 'b', lines: collection([]) }]),
    scene('s2', [{ id: 'c', name: 'C', lines: collection([]) }]),
    scene('s3', []),
  ]);
  state.layouts = collection([{ id: 'menu', type: 'layout', name: 'Menu', elements: collection([
    { id: 'btn', type: 'rect', name: 'Button', click: { payload: { actions: { sectionTransition: { sceneId: 's3' } } } } },
  ]) }]);
  state.story.initialSceneId = 's1';
  return state;
}

test('outgoing scenes come from transitions, story resets and the clickable elements of shown layouts', () => {
  const state = stateWith([
    { id: 'l1', actions: { sectionTransition: { sceneId: 's2' }, conditional: { when: { sectionTransition: { sceneId: 'hidden' } } } } },
    { id: 'l2', actions: { choice: { items: [{ events: { click: { actions: { resetStoryAtSection: { sectionId: 'c' } } } } }] } } },
    { id: 'l3', actions: { background: { resourceId: 'menu', resourceType: 'layout' } } },
  ]);
  const overview = buildSceneOverview(state, 's1');
  assert.deepEqual(overview.outgoingSceneIds, ['s2', 's3']);
  assert.deepEqual(overview.sections.map(({ sectionId, name, isDeadEnd }) => [sectionId, name, isDeadEnd]), [['a', 'A', false], ['b', 'Section 2', true]]);
  assert.deepEqual(overview.position, { x: 0, y: 0 });
  assert.equal(buildSceneOverview(state, 'missing'), undefined);
});

test('the buttons of every layout a line names lead on: overlays, choice and dialogue layouts', () => {
  for (const actions of [
    { pushOverlay: { resourceId: 'menu' } },
    { choice: { resourceId: 'menu', items: [] } },
    { dialogue: { ui: { resourceId: 'menu' }, content: [] } },
  ]) {
    const overview = buildSceneOverview(stateWith([{ id: 'l1', actions }]), 's1');
    assert.equal(overview.sections[0].isDeadEnd, false, JSON.stringify(actions));
    assert.deepEqual(overview.outgoingSceneIds, ['s3'], JSON.stringify(actions));
  }
});
