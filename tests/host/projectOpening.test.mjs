// Opening projects through the repository manager over the real host: the format check before any store
// is opened, the main checkpoint reused, backfilled or rebuilt, one repository for concurrent callers,
// the project list kept in step, and release.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { createKvStore, APP_DB_PATH } from '../../web/app/kvStore.js';
import { closeProjectStore } from '../../web/store/database/projectStore.js';
import { createRepositoryManager } from '../../web/project/opening/repositoryManager.js';
import { createPlatformAdapter } from '../../web/app/appService/platformAdapter.js';
import { startProjectHost } from './projectHost.mjs';

let env;
let appDb;
let nextFolder = 0;
const sent = [];
before(async () => {
  env = await startProjectHost({ folders: 17 });
  appDb = createKvStore({ path: APP_DB_PATH, invoke: env.invoke });
  await appDb.init();
});
after(() => env.close());

let closedPoolAnswers = { left: 0 };
function invoke(command, args, options) {
  sent.push({ command, args });
  if (closedPoolAnswers.left > 0 && /^plugin:sql\|(select|execute)$/.test(command) && args.db === closedPoolAnswers.db) {
    closedPoolAnswers.left -= 1;
    return Promise.reject('attempted to acquire a connection on a closed pool');
  }
  return env.invoke(command, args, options);
}

const sql = (folder, statement) => execFileSync('python3', ['-c', `import sqlite3,sys
db = sqlite3.connect(sys.argv[1]); db.execute(sys.argv[2]); db.commit()`, path.join(folder, 'project.db'), statement]);
const readRow = (folder, query) => JSON.parse(execFileSync('python3', ['-c', `import sqlite3,sys,json
print(json.dumps(sqlite3.connect(sys.argv[1]).execute(sys.argv[2]).fetchone()))`, path.join(folder, 'project.db'), query]));

async function newProject(projectId, { entryName = 'Listed name' } = {}) {
  const folder = env.projectDirs[nextFolder++];
  await managerFor(projectId).initializeProject({
    projectId, projectPath: folder, template: 'default', projectResolution: { width: 1280, height: 720 },
    projectInfo: { id: projectId, namespace: `ns-${projectId}`, name: 'Story', description: 'Told here' },
  });
  const entries = (await appDb.get('projectEntries')) ?? [];
  await appDb.set('projectEntries', [...entries, { id: projectId, projectPath: folder, name: entryName, description: '', iconFileId: null }]);
  return folder;
}

function managerFor(projectId) {
  return createRepositoryManager({ appDb, invoke, fetchAsset: env.fetchAsset, getCurrentProjectId: () => projectId });
}

function stagesOf(events) {
  return events.map(({ stage }) => stage);
}

test('a created project opens with its full template, its checkpoint reused and its list entry synced', async () => {
  await newProject('open-a');
  const manager = managerFor('open-a');
  const events = [];
  const repository = await manager.getCurrentRepository({ onLoadStage: (event) => events.push(event) });
  assert.deepEqual(stagesOf(events), [
    'resolve_project_reference', 'open_project_store', 'load_main_checkpoint', 'reuse_main_checkpoint', 'prepare_project_events',
    'build_repository_state', 'validate_repository_state', 'finalize_repository', 'read_project_metadata', 'sync_project_entry', 'repository_ready',
  ]);
  assert.deepEqual(events.find(({ stage }) => stage === 'reuse_main_checkpoint'), {
    stage: 'reuse_main_checkpoint', label: 'Using project state checkpoint...', revision: 1, cacheKey: env.projectDirs[nextFolder - 1],
  });
  const state = await repository.loadState();
  const scenes = Object.values(state.scenes.items);
  assert.equal(state.scenes.items[state.story.initialSceneId].name, 'Title');
  const prologue = scenes.find(({ name }) => name === 'Prologue');
  const [section] = Object.values(prologue.sections.items);
  const firstLine = section.lines.items[section.lines.tree[0].id];
  assert.equal(state.layouts.items[firstLine.actions.dialogue.ui.resourceId].name, 'Default ADV');
  assert.equal(section.lines.tree.length, 5);
  assert.equal(Object.keys(state.files.items).length, 37);

  const entry = (await appDb.get('projectEntries')).find(({ id }) => id === 'open-a');
  assert.deepEqual([entry.name, entry.description], ['Story', 'Told here']);
  assert.equal(manager.getCachedRepository(), repository);
  assert.equal(await manager.getCurrentRepository(), repository, 'the current project is served from the cache');

  await manager.updateCurrentProjectInfo({ name: 'Renamed', description: null });
  assert.deepEqual((await appDb.get('projectEntries')).find(({ id }) => id === 'open-a').name, 'Renamed');
  await manager.releaseCurrentRepository();
  assert.throws(() => manager.getCachedRepository(), { message: 'Repository not initialized. Call ensureRepository() first.' });
  const info = await manager.getProjectInfoByProjectId('open-a');
  assert.deepEqual(info, { id: 'open-a', namespace: 'ns-open-a', name: 'Renamed', description: '', iconFileId: null });
  await manager.releaseRepositoryByProjectId('open-a');
});

