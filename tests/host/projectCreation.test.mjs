// Creating a project from the default template through the real host: the assets it serves, the native
// file commands and the SQL bridge; project.db read back with Python's sqlite3.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { initializeProject, PROJECT_FOLDER_IN_USE_MESSAGE } from '../../web/project/creation/initializeProject.js';
import { MAIN_VIEW_NAME } from '../../web/store/repository/bootstrapHistory.js';
import { startProjectHost } from './projectHost.mjs';

const inspectScript = path.join(path.dirname(new URL(import.meta.url).pathname), 'projectDbInspect.py');
const inspect = (folder) => JSON.parse(execFileSync('python3', [inspectScript, path.join(folder, 'project.db')], { maxBuffer: 64 << 20 }));
const byName = (collection, name) => Object.values(collection.items).find((item) => item.name === name);

let env;
let nextFolder = 0;
before(async () => { env = await startProjectHost({ folders: 10 }); });
after(() => env.close());

const info = { id: 'proj-a', namespace: 'ns-a', name: 'Story', description: 'A test' };
const create = (folder, request = {}, deps = {}) => initializeProject(
  { projectId: 'proj-a', projectPath: folder, template: 'default', projectResolution: { width: 1280, height: 720 }, projectInfo: info, ...request },
  { invoke: env.invoke, fetchAsset: env.fetchAsset, ...deps },
);

test('a project created at 1280 x 720 holds the scaled template as one bootstrap draft, its checkpoint and every file', async () => {
  const folder = env.projectDirs[nextFolder++];
  await create(folder);
  const db = inspect(folder);
  assert.equal(db.userVersion, 6);
  assert.equal(db.journalMode, 'wal');
  assert.equal(db.committedCount, 0);
  assert.deepEqual(db.drafts.map(({ id, type, partition }) => [id, type, partition]), [['project-create:proj-a', 'project.create', 'm']]);
  const { state } = db.drafts[0].payload;
  assert.deepEqual(state.project.resolution, { width: 1280, height: 720 });
  assert.equal(byName(state.textStyles, 'Title').fontSize, 39);
  assert.equal(byName(state.transforms, 'Bottom Right').x, 1080);
  assert.ok(state.tags.images, 'the tag scopes are added');
  assert.equal(state.story.initialSceneId, byName(state.scenes, 'Title').id);

  assert.equal(db.checkpoints.length, 1);
  const [checkpoint] = db.checkpoints;
  assert.deepEqual([checkpoint.view, checkpoint.partition, checkpoint.version, checkpoint.lastCommittedId], [MAIN_VIEW_NAME, 'm', '1', 1]);
  const wrapped = checkpoint.value.__velmoraCheckpoint;
  assert.equal(wrapped.version, 1);
  assert.deepEqual(wrapped.meta.historyStats, { committedCount: 0, latestCommittedId: 0, draftCount: 1, latestDraftClock: 1 });
  const prologue = byName(wrapped.value.scenes, 'Prologue');
  assert.ok(Object.values(prologue.sections.items).every((section) => section.lines.tree.length === 0), 'the checkpoint holds no lines');
  assert.equal(byName(wrapped.value.textStyles, 'Title').fontSize, 39);

  assert.deepEqual(db.appState.creatorVersion, 1);
  assert.deepEqual(db.appState.projectInfo, { ...info, iconFileId: null });

  const records = Object.values(state.files.items);
  assert.deepEqual(fs.readdirSync(path.join(folder, 'files')).sort(), records.map(({ id }) => id).sort());
  for (const record of records) {
    const bytes = fs.readFileSync(path.join(folder, 'files', record.id));
    assert.equal(bytes.length, record.size);
    assert.equal(createHash('sha256').update(bytes).digest('hex'), record.sha256, record.id);
  }
});

test('a folder that already holds a project is refused and left as it was', async () => {
  const folder = env.projectDirs[nextFolder++];
  await create(folder);
  const before = inspect(folder);
  await assert.rejects(create(folder, { projectId: 'proj-b', projectInfo: { name: 'Other' } }), { message: PROJECT_FOLDER_IN_USE_MESSAGE });
  assert.deepEqual(inspect(folder), before);

  const filesOnly = env.projectDirs[nextFolder++];
  fs.mkdirSync(path.join(filesOnly, 'files'));
  fs.writeFileSync(path.join(filesOnly, 'files', 'keep'), 'mine');
  await assert.rejects(create(filesOnly), { message: PROJECT_FOLDER_IN_USE_MESSAGE });
  assert.deepEqual(fs.readdirSync(filesOnly), ['files']);
  assert.deepEqual(fs.readdirSync(path.join(filesOnly, 'files')), ['keep']);
});

test('the assets answer 404 for a template file they lack, never the start page', async () => {
  for (const [assetPath, status] of [
    ['/templates/default/files/NOPE', 404], ['/templates/default/files/NOPE?raw', 404], ['/templates/nope/repository.json', 404],
    ['/templates/default/files/files.json', 200], ['/projects', 200],
  ]) {
    const response = await env.fetchAsset(assetPath);
    await response.arrayBuffer();
    assert.equal(response.status, status, assetPath);
  }
});

// A failure at any point leaves the folder as empty as it was.
test('a missing or altered template file, or a failed write, fails the creation and removes what it made', async () => {
  const fileIds = (await (await env.fetchAsset('/templates/default/files/files.json')).json()).files;
  const victim = fileIds[3];
  const missing = (assetPath) => env.fetchAsset(assetPath.replace(`/files/${victim}`, '/files/NOPE'));
  const altered = async (assetPath) => {
    const response = await env.fetchAsset(assetPath);
    if (!assetPath.includes(`/files/${victim}`)) return response;
    const bytes = new Uint8Array(await response.arrayBuffer());
    bytes[bytes.length - 1] ^= 1;
    return new Response(bytes);
  };
  const failing = (match, text) => (command, args, options) => (match(command, args, options) ? Promise.reject(text) : env.invoke(command, args, options));
  const failedDbWrite = { invoke: failing((command, args) => /INSERT OR REPLACE INTO app_state/.test(args?.query ?? ''), 'database is full') };
  const cases = [
    ['an unknown template', {}, 'Failed to load template: nope', { template: 'nope' }],
    ['a file the assets lack', { fetchAsset: missing }, `Template file ${victim} is missing (HTTP 404)`],
    ['a file whose bytes differ from its record', { fetchAsset: altered }, `Template file ${victim} does not match its recorded SHA-256`],
    ['a failed file write', { invoke: failing((command, args, options) => command === 'plugin:fs|write_file' && options.headers.path.endsWith(victim), 'disk full') }, 'disk full'],
    ['a failed database write', failedDbWrite, 'database is full'],
  ];
  const log = console.error;
  console.error = () => {};
  try {
    for (const [name, deps, message, request = {}] of cases) {
      const folder = env.projectDirs[nextFolder++];
      await assert.rejects(create(folder, request, deps), (error) => String(error?.message ?? error) === message, name);
      assert.deepEqual(fs.readdirSync(folder), [], name);
    }
    const withEmptyFiles = env.projectDirs[nextFolder++];
    fs.mkdirSync(path.join(withEmptyFiles, 'files'));
    await assert.rejects(create(withEmptyFiles, {}, failedDbWrite), (error) => String(error?.message ?? error) === 'database is full');
    assert.deepEqual(fs.readdirSync(withEmptyFiles), ['files'], 'an empty files folder that was there stays, empty');
    assert.deepEqual(fs.readdirSync(path.join(withEmptyFiles, 'files')), []);
  } finally {
    console.error = log;
  }
});
