// The repository manager: resolves projects to folders, opens each folder's store once its format version
// is known to match, builds one repository per folder (concurrent callers share the pending one), keeps
// the project info and the project list in step, and releases a project again.
import { invoke as nativeInvoke } from '../../native/invoke.js';
import { ProjectStoreFormatUnsupportedError, getRepositoryHistoryLength } from '../../store/repository/bootstrapHistory.js';
import { loadProjectHistory } from '../../store/repository/projectHistory.js';
import { createProjectRepository } from '../../store/repository/projectRepository.js';
import { reduceEventToState } from '../../store/repository/repositoryEvents.js';
import { assertRepositoryState, createEmptyRepositoryState, normalizeRepositoryState } from '../../store/model/projectState.js';
import { PROJECTOR_GAP_KEY } from '../collaboration/projectorGap.js';
import { CLIENT_STORE_SCHEMA_VERSION, unsupportedSchemaError } from '../../store/database/clientSchema.js';
import { CREATOR_FORMAT_VERSION } from './creatorVersion.js';
import { stageReporter } from './loadStages.js';
import { prepareMainCheckpoint } from './mainCheckpoint.js';
import { incompatibleVersionError, ProjectProjectionGapIncompatibleError, unsupportedStoreError } from './openingErrors.js';
import { completeProjectInfo, CREATOR_VERSION_KEY, patchProjectInfo, PROJECT_INFO_KEY } from './projectInfo.js';
import { createStorageAdapter, creatorVersionOf, PROJECT_ENTRIES_KEY } from './storageAdapter.js';

const isClosedPool = (error) => String(error?.message ?? error).includes('closed pool');

/**
 * `appDb`: the application's key-value store (get, set) holding the project list; `getCurrentProjectId`:
 * the project of the page's address (`p`); `adapter`: the storage adapter (the desktop one by default).
 */
