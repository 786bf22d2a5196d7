// One editor per project folder, and no edit reported saved that a reopening does not show: a second editor
// process is refused, a checkpoint records only the history its state applied, and a project whose folder was
// deleted or moved refuses every later write with a clear message and re-creates nothing.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { createCommandEnvelope } from '../../web/store/events/eventEnvelope.js';
import { storyScenePartitionFor } from '../../web/store/events/partitions.js';
import { createLocalCommandSession, draftFromCommand } from '../../web/store/database/localCommandSession.js';
import { closeProjectStore, openProjectStore } from '../../web/store/database/projectStore.js';
import { createProjectEditQueue } from '../../web/store/repository/projectEdits.js';
import { CREATOR_FORMAT_VERSION } from '../../web/project/opening/creatorVersion.js';
import { createRepositoryManager } from '../../web/project/opening/repositoryManager.js';
import { PROJECT_FOLDER_GONE_MESSAGE, PROJECT_OPEN_ELSEWHERE_MESSAGE } from '../../web/store/database/projectFolderHold.js';
import { createDesktopFileAdapter } from '../../web/project/files/desktopFileAdapter.js';
import { startHost } from './hostProcess.mjs';
import { createProject, openProject } from './storeProject.mjs';
import { startStoreHost, tempFolder } from './storeHost.mjs';

const projectId = 'held';
let env;
let second;
let links;
before(async () => {
  env = await startStoreHost({ folders: 6 });
  // The second editor reaches the same folders under other names, as another window would by another path.
  links = env.projectDirs.map((folder) => {
    const link = `${tempFolder('vlm-link-')}/project`;
    fs.symlinkSync(folder, link);
    return link;
  });
  second = await startHost({ grants: [...env.projectDirs, ...links.map((link) => path.dirname(link))] });
});
after(async () => {
  await second?.close();
  await env?.close();
  for (const link of links ?? []) fs.rmSync(path.dirname(link), { recursive: true, force: true });
});

let clock = 1000;
const scene = (sceneId) => createCommandEnvelope({
  projectId, partition: storyScenePartitionFor(projectId, sceneId), type: 'scene.create', payload: { sceneId, data: { name: sceneId } },
  actor: { userId: `local-${projectId}` }, clientTs: clock++,
});
const sceneIdsOf = async (project) => Object.keys((await project.repository.loadState()).scenes.items).sort();
const storedSceneNames = (dbFile) => JSON.parse(execFileSync('python3', ['-c', `import sqlite3,sys,json
rows = sqlite3.connect(sys.argv[1]).execute("SELECT json_extract(CAST(payload AS TEXT), '$.sceneId') FROM local_drafts WHERE type = 'scene.create'")
print(json.dumps(sorted(row[0] for row in rows)))`, dbFile]));

async function newProject(index) {
  const folder = env.projectDirs[index];
  await createProject({ invoke: env.invoke, folder, projectId });
  const store = await openProjectStore({ projectPath: folder, projectId, invoke: env.invoke });
  await store.app.set('creatorVersion', CREATOR_FORMAT_VERSION);
  await closeProjectStore({ projectPath: folder });
  return folder;
}

// Opened as the editor opens a project, with the edit road of the project service.
async function openAsEditor(folder) {
  const manager = createRepositoryManager({ invoke: env.invoke });
  const stages = [];
  const repository = await manager.getRepositoryByPath(folder, { onLoadStage: ({ stage }) => stages.push(stage) });
  const store = await openProjectStore({ projectPath: folder, projectId: folder, invoke: env.invoke });
  const session = createLocalCommandSession({ actor: { userId: `local-${projectId}`, clientId: 'local-test' }, clientStore: store });
  session.start();
  const edits = createProjectEditQueue({ repository, session });
  const close = () => manager.releaseRepositoryByProjectId(folder);
  return { repository, store, edits, reused: stages.includes('reuse_main_checkpoint'), close };
}

