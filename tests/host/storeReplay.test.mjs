// Replay through the real SQL bridge: the main view is built by chaining frozen pipeline states, so line
// events that reach it (sent in a scene's structure partition) must be stripped from a copy, and every state
// handed out must be the caller's own to change.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { MAIN_VIEW_NAME } from '../../web/store/repository/bootstrapHistory.js';
import { createCommandEnvelope } from '../../web/store/events/eventEnvelope.js';
import { draftFromCommand } from '../../web/store/database/localCommandSession.js';
import { scenePartitionFor, storyScenePartitionFor } from '../../web/store/events/partitions.js';
import { closeProjectStore, openProjectStore } from '../../web/store/database/projectStore.js';
import { stripSceneLines } from '../../web/store/repository/sceneState.js';
import { createProject, openProject } from './storeProject.mjs';
import { startStoreHost } from './storeHost.mjs';

let env;
before(async () => { env = await startStoreHost({ folders: 1 }); });
after(() => env.close());

const projectId = 'proj1';
let clock = 1000;
const command = (type, payload, partition = 'm') => createCommandEnvelope({ projectId, partition, type, payload, actor: { userId: 'local-proj1' }, clientTs: clock++ });
const structure = storyScenePartitionFor(projectId, 's1');
const line = (lineId, partition) => command('line.create', { sectionId: 'a', lines: [{ lineId, data: { actions: { dialogue: { content: [{ text: lineId }] } } } }] }, partition);
const rename = (name) => command('scene.update', { sceneId: 's1', data: { name } }, structure);

const isDeeplyUnfrozen = (value) => value === null || typeof value !== 'object'
  || (!Object.isFrozen(value) && Object.values(value).every(isDeeplyUnfrozen));

async function mainCheckpoint(project) {
  return project.store.loadMaterializedViewCheckpoint({ viewName: MAIN_VIEW_NAME, partition: 'm' });
}

test('lines sent in the structure partition stay out of the main view, cold and appended; handed-out states are changeable', async () => {
  const folder = env.projectDirs[0];
  await createProject({ invoke: env.invoke, folder, projectId });
  const store = await openProjectStore({ projectPath: folder, projectId, invoke: env.invoke });
  const drafts = [
    command('scene.create', { sceneId: 's1', data: { name: 'One' } }, structure),
    command('section.create', { sceneId: 's1', sectionId: 'a', data: { name: 'a' } }, structure),
    line('l1', structure), rename('Two'), line('l2', scenePartitionFor(projectId, 's1')),
  ];
  await store.insertDrafts(drafts.map(draftFromCommand));
  await closeProjectStore({ projectPath: folder });

  let project = await openProject({ invoke: env.invoke, folder, projectId });
  assert.equal(project.reusedCheckpoint, false);
  const full = await project.repository.loadState();
  assert.deepEqual(Object.keys(full.scenes.items.s1.sections.items.a.lines.items), ['l1', 'l2']);
  assert.deepEqual((await mainCheckpoint(project)).value, stripSceneLines(structuredClone(full)));

  const edit = await project.edits.submitCommands([line('l3', structure), rename('Three')]);
  assert.equal(edit.valid, true, JSON.stringify(edit.error));
  await project.repository.setActiveSceneId('s1');
  const current = project.repository.getState();
  assert.deepEqual(Object.keys(current.scenes.items.s1.sections.items.a.lines.items), ['l1', 'l2', 'l3']);
  assert.equal(current.scenes.items.s1.name, 'Three');
  for (const state of [current, project.repository.getState(4), await project.repository.loadState(5)]) assert.ok(isDeeplyUnfrozen(state));
  await project.close();

  project = await openProject({ invoke: env.invoke, folder, projectId });
  assert.equal(project.reusedCheckpoint, true);
  assert.deepEqual((await mainCheckpoint(project)).value, stripSceneLines(structuredClone(current)));
  await project.close();
});
