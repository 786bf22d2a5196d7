// The page side of the open-project benchmark, bundled for the editor's page: fills a project with story
// events as local drafts, and opens it cold with the store alone (the reference the editor is measured against).
import { invoke } from '../../web/native/invoke.js';
import { createCommandEnvelope } from '../../web/store/events/eventEnvelope.js';
import { draftFromCommand } from '../../web/store/database/localCommandSession.js';
import { scenePartitionFor, storyScenePartitionFor } from '../../web/store/events/partitions.js';
import { closeProjectStore, openProjectStore } from '../../web/store/database/projectStore.js';
import { getRepositoryHistoryLength, MAIN_VIEW_NAME } from '../../web/store/repository/bootstrapHistory.js';
import { loadProjectHistory } from '../../web/store/repository/projectHistory.js';
import { createProjectRepository } from '../../web/store/repository/projectRepository.js';
import { reduceEventToState } from '../../web/store/repository/repositoryEvents.js';
import { assertRepositoryState, createEmptyRepositoryState, normalizeRepositoryState } from '../../web/store/model/projectState.js';

const SCENES = 10;
const SECTIONS = 10;
const BATCH = 2000;

function* storyCommands(projectId, total) {
  let clientTs = Date.now();
  const make = (type, payload, partition) => createCommandEnvelope({ projectId, partition, type, payload, actor: { userId: 'local-bench' }, clientTs: clientTs++ });
  let count = 0;
  for (let s = 0; s < SCENES; s += 1) {
    const sceneId = `bench-scene-${s}`;
    yield make('scene.create', { sceneId, data: { name: `Scene ${s}` } }, 'm');
    for (let k = 0; k < SECTIONS; k += 1) {
      yield make('section.create', { sceneId, sectionId: `bench-section-${s}-${k}`, data: { name: `Section ${k}` } }, storyScenePartitionFor(projectId, sceneId));
    }
    count += 1 + SECTIONS;
  }
  for (let n = 0; count < total; n += 1, count += 1) {
    const s = n % SCENES;
    const sectionId = `bench-section-${s}-${Math.floor(n / SCENES) % SECTIONS}`;
    const lines = [{ lineId: `bench-line-${n}`, data: { actions: { dialogue: { content: [{ text: `Line ${n}` }] } } } }];
    yield make('line.create', { sectionId, lines }, scenePartitionFor(projectId, `bench-scene-${s}`));
  }
}

export async function fillProject({ projectPath, projectId, total }) {
  const store = await openProjectStore({ projectPath, projectId, invoke });
  let batch = [];
  for (const command of storyCommands(projectId, total)) {
    batch.push(draftFromCommand(command));
    if (batch.length === BATCH) {
      await store.insertDrafts(batch);
      batch = [];
    }
  }
  if (batch.length > 0) await store.insertDrafts(batch);
  await closeProjectStore({ projectPath });
}

/** Drops the main checkpoint, so the next open reads and replays the whole history. */
export async function dropMainCheckpoint({ projectPath, projectId }) {
  const store = await openProjectStore({ projectPath, projectId, invoke });
  await store.deleteMaterializedViewCheckpoint({ viewName: MAIN_VIEW_NAME, partition: 'm' });
  await closeProjectStore({ projectPath });
}

/** A cold open by the store alone; resolves with the milliseconds it took and the events it replayed. */
export async function storeColdOpen({ projectPath, projectId }) {
  const start = performance.now();
  const store = await openProjectStore({ projectPath, projectId, invoke });
  const historyStats = await store.getRepositoryHistoryStats();
  const length = getRepositoryHistoryLength(historyStats);
  const repository = await createProjectRepository({
    projectId, store, initialRevision: length, historyStats,
    loadEvents: () => loadProjectHistory({ store, projectId }),
    createEmptyState: createEmptyRepositoryState,
    reduceEvent: reduceEventToState,
    normalizeState: normalizeRepositoryState,
    assertState: assertRepositoryState,
  });
  assertRepositoryState(repository.getState());
  const ms = performance.now() - start;
  await closeProjectStore({ projectPath });
  return { ms, events: length };
}