test('a project of another format, with a projection gap or without project.db is refused before its store opens', async () => {
  const newer = await newProject('fmt-newer');
  sql(newer, "UPDATE app_state SET value = '2' WHERE key = 'creatorVersion'");
  const missing = env.projectDirs[nextFolder++];
  const gap = await newProject('fmt-gap');
  sql(gap, `INSERT INTO app_state (key, value) VALUES ('projectorGap', '${JSON.stringify({ commandType: 'scene.create', remoteSchemaVersion: 3, supportedSchemaVersion: 1, message: 'Seen at 7.' })}')`);
  const cases = [
    [newer, "You're trying to open an incompatible project with version 2 using Velmora Zirozed project format 1. For assistance, please reach out to Velmora staff for support.", true],
    [missing, 'error returned from database: (code: 14) unable to open database file', true],
    [gap, "This project contains committed changes that this Velmora Zirozed build cannot project safely. Update Velmora Zirozed before opening the project. Last incompatible command 'scene.create' uses schemaVersion 3, while this client supports 1.\n\nSeen at 7.", false],
  ];
  for (const [folder, message, beforeStore] of cases) {
    const mark = sent.length;
    await assert.rejects(managerFor('none').getRepositoryByPath(folder), { message }, folder);
    const schemaWork = sent.slice(mark).filter(({ args }) => /CREATE TABLE|journal_mode/i.test(args?.query ?? ''));
    assert.equal(schemaWork.length === 0, beforeStore, `store opened: ${!beforeStore}`);
    if (folder === missing) assert.deepEqual(fs.readdirSync(folder), [], 'no project.db is made');
  }
  await closeProjectStore({ projectPath: gap });
  assert.equal(readRow(newer, "SELECT value FROM app_state WHERE key = 'creatorVersion'")[0], '2');
});

test('adding a folder of a newer format to the list is refused with the opening\'s text, and lists nothing', async () => {
  const newerFormat = await newProject('import-newer');
  sql(newerFormat, "UPDATE app_state SET value = '2' WHERE key = 'creatorVersion'");
  const newerSchema = await newProject('import-schema');
  sql(newerSchema, 'PRAGMA user_version = 7');
  const cases = [
    [newerFormat, "You're trying to open an incompatible project with version 2 using Velmora Zirozed project format 1. For assistance, please reach out to Velmora staff for support."],
    [newerSchema, 'Unsupported schema version 7; runtime supports up to 6'],
  ];
  const listed = [];
  const adapter = createPlatformAdapter({ projectService: managerFor('none'), addProjectEntry: async (entry) => listed.push(entry), invoke });
  for (const [folder, message] of cases) {
    await assert.rejects(managerFor('none').getRepositoryByPath(folder), { message }, `opening ${folder}`);
    await assert.rejects(adapter.openExistingProject(folder), { message }, `adding ${folder}`);
  }
  assert.deepEqual(listed, []);
  const current = await newProject('import-current');
  assert.equal((await adapter.openExistingProject(current)).id, 'import-current');
});