export function createRepositoryManager({
  appDb, getCurrentProjectId = () => null, invoke = nativeInvoke, fetchAsset, creatorVersion = CREATOR_FORMAT_VERSION,
  adapter = createStorageAdapter({ invoke, fetchAsset }),
} = {}) {
  const repositories = new Map(); // cacheKey -> {pending, built}
  const stores = new Map(); // cacheKey -> pending store
  const storesByProjectId = new Map();
  const referencesByProjectId = new Map();
  let current = null; // {projectId, repository, store, reference}

  function requireVersion(version) {
    if (version !== creatorVersion) throw incompatibleVersionError(version, creatorVersion);
  }

  function requireSchemaVersion(version) {
    if (version > CLIENT_STORE_SCHEMA_VERSION) throw unsupportedSchemaError(version);
  }

  async function checkCompatibility(store) {
    requireVersion(creatorVersionOf(await store.app.get(CREATOR_VERSION_KEY)));
    const gap = await store.app.get(PROJECTOR_GAP_KEY);
    if (gap !== undefined && gap !== null) throw new ProjectProjectionGapIncompatibleError(gap);
  }

  // The version is read straight from the folder first: opening a store would create or migrate project.db.
  async function openStore(reference) {
    requireVersion(await adapter.readCreatorVersionByReference(reference));
    try {
      return await adapter.createStore(reference);
    } catch (error) {
      throw error instanceof ProjectStoreFormatUnsupportedError ? unsupportedStoreError(error) : error;
    }
  }

  function storeFor(reference) {
    let pending = stores.get(reference.cacheKey);
    if (!pending) {
      pending = openStore(reference);
      stores.set(reference.cacheKey, pending);
      pending.catch(() => stores.get(reference.cacheKey) === pending && stores.delete(reference.cacheKey));
    }
    return pending;
  }

  async function buildRepository(reference, { onHydrationProgress, onEventLoadProgress }, report) {
    report('open_project_store');
    const store = await storeFor(reference);
    await checkCompatibility(store);
    const { initialRevision, historyStats } = await prepareMainCheckpoint(store, report);
    const eventCount = getRepositoryHistoryLength(historyStats);
    report('prepare_project_events', { eventCount });
    report('build_repository_state', { eventCount });
    const projectId = reference.repositoryProjectId;
    const repository = await createProjectRepository({
      projectId, store, initialRevision, historyStats,
      loadEvents: () => loadProjectHistory({ store, projectId, onProgress: onEventLoadProgress }),
      createEmptyState: createEmptyRepositoryState,
      reduceEvent: reduceEventToState,
      normalizeState: normalizeRepositoryState,
      assertState: assertRepositoryState,
      onHydrationProgress,
    });
    report('validate_repository_state');
    assertRepositoryState(repository.getState());
    storesByProjectId.set(reference.projectId, store);
    referencesByProjectId.set(reference.projectId, reference);
    report('finalize_repository');
    await repository.flushMainCheckpoint().catch((error) => {
      console.warn('Failed to flush project repository checkpoint', { cacheKey: reference.cacheKey, error });
    });
    return { repository, store, reference };
  }

  async function buildWithRetry(reference, options, report) {
    try {
      return await buildRepository(reference, options, report);
    } catch (error) {
      if (!isClosedPool(error)) throw error;
      stores.delete(reference.cacheKey);
      await adapter.evictStoreByReference(reference);
      return buildRepository(reference, options, report);
    }
  }

  /** The repository of a reference: one creation per cache key; later callers share it. */
  async function repositoryFor(reference, options = {}) {
    const report = stageReporter(options.onLoadStage, { cacheKey: reference.cacheKey });
    const cached = repositories.get(reference.cacheKey);
    if (cached?.built) return cached.built;
    if (cached) {
      report('wait_repository_creation_lock');
      return cached.pending;
    }
    const entry = {};
    entry.pending = buildWithRetry(reference, options, report).then((built) => {
      entry.built = built;
      return built;
    }, (error) => {
      if (repositories.get(reference.cacheKey) === entry) repositories.delete(reference.cacheKey);
      throw error;
    });
    repositories.set(reference.cacheKey, entry);
    return entry.pending;
  }

  const referenceById = (projectId) => adapter.resolveProjectReferenceByProjectId({ db: appDb, projectId });

  async function syncProjectEntry(projectId, info) {
    const entries = await appDb.get(PROJECT_ENTRIES_KEY);
    if (!Array.isArray(entries) || !entries.some((entry) => entry?.id === projectId)) return;
    const { name, description, iconFileId } = info;
    await appDb.set(PROJECT_ENTRIES_KEY, entries.map((entry) => (entry?.id === projectId ? { ...entry, name, description, iconFileId } : entry)));
  }

  async function readFilledInfo(store, projectId) {
    const { info, changed } = completeProjectInfo(await store.app.get(PROJECT_INFO_KEY), projectId);
    if (changed) await store.app.set(PROJECT_INFO_KEY, info);
    return info;
  }

  function currentProjectId() {
    const projectId = getCurrentProjectId();
    if (!projectId) throw new Error('No project selected (missing ?p= in URL)');
    return projectId;
  }

  async function getCurrentRepository(options = {}) {
    const projectId = currentProjectId();
    if (current?.projectId === projectId) {
      assertRepositoryState(current.repository.getState());
      return current.repository;
    }
    const report = stageReporter(options.onLoadStage, { projectId });
    report('resolve_project_reference');
    const reference = await referenceById(projectId);
    const { repository, store } = await repositoryFor(reference, options);
    // An open overtaken by a later one (the user picked another project meanwhile) must not become current.
    if (getCurrentProjectId() === projectId) current = { projectId, repository, store, reference };
    report('read_project_metadata');
    const info = await readFilledInfo(store, projectId);
    report('sync_project_entry');
    await syncProjectEntry(projectId, info);
    report('repository_ready');
    return repository;
  }

  async function compatibleStoreById(projectId) {
    const store = await storeFor(await referenceById(projectId));
    await checkCompatibility(store);
    return store;
  }

  async function updateInfo(store, patch) {
    await checkCompatibility(store);
    const info = patchProjectInfo(await store.app.get(PROJECT_INFO_KEY), patch);
    await store.app.set(PROJECT_INFO_KEY, info);
    return info;
  }

  async function releaseReference(reference) {
    const { cacheKey } = reference;
    const built = repositories.get(cacheKey)?.built;
    if (built) {
      // The edits are stored either way; a checkpoint left behind them only makes the next opening replay.
      await built.repository.flushMaterializedViews().catch((error) => {
        console.warn('Failed to flush project repository checkpoint', { cacheKey, error });
      });
      await built.store.close().catch((error) => {
        console.warn('Failed to close the project store', { cacheKey, error });
      });
    }
    repositories.delete(cacheKey);
    stores.delete(cacheKey);
    for (const [projectId, known] of referencesByProjectId) {
      if (known.cacheKey !== cacheKey) continue;
      referencesByProjectId.delete(projectId);
      storesByProjectId.delete(projectId);
    }
    if (current?.reference.cacheKey === cacheKey) current = null;
    await adapter.evictStoreByReference(reference);
  }

  function requireCurrent(key, message) {
    if (!current) throw new Error(message);
    return current[key];
  }

  const manager = {
    getCurrentRepository,
    ensureRepository: getCurrentRepository,
    getRepository: getCurrentRepository,
    getRepositoryById: async (projectId, options) => (await repositoryFor(await referenceById(projectId), options)).repository,
    getRepositoryByProject: (projectId, options) => manager.getRepositoryById(projectId, options),
    getRepositoryByPath: async (projectPath, options) => {
      const reference = adapter.resolveProjectReferenceByPath({ projectPath });
      return (await repositoryFor(reference, options)).repository;
    },
    getStoreByProject: (projectId) => compatibleStoreById(projectId),
    getStoreByProjectSync: (projectId) => storesByProjectId.get(projectId) ?? null,
    getCachedRepository: () => requireCurrent('repository', 'Repository not initialized. Call ensureRepository() first.'),
    getCachedStore: () => requireCurrent('store', 'Adapter not initialized. Call ensureRepository() first.'),
    getCachedReference: () => requireCurrent('reference', 'Project reference not initialized. Call ensureRepository() first.'),
    getEnsuredProjectId: () => requireCurrent('projectId', 'Project reference not initialized. Call ensureRepository() first.'),
    ensureProjectCompatibleByProjectId: async (projectId) => requireVersion(await adapter.readCreatorVersionByReference(await referenceById(projectId))),
    ensureProjectCompatibleByPath: async (projectPath) => {
      requireVersion(await adapter.readCreatorVersionByReference(adapter.resolveProjectReferenceByPath({ projectPath })));
    },
    getProjectInfoByProjectId: async (projectId) => readFilledInfo(await compatibleStoreById(projectId), projectId),
    getCurrentProjectInfo: () => manager.getProjectInfoByProjectId(currentProjectId()),
    updateProjectInfoByProjectId: async (projectId, patch) => {
      const info = await updateInfo(await storeFor(await referenceById(projectId)), patch);
      await syncProjectEntry(projectId, info);
      return info;
    },
    updateCurrentProjectInfo: (patch) => manager.updateProjectInfoByProjectId(currentProjectId(), patch),
    // How a folder is added to the list: one that this build could not open is refused with the opening's text.
    getProjectInfoByPath: async (projectPath) => {
      const reference = adapter.resolveProjectReferenceByPath({ projectPath });
      requireVersion(await adapter.readCreatorVersionByReference(reference));
      requireSchemaVersion(await adapter.readSchemaVersionByReference(reference));
      return adapter.readProjectInfoByReference(reference);
    },
    updateProjectInfoByPath: async (projectPath, patch) => updateInfo(await storeFor(adapter.resolveProjectReferenceByPath({ projectPath })), patch),
    releaseRepositoryByProjectId: async (projectId) => {
      const reference = referencesByProjectId.get(projectId) ?? (current?.projectId === projectId ? current.reference : undefined);
      if (reference) await releaseReference(reference);
    },
    releaseCurrentRepository: async () => {
      if (current) await releaseReference(current.reference);
    },
    subscribeProjectState: (listener, options) => manager.getCachedRepository().subscribe(listener, options),
    // A project opened under this id would keep a store on a folder that is about to be written.
    initializeProject: async (request) => {
      await manager.releaseRepositoryByProjectId(request?.projectId);
      return adapter.initializeProject(request, { creatorVersion });
    },
  };
  return manager;
}
