// A cold open of a generated story (the open benchmark's project, smaller) through the real SQL bridge, held
// against the plain route: the history equals the stored drafts that still apply, in order, and the main view
// equals that history's main events applied one at a time to an empty state. Faster paths of the open must
// keep both byte-equal.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { fillStoryProject } from '../../bench/store/storyProject.mjs';
import { createCommandEnvelope } from '../../web/store/events/eventEnvelope.js';
import { scenePartitionFor, storyScenePartitionFor } from '../../web/store/events/partitions.js';
import { draftFromCommand } from '../../web/store/database/localCommandSession.js';
import { closeProjectStore, openProjectStore } from '../../web/store/database/projectStore.js';
import { createEmptyRepositoryState, normalizeRepositoryState } from '../../web/store/model/projectState.js';
import { reduceEventToState } from '../../web/store/repository/repositoryEvents.js';
import { stripSceneLines } from '../../web/store/repository/sceneState.js';
import { createProject, openProject } from './storeProject.mjs';
import { rawSql, startStoreHost } from './storeHost.mjs';

let env;
before(async () => { env = await startStoreHost({ folders: 3 }); });
after(() => env.close());

const projectId = 'coldProject';
const isMain = (partition) => partition === 'm' || partition.startsWith('m:s:');

function plainMainState(events) {
  let state = stripSceneLines(createEmptyRepositoryState());
  for (const event of events) if (isMain(event.partition)) state = stripSceneLines(structuredClone(reduceEventToState(state, event)));
  return normalizeRepositoryState(state);
}

const storedFields = (draft) => [draft.id, draft.partition, draft.type, draft.schemaVersion, draft.payload, draft.clientTs, draft.createdAt];
const historyFields = (event) => [event.id, event.partition, event.type, event.schemaVersion, event.payload, event.clientTs, event.serverTs];

test('a cold open of a long story equals the plain replay of the drafts that still apply', async (t) => {
  t.mock.method(console, 'warn', () => {});
  const folder = env.projectDirs[0];
  // More than one page of drafts, and a draft that no longer applies between two of them.
  await fillStoryProject({ invoke: env.invoke, folder, projectId, total: 7000, initialSceneId: 'scene-3' });
  const store = await openProjectStore({ projectPath: folder, projectId, invoke: env.invoke });
  const later = (type, payload, partition) => draftFromCommand(createCommandEnvelope({ projectId, partition, type, payload, actor: { userId: 'local-bench' }, clientTs: 1e6 }));
  await store.insertDrafts([
    later('story.update', { data: { initialSceneId: 'gone' } }, 'm'),
    later('story.update', { data: { initialSceneId: 'scene-5' } }, 'm'),
  ]);
  await closeProjectStore({ projectPath: folder });

  const project = await openProject({ invoke: env.invoke, folder, projectId });
  try {
    assert.equal(project.reusedCheckpoint, false);
    const events = await project.repository.loadEvents();
    const stored = await project.store.listDraftsOrdered();
    assert.equal(stored.length, 7001);
    assert.deepEqual(events.map(historyFields), stored.map(storedFields));
    const state = project.repository.getState();
    assert.equal(state.story.initialSceneId, 'scene-5');
    assert.equal(JSON.stringify(state), JSON.stringify(plainMainState(events)));
  } finally {
    await project.close();
  }
});

// Texts the JSON writer escapes, numbers past double precision, nested and empty lists, and "__proto__" keys,
// which only a key-by-key copy keeps as keys.
const ODD_ACTIONS = JSON.parse(`{"dialogue":{"content":[{"text":"caf\\u00e9 \\u2028 \\ud83d\\ude00 \\"q\\" \\\\ \\u0000",
  "n":12345678901234567890,"m":[[1,[2,[3]]],[],-0.5e-7],"__proto__":{"x":1}}]},"__proto__":{"polluted":true}}`);