test('a second editor process is refused an open folder; every edit of the first is there on reopening', async () => {
  const folder = await newProject(0);
  const first = await openProject({ invoke: env.invoke, folder, projectId });
  await assert.rejects(openProject({ invoke: second.invoke.bind(second), folder: links[0], projectId }), (error) => {
    assert.equal(String(error?.message ?? error), PROJECT_OPEN_ELSEWHERE_MESSAGE);
    return true;
  });
  const names = Array.from({ length: 15 }, (_, i) => `first-${String(i).padStart(2, '0')}`);
  for (const name of names) assert.deepEqual((await first.edits.submitCommands([scene(name)])).valid, true, name);
  await first.close();

  // Closed, the folder is free for the other editor, which finds every scene.
  const reopened = await openProject({ invoke: second.invoke.bind(second), folder: links[0], projectId });
  assert.deepEqual(await sceneIdsOf(reopened), names);
  await reopened.close();
});

test('a checkpoint is stamped with the history its state applied, never with rows stored after or between', async () => {
  const cases = [
    // A draft stored but not yet applied when the checkpoint is written (the edit road between its two steps).
    ['a stored draft not yet applied', async (project) => {
      await project.store.insertDraft(draftFromCommand(scene('stored-only')));
      await project.repository.flushMainCheckpoint();
    }, ['stored-only']],
    // Another writer's draft lands between this editor's own: the state's last event is not the stored one there.
    ['a draft of another writer between the editor\'s own', async (project) => {
      assert.equal((await project.edits.submitCommands([scene('own-1')])).valid, true);
      await project.store.insertDraft(draftFromCommand(scene('foreign')));
      assert.equal((await project.edits.submitCommands([scene('own-2')])).valid, true);
    }, ['foreign', 'own-1', 'own-2']],
  ];
  let index = 1;
  for (const [name, act, expected] of cases) {
    const folder = await newProject(index++);
    const project = await openAsEditor(folder);
    await act(project);
    await project.close();
    const reopened = await openAsEditor(folder);
    assert.deepEqual([reopened.reused, await sceneIdsOf(reopened)], [false, expected], name);
    await reopened.close();
    // The checkpoint written on reopening describes the whole history and is reused.
    const again = await openAsEditor(folder);
    assert.deepEqual([again.reused, await sceneIdsOf(again)], [true, expected], name);
    await again.close();
  }
});

test('after the project folder is deleted or moved, an edit and an upload fail clearly and nothing is re-created', async () => {
  const cases = [
    ['deleted', (folder) => fs.rmSync(folder, { recursive: true, force: true }), () => undefined],
    ['moved', (folder) => fs.renameSync(folder, `${folder}-moved`), (folder) => `${folder}-moved/project.db`],
  ];
  let index = 3;
  for (const [name, vanish, movedDb] of cases) {
    const folder = await newProject(index++);
    const project = await openProject({ invoke: env.invoke, folder, projectId });
    assert.equal((await project.edits.submitCommands([scene('before')])).valid, true, name);
    vanish(folder);

    const refused = await project.edits.submitCommands([scene('after')]);
    assert.deepEqual([refused.valid, refused.error?.message], [false, PROJECT_FOLDER_GONE_MESSAGE], name);
    const adapter = createDesktopFileAdapter({ invoke: env.invoke, convert: (filePath) => filePath });
    let next = 0;
    await assert.rejects(
      adapter.storeFile({ bytes: new Uint8Array([1, 2, 3]), projectPath: folder, idGenerator: () => `upload${next++}` }),
      (error) => error.message === PROJECT_FOLDER_GONE_MESSAGE,
      name,
    );
    assert.equal(fs.existsSync(folder), false, `${name}: nothing re-created at the old place`);
    await project.repository.flushMaterializedViews().catch(() => {});
    await closeProjectStore({ projectPath: folder });
    const dbFile = movedDb(folder);
    if (dbFile) assert.deepEqual(storedSceneNames(dbFile), ['before'], `${name}: the moved project keeps what was saved before`);
  }
});