test('reopening reuses a current checkpoint, backfills one without statistics, and rebuilds from a stale one', async () => {
  const unwrap = "UPDATE materialized_view_state SET value = json_extract(value, '$.__velmoraCheckpoint.value')";
  const cases = [
    ['current', null, ['reuse_main_checkpoint']],
    ['no statistics, matching length', unwrap, ['backfill_main_checkpoint_metadata', 'reuse_main_checkpoint']],
    ['no statistics, other length', `${unwrap}, last_committed_id = 4`, ['read_project_history_stats', 'project_history_ready']],
    ['other statistics', "UPDATE materialized_view_state SET value = json_set(value, '$.__velmoraCheckpoint.meta.historyStats.draftCount', 9)", ['read_project_history_stats', 'project_history_ready']],
  ];
  for (const [name, change, expected] of cases) {
    const projectId = `ckpt-${expected.length}-${name.length}`;
    const folder = await newProject(projectId);
    if (change) sql(folder, change);
    const manager = managerFor(projectId);
    const events = [];
    const repository = await manager.getRepositoryById(projectId, { onLoadStage: (event) => events.push(event) });
    const stages = stagesOf(events);
    const chosen = stages.slice(stages.indexOf('load_main_checkpoint') + 1, stages.indexOf('prepare_project_events'));
    assert.deepEqual(chosen, expected, name);
    assert.equal(repository.getRevision(), 1, name);
    assert.equal(Object.keys((await repository.loadState()).layouts.items).length, 11, name);
    await manager.releaseRepositoryByProjectId(projectId);
    const [lastCommittedId, meta] = readRow(folder, "SELECT last_committed_id, json_extract(value, '$.__velmoraCheckpoint.meta.historyStats') FROM materialized_view_state");
    assert.equal(lastCommittedId, 1, name);
    assert.deepEqual(JSON.parse(meta), { committedCount: 0, latestCommittedId: 0, draftCount: 1, latestDraftClock: 1 }, name);
  }
});

test('two callers opening the same project at once share one repository', async () => {
  await newProject('twice');
  const manager = managerFor('twice');
  const first = [];
  const second = [];
  const [a, b] = await Promise.all([
    manager.getRepositoryById('twice', { onLoadStage: (event) => first.push(event.stage) }),
    manager.getRepositoryById('twice', { onLoadStage: (event) => second.push(event.stage) }),
  ]);
  assert.equal(a, b);
  assert.ok(first.includes('open_project_store'));
  assert.deepEqual(second, ['wait_repository_creation_lock']);
  assert.equal(await manager.getRepositoryById('twice'), a, 'later callers get the built one');
  await manager.releaseRepositoryByProjectId('twice');
  assert.notEqual(await manager.getRepositoryById('twice'), a, 'a released project is opened anew');
  await manager.releaseRepositoryByProjectId('twice');
});

test('an opening that meets a closed connection pool evicts the store and runs once more', async () => {
  const folder = await newProject('pool');
  const manager = managerFor('pool');
  await manager.getStoreByProject('pool');
  // The connection wrapper reconnects once by itself; two refusals in a row reach the manager.
  closedPoolAnswers = { db: `sqlite:${folder}/project.db`, left: 2 };
  const events = [];
  const repository = await manager.getRepositoryById('pool', { onLoadStage: (event) => events.push(event.stage) });
  assert.equal(closedPoolAnswers.left, 0);
  assert.equal(events.filter((stage) => stage === 'open_project_store').length, 2);
  assert.equal(Object.keys((await repository.loadState()).scenes.items).length, 3);
  await manager.releaseRepositoryByProjectId('pool');
});
