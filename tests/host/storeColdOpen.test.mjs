// A cold open of a generated story (the open benchmark's project, smaller) through the real SQL bridge, held
// against the plain route: the history equals the stored drafts that still apply, in order, and the main view
// equals that history's main events applied one at a time to an empty state. Faster paths of the open must
// keep both byte-equal.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { fillStoryProject } from '../../bench/store/storyProject.mjs';
import { createCommandEnvelope } from '../../web/store/events/eventEnvelope.js';
import { draftFromCommand } from '../../web/store/database/localCommandSession.js';
import { closeProjectStore, openProjectStore } from '../../web/store/database/projectStore.js';
import { createEmptyRepositoryState, normalizeRepositoryState } from '../../web/store/model/projectState.js';
import { reduceEventToState } from '../../web/store/repository/repositoryEvents.js';
import { stripSceneLines } from '../../web/store/repository/sceneState.js';
import { openProject } from './storeProject.mjs';
import { startStoreHost } from './storeHost.mjs';

let env;
before(async () => { env = await startStoreHost({ folders: 1 }); });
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
