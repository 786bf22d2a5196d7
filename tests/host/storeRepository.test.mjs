// A project created, changed through validated drafts, closed and reopened through the real SQL bridge.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { createCommandEnvelope } from '../../web/store/events/eventEnvelope.js';
import { scenePartitionFor, storyScenePartitionFor } from '../../web/store/events/partitions.js';
import { closeProjectStore, openProjectStore } from '../../web/store/database/projectStore.js';
import { draftFromCommand } from '../../web/store/database/localCommandSession.js';
import { createProject, openProject } from './storeProject.mjs';
import { rawSql, startStoreHost } from './storeHost.mjs';

let env;
before(async () => { env = await startStoreHost({ folders: 8 }); });
after(() => env.close());

let nextFolder = 0;
const projectId = 'proj1';
const actor = { userId: 'local-proj1', clientId: 'local-test' };
let clock = 1000;
const command = (type, payload, partition = 'm', id) => createCommandEnvelope({ id, projectId, partition, type, payload, actor, clientTs: clock++ });
const sceneCreate = (sceneId) => command('scene.create', { sceneId, data: { name: `Scene ${sceneId}` } }, storyScenePartitionFor(projectId, sceneId));
const sceneRename = (sceneId, name) => command('scene.update', { sceneId, data: { name } }, storyScenePartitionFor(projectId, sceneId));
const sectionCreate = (sceneId, sectionId) => command('section.create', { sceneId, sectionId, data: { name: sectionId } }, storyScenePartitionFor(projectId, sceneId));
const lineCreate = (sceneId, sectionId, lineId, text) => command('line.create',
  { sectionId, lines: [{ lineId, data: { actions: { dialogue: { content: [{ text }] } } } }] }, scenePartitionFor(projectId, sceneId));

async function newProject() {
  const folder = env.projectDirs[nextFolder++];
  await createProject({ invoke: env.invoke, folder, projectId });
  return folder;
}

const open = (folder) => openProject({ invoke: env.invoke, folder, projectId });
const draftIds = async (folder) => (await rawSql(env.invoke, `sqlite:${folder}/project.db`, 'SELECT id FROM local_drafts ORDER BY draft_clock')).map((row) => row.id);

async function accepted(project, commands) {
  const result = await project.edits.submitCommands(commands);
  assert.equal(result.valid, true, JSON.stringify(result.error));
  return result;
}

test('a project is changed through drafts, closed and reopened to the same state from its checkpoint', async () => {
  const folder = await newProject();
  let project = await open(folder);
  assert.equal(project.reusedCheckpoint, true);
  const revisions = [];
  project.repository.subscribe(({ revision, repositoryState }) => revisions.push([revision, Object.keys(repositoryState.scenes.items).length]));
  await accepted(project, [sceneCreate('s1'), sectionCreate('s1', 'a')]);
  assert.deepEqual(revisions, [[1, 0], [3, 1]]);
  await accepted(project, [lineCreate('s1', 'a', 'l1', 'hello'), lineCreate('s1', 'a', 'l2', 'world')]);
  assert.equal(project.repository.getRevision(), 5);
  const before = await project.repository.loadState();
  assert.deepEqual(Object.keys(before.scenes.items.s1.sections.items.a.lines.items), ['l1', 'l2']);
  await project.close();

  const mark = env.statements.length;
  project = await open(folder);
  const reads = env.statements.slice(mark).filter(({ query }) => /FROM (local_drafts|committed_events)/.test(query));
  assert.ok(reads.every(({ query }) => /COUNT\(\*\)|LIMIT 1|MAX\((committed_id|draft_clock)\)/.test(query)), `no event rows are read: ${reads.map((r) => r.query).join('\n')}`);
  assert.equal(project.reusedCheckpoint, true);
  assert.equal(project.repository.getRevision(), 5);
  assert.deepEqual(await project.repository.getContextState({ sceneIds: ['s1'] }), before);
  assert.deepEqual(await project.repository.loadState(), before);
  await project.close();
});

test('replay to an earlier revision gives the state after that many events', async () => {
  const folder = await newProject();
  const project = await open(folder);
  await accepted(project, [sceneCreate('s1')]);
  const afterFirst = project.repository.getState();
  await accepted(project, [sceneRename('s1', 'Renamed')]);
  assert.deepEqual(await project.repository.loadState(2), afterFirst);
  assert.deepEqual(project.repository.getState(2), afterFirst);
  assert.equal((await project.repository.loadState(1)).scenes.items.s1, undefined);
  assert.equal((await project.repository.loadState(99)).scenes.items.s1.name, 'Renamed');
  await project.close();
});

test('a batch is stored whole or not at all', async (t) => {
  const folder = await newProject();
  const project = await open(folder);
  await accepted(project, [sceneCreate('s1')]);
  const storedId = (await draftIds(folder)).at(-1);
  const cases = [
    ['its third command does not validate', [sceneCreate('s2'), sceneCreate('s3'), sceneCreate('s1')], /payload.sceneId must not already exist/],
    ['its third command repeats an id already stored', [sceneCreate('s2'), sceneCreate('s3'), { ...sceneCreate('s4'), id: storedId }], /UNIQUE constraint failed/],
  ];
  for (const [name, commands, message] of cases) {
    await t.test(name, async () => {
      const before = await draftIds(folder);
      const result = await project.edits.submitCommands(commands);
      assert.equal(result.valid, false);
      assert.match(result.error.message, message);
      assert.deepEqual(await draftIds(folder), before);
      assert.equal(project.repository.getState().scenes.items.s2, undefined);
    });
  }
  await project.close();
});