test('payloads with odd JSON come through a cold open as they were stored, shared with nothing', async (t) => {
  // Opening the scene replays its section creations over the main view, which already holds them.
  t.mock.method(console, 'warn', () => {});
  const folder = env.projectDirs[1];
  await createProject({ invoke: env.invoke, folder, projectId });
  const make = (type, payload, partition) => createCommandEnvelope({ projectId, partition, type, payload, actor: { userId: 'local-bench' }, clientTs: 1 });
  const commands = [
    make('scene.create', { sceneId: 's1', data: { name: 'Sc\u00e8ne "1"' } }, storyScenePartitionFor(projectId, 's1')),
    make('section.create', { sceneId: 's1', sectionId: 'x1', data: { name: 'Section' } }, storyScenePartitionFor(projectId, 's1')),
    make('line.create', { sectionId: 'x1', lines: [{ lineId: 'l1', data: { actions: ODD_ACTIONS } }, { lineId: 'l2', data: { actions: ODD_ACTIONS } }] }, scenePartitionFor(projectId, 's1')),
  ];
  const store = await openProjectStore({ projectPath: folder, projectId, invoke: env.invoke });
  await store.insertDrafts(commands.map(draftFromCommand));
  await closeProjectStore({ projectPath: folder });

  const project = await openProject({ invoke: env.invoke, folder, projectId });
  try {
    const events = await project.repository.loadEvents();
    assert.deepEqual(events.slice(1).map((event) => JSON.stringify(event.payload)), commands.map((command) => JSON.stringify(command.payload)));
    await project.repository.setActiveSceneId('s1');
    const { lines } = project.repository.getState().scenes.items.s1.sections.items.x1;
    for (const lineId of ['l1', 'l2']) {
      assert.equal(JSON.stringify(lines.items[lineId].actions), JSON.stringify(ODD_ACTIONS));
      assert.ok(Object.hasOwn(lines.items[lineId].actions, '__proto__'));
    }
    assert.notEqual(lines.items.l1.actions.dialogue, lines.items.l2.actions.dialogue);
    assert.equal({}.polluted, undefined);
  } finally {
    await project.close();
  }
});

// Drafts as other writers may have stored them: payload as text or bytes, a compression mark, an integer
// column given as text, and a client time of 0.
const STORED_FORMS = [
  ['payload stored as text', 'scene.create', "'{\"sceneId\":\"s1\",\"data\":{\"name\":\"A\"}}'", "NULL, 5"],
  ['payload as UTF-8 bytes, a compression mark', 'section.create', "CAST('{\"sceneId\":\"s1\",\"sectionId\":\"x1\",\"data\":{\"name\":\"Sc\u00e8ne \u{1F600}\"}}' AS BLOB)", "'none', '6'"],
  ['an empty compression mark and no client time', 'section.create', "CAST(' { \"sceneId\" : \"s1\", \"sectionId\": \"x2\", \"data\": {\"name\": \"B\"} } ' AS BLOB)", "'', 0"],
];

test('drafts stored in other forms open cold as the store reads them', async () => {
  const folder = env.projectDirs[2];
  await createProject({ invoke: env.invoke, folder, projectId });
  const db = `sqlite:${folder}/project.db`;
  for (const [name, type, payload, rest] of STORED_FORMS) {
    await rawSql(env.invoke, db, `INSERT INTO local_drafts (id, partition, type, schema_version, payload, payload_compression, client_ts, created_at)
      VALUES ('${name}', '${storyScenePartitionFor(projectId, 's1')}', '${type}', 1, ${payload}, ${rest}, 77)`);
  }
  const project = await openProject({ invoke: env.invoke, folder, projectId });
  try {
    const events = await project.repository.loadEvents();
    const stored = await project.store.listDraftsOrdered();
    assert.deepEqual(events.map((event) => event.id), ['project-create:coldProject', ...STORED_FORMS.map(([name]) => name)]);
    assert.deepEqual(events.map(historyFields), stored.map(storedFields));
    const state = project.repository.getState();
    assert.deepEqual(Object.values(state.scenes.items.s1.sections.items).map((section) => section.name), ['Sc\u00e8ne \u{1F600}', 'B']);
    assert.equal(JSON.stringify(state), JSON.stringify(plainMainState(events)));
  } finally {
    await project.close();
  }
});
