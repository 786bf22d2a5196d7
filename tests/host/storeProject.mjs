// Creating and opening a project folder with the store's parts, as the project service does: the bootstrap
// draft with its main checkpoint, then the repository resumed from that checkpoint when it describes the
// stored history exactly.
import { getRepositoryHistoryLength, isRepositoryHistoryStatsEqual, MAIN_VIEW_NAME } from '../../web/store/repository/bootstrapHistory.js';
import { createBootstrapEvent } from '../../web/store/events/eventEnvelope.js';
import { createLocalCommandSession, draftFromCommand } from '../../web/store/database/localCommandSession.js';
import { createProjectEditQueue } from '../../web/store/repository/projectEdits.js';
import { loadProjectHistory } from '../../web/store/repository/projectHistory.js';
import { createProjectRepository } from '../../web/store/repository/projectRepository.js';
import { assertRepositoryState, createEmptyRepositoryState, normalizeRepositoryState } from '../../web/store/model/projectState.js';
import { closeProjectStore, openProjectStore } from '../../web/store/database/projectStore.js';
import { reduceEventToState } from '../../web/store/repository/repositoryEvents.js';
import { stripSceneLines } from '../../web/store/repository/sceneState.js';
import { deepCopy } from '../../web/store/model/values.js';

const MAIN = { viewName: MAIN_VIEW_NAME, partition: 'm' };

export async function createProject({ invoke, folder, projectId, state = createEmptyRepositoryState() }) {
  const store = await openProjectStore({ projectPath: folder, projectId, invoke });
  const bootstrap = createBootstrapEvent({ projectId, state, clientTs: Date.now() });
  await store.clearEvents();
  await store.clearMaterializedViewCheckpoints();
  await store.insertDraft(draftFromCommand(bootstrap));
  await store.saveMaterializedViewCheckpoint({ ...MAIN, viewVersion: '1', lastCommittedId: 1, value: stripSceneLines(deepCopy(state)), updatedAt: Date.now() });
  await closeProjectStore({ projectPath: folder });
}

export async function openProject({ invoke, folder, projectId }) {
  const store = await openProjectStore({ projectPath: folder, projectId, invoke });
  const historyStats = await store.getRepositoryHistoryStats();
  const length = getRepositoryHistoryLength(historyStats);
  const checkpoint = await store.loadMaterializedViewCheckpoint(MAIN);
  const current = checkpoint?.viewVersion === '1' && checkpoint.lastCommittedId === length
    && isRepositoryHistoryStatsEqual(checkpoint.meta?.historyStats, historyStats);
  if (checkpoint && !current) await store.deleteMaterializedViewCheckpoint(MAIN);
  const repository = await createProjectRepository({
    projectId, store, initialRevision: length, historyStats,
    loadEvents: () => loadProjectHistory({ store, projectId }),
    createEmptyState: createEmptyRepositoryState,
    reduceEvent: reduceEventToState,
    normalizeState: normalizeRepositoryState,
    assertState: assertRepositoryState,
  });
  await repository.flushMainCheckpoint();
  const session = createLocalCommandSession({ actor: { userId: `local-${projectId}`, clientId: 'local-test' }, clientStore: store });
  session.start();
  const edits = createProjectEditQueue({ repository, session });
  async function close() {
    await repository.flushMaterializedViews();
    await closeProjectStore({ projectPath: folder });
  }
  return { store, repository, session, edits, reusedCheckpoint: current, close };
}