test('quick edits are checked in order, each against the state the earlier ones made', async () => {
  const folder = await newProject();
  const project = await open(folder);
  const results = await Promise.all([
    project.edits.submitCommands([sceneCreate('s1')]),
    project.edits.submitCommands([sectionCreate('s1', 'a')]),
    project.edits.submitCommands([lineCreate('s1', 'a', 'l1', 'x')]),
  ]);
  assert.deepEqual(results.map((result) => result.valid), [true, true, true]);
  assert.equal(project.repository.getRevision(), 4);
  await project.close();
});

test('a draft that no longer applies is dropped at load, kept aside with its reason, and checkpoints that counted it are not reused', async () => {
  const folder = await newProject();
  let project = await open(folder);
  await accepted(project, [sceneCreate('s1'), sectionCreate('s1', 'a'), lineCreate('s1', 'a', 'l1', 'one')]);
  await project.repository.setActiveSceneId('s1');
  await project.close();

  const store = await openProjectStore({ projectPath: folder, projectId, invoke: env.invoke });
  const stale = command('line.create', { sectionId: 'gone', lines: [{ lineId: 'lx', data: {} }] }, scenePartitionFor(projectId, 's1'));
  await store.insertDraft(draftFromCommand(stale));
  await store.insertDraft(draftFromCommand(lineCreate('s1', 'a', 'l2', 'two')));
  await closeProjectStore({ projectPath: folder });

  project = await open(folder);
  assert.equal(project.reusedCheckpoint, false);
  const state = await project.repository.getContextState({ sceneIds: ['s1'] });
  assert.deepEqual(Object.keys(state.scenes.items.s1.sections.items.a.lines.items), ['l1', 'l2']);
  assert.ok(!(await draftIds(folder)).includes(stale.id), 'the invalid draft is deleted');
  const db = `sqlite:${folder}/project.db`;
  const kept = await rawSql(env.invoke, db, 'SELECT id, type, partition, error_message FROM dropped_drafts');
  assert.deepEqual(kept, [{ id: stale.id, type: 'line.create', partition: stale.partition, error_message: 'payload.sectionId must reference an existing section' }]);
  assert.deepEqual(await rawSql(env.invoke, db, 'PRAGMA user_version'), [{ user_version: 6 }]);
  assert.equal(project.repository.getRevision(), 5);
  await project.close();
  project = await open(folder);
  assert.equal(project.reusedCheckpoint, true);
  assert.deepEqual(await project.repository.getContextState({ sceneIds: ['s1'] }), state);
  await project.close();
});

test('scene lines and overviews are checkpointed and reused while nothing relevant came after them', async () => {
  const folder = await newProject();
  let project = await open(folder);
  const jump = command('line.create', { sectionId: 'a', lines: [{ lineId: 'l1', data: { actions: { sectionTransition: { sceneId: 's2', sectionId: 'b' } } } }] },
    scenePartitionFor(projectId, 's1'));
  await accepted(project, [sceneCreate('s1'), sceneCreate('s2'), sectionCreate('s1', 'a'), sectionCreate('s2', 'b')]);
  await accepted(project, [jump]);
  const overviews = await project.repository.loadSceneOverviews({ sceneIds: ['s1', 's2', 'nope'] });
  assert.deepEqual(Object.keys(overviews), ['s1', 's2']);
  assert.deepEqual(overviews.s1.outgoingSceneIds, ['s2']);
  assert.deepEqual(overviews.s2.sections.map((section) => section.isDeadEnd), [true]);
  await project.close();

  const rows = async () => rawSql(env.invoke, `sqlite:${folder}/project.db`,
    "SELECT view_name, partition, last_committed_id, updated_at FROM materialized_view_state WHERE view_name <> 'project_repository_main_state' ORDER BY view_name, partition");
  const stored = await rows();
  assert.deepEqual(stored.map((row) => row.view_name.replace('project_repository_', '')),
    ['scene_overview_state', 'scene_overview_state', 'scene_state', 'scene_state'], 'two overviews, the active scene and the one read for its overview');
  project = await open(folder);
  assert.deepEqual(await project.repository.getSceneOverview('s2'), overviews.s2);
  await project.repository.setActiveSceneId('s1');
  assert.deepEqual(Object.keys(project.repository.getState().scenes.items.s1.sections.items.a.lines.items), ['l1']);
  await project.repository.flushMaterializedViews();
  assert.deepEqual((await rows()).filter((row) => row.view_name.endsWith('scene_state')), stored.filter((row) => row.view_name.endsWith('scene_state')),
    'the current scene checkpoint is read, not rebuilt');
  await accepted(project, [sceneRename('s2', 'Two')]);
  assert.equal((await project.repository.getSceneOverview('s2')).name, 'Two', 'a rename of an inactive scene makes its overview stale');
  await project.close();
});

test('snapshots of earlier revisions need the loaded history', async () => {
  const folder = await newProject();
  const project = await open(folder);
  assert.throws(() => project.repository.getState(1), { message: 'Historical repository snapshots require loaded event history' });
  await project.repository.loadEvents();
  assert.deepEqual(project.repository.getState(1), project.repository.getState());
  await project.close();
});
