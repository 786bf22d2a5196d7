// The project service of the desktop build: the one object through which pages read and change projects. Opening
// and releasing projects belong to the repository manager handed in; every change goes through the command road.
import { createCommandSessionManager } from '../../store/database/commandSessionManager.js';
import { createLocalCommandSession } from '../../store/database/localCommandSession.js';
import { buildDomainState } from '../../store/model/domainState.js';
import { generateId } from '../../store/model/ids.js';
import { assertRepositoryState } from '../../store/model/projectState.js';
import {
  filePartitionFor, resourceTypePartitionFor, scenePartitionFor, storyBasePartitionFor, storyScenePartitionFor,
} from '../../store/events/partitions.js';
import { createDistributionZipExporter, projectFilesFolder } from '../export/distributionZip.js';
import { refusal } from './deletionGuard.js';
import { buildMissingFileCommands, ensureFilesExist } from './fileRecords.js';
import { createLayoutOperations, schemaVersionOf, LAYOUT_SCHEMA_VERSION } from './layoutOperations.js';
import { buildPlacementPayload, resolvePlacementIndex } from './placement.js';
import { createProjectCommands } from './projectCommands.js';
import { createResourceOperations } from './resourceOperations.js';
import { findSceneDeletionUsage } from './resourceUsage.js';
import { createStoryOperations } from './storyOperations.js';
import { createVersionList } from './versions.js';

const MANAGER_PASSTHROUGH = [
  'getRepositoryById', 'getRepositoryByPath', 'getAdapterById', 'getEnsuredProjectId', 'ensureProjectCompatibleById',
  'ensureProjectCompatibleByPath', 'getCurrentProjectInfo', 'updateCurrentProjectInfo', 'updateProjectInfoById',
  'getProjectInfoByPath', 'updateProjectInfoByPath',
];

const SESSION_LOGGER = {
  warn: (entry) => console.warn('[velmora.collab]', entry),
  error: (entry) => console.error('[velmora.collab]', entry),
};

/**
 * `navigation.getPayload()` gives the address's query ({p: projectId}); `repositoryManager` opens and releases
 * projects: `ensureRepository({projectId})`, `getRepository(projectId)`, `getStore(projectId)`,
 * `releaseRepository(projectId)`, `initializeProject(options)` and the project-info calls. `createFileService`
 * receives the service's accessors and returns the file operations; `filePicker.saveFilePicker` is the save
 * dialog of the export operations.
 */
export function createDesktopProjectService({
  navigation, repositoryManager, createFileService, filePicker, invoke, idGenerator = generateId, now = Date.now,
  onLocalSession = () => {},
}) {
  const getCurrentProjectId = () => navigation?.getPayload?.()?.p;

  async function createSession({ projectId, userId, clientId, mode, endpointUrl }) {
    const repository = await repositoryManager.ensureRepository({ projectId });
    assertRepositoryState(repository.getState());
    if (mode !== 'local' || endpointUrl) throw new Error('Online collaboration is not available in this build.');
    const session = createLocalCommandSession({ actor: { userId, clientId }, clientStore: await repositoryManager.getStore(projectId), logger: SESSION_LOGGER });
    session.start();
    return session;
  }

  const sessions = createCommandSessionManager({ createSession, getCurrentProjectId, onLocalSession, generateId: idGenerator });
  const commands = createProjectCommands({
    openProject: async (projectId) => ({ repository: await repositoryManager.ensureRepository({ projectId }) }),
    sessions, getCurrentProjectId, idGenerator, now,
  });
  const story = createStoryOperations({ run: commands.run });
  const resources = createResourceOperations({ run: commands.run });
  const layouts = createLayoutOperations({ run: commands.run });
  const versions = createVersionList({ openStore: (projectId) => repositoryManager.getStore(projectId) });

  const currentRepository = () => repositoryManager.getRepository(getCurrentProjectId());

  async function ensureRepository(options = {}) {
    const projectId = commands.projectOf(options.projectId);
    const repository = await repositoryManager.ensureRepository({ ...options, projectId });
    const outdated = Object.values(repository.getState().layouts?.items ?? {})
      .filter((item) => item?.type === 'layout' && schemaVersionOf(item) < LAYOUT_SCHEMA_VERSION);
    if (outdated.length > 0) {
      const result = await layouts.upgradeLayoutSchemaVersion({ layoutIds: outdated.map((item) => item.id) });
      if (!result.valid) throw new Error('Failed to upgrade layout schema version.');
    }
    return repository;
  }

  function domainStateOf(repository, projectId) {
    return buildDomainState(repository?.getState() ?? {}, projectId ?? 'unknown-project');
  }

  function subscribeProjectState(listener, { projectId, emitCurrent = true } = {}) {
    const id = projectId ?? getCurrentProjectId();
    const repository = repositoryManager.getRepository(id);
    if (!repository) throw new Error('Repository not initialized. App must ensure it before subscribing.');
    return repository.subscribe(({ repositoryState, revision }) => {
      listener({ projectId: id, repositoryState, domainState: buildDomainState(repositoryState, id), revision });
    }, { emitCurrent });
  }

  const checkSceneDeletionUsage = ({ sceneId } = {}) => commands.run(undefined, {}, (context) => findSceneDeletionUsage(context, [sceneId]));

  // Scene deletion is guarded like any other: the initial scene and scenes that others lead into stay.
  function deleteSceneItem({ sceneIds = [] } = {}) {
    return commands.run(undefined, {}, async (context) => {
      const usage = await findSceneDeletionUsage(context, sceneIds);
      if (usage.isUsed) return refusal('in-use', { details: { reasons: usage.reasons } });
      return story.deleteScenesNow(context, sceneIds);
    });
  }

  function deleteSceneIfUnused({ sceneId } = {}) {
    return commands.run(undefined, {}, async (context) => {
      const usage = await findSceneDeletionUsage(context, [sceneId]);
      if (usage.isUsed) return { deleted: false, usage };
      const deleteResult = await story.deleteScenesNow(context, [sceneId]);
      return { deleted: deleteResult.valid !== false, usage, deleteResult };
    });
  }

  async function releaseProjectRuntime(projectId) {
    const id = projectId ?? getCurrentProjectId();
    if (!id) return repositoryManager.releaseCurrentRepository?.();
    // An edit already on its way is stored before the project's store closes.
    await commands.forget(id);
    await sessions.stopCollabSession(id);
    return repositoryManager.releaseRepository(id);
  }

  const { deleteScenesNow: _deleteScenesNow, ...storyOperations } = story;
  const service = {
    ensureRepository,
    getRepository: () => currentRepository(),
    getState: () => domainStateOf(currentRepository(), getCurrentProjectId()),
    getDomainState: () => domainStateOf(currentRepository(), getCurrentProjectId()),
    getRepositoryState: () => currentRepository()?.getState(),
    getRepositoryRevision: () => currentRepository()?.getRevision(),
    loadRepositoryState: (index) => currentRepository()?.loadState(index),
    subscribeProjectState,
    setActiveSceneId: (sceneId) => currentRepository()?.setActiveSceneId(sceneId),
    clearActiveSceneId: () => currentRepository()?.clearActiveSceneId(),
    loadSceneOverviews: (options) => currentRepository()?.loadSceneOverviews(options),
    getSceneOverview: (sceneId) => currentRepository()?.getSceneOverview(sceneId),
    ...Object.fromEntries(MANAGER_PASSTHROUGH.filter((name) => typeof repositoryManager[name] === 'function')
      .map((name) => [name, (...args) => repositoryManager[name](...args)])),

    ...storyOperations,
    deleteSceneItem,
    checkSceneDeletionUsage,
    deleteSceneIfUnused,
    ...resources,
    ...layouts,
    ...versions,

    getOrCreateLocalActor: sessions.getOrCreateLocalActor,
    ensureCommandSessionForProject: sessions.ensureCommandSessionForProject,
    createCollabSession: sessions.createCollabSession,
    getCollabSession: sessions.getCollabSession,
    getCollabSessionMode: sessions.getCollabSessionMode,
    stopCollabSession: sessions.stopCollabSession,
    submitCommand: sessions.submitCommand,

    createId: () => commands.newId(),
    ensureCommandContext: commands.ensureCommandContext,
    createCommandWithContext: (context, { type, payload, partition, basePartition, extraPartitions }) => context.command(type, payload, partition, [basePartition, ...(extraPartitions ?? [])].filter(Boolean)),
    submitCommandWithContext: (context, command) => context.submitOne(command),
    submitCommandsWithContext: (context, list) => context.submit(list),
    buildMissingFileCommands,
    ensureFilesExist,
    buildPlacementPayload,
    resolveResourceIndex: (state, collection, placement) => resolvePlacementIndex(state[collection]?.tree, placement),
    resolveSceneIndex: (state, placement) => resolvePlacementIndex(state.scenes.tree, placement),
    resolveSectionIndex: (state, sceneId, placement) => resolvePlacementIndex(state.scenes.items[sceneId]?.sections?.tree, placement),
    resolveLineIndex: (section, placement) => resolvePlacementIndex(section?.lines?.tree, placement),
    resolveLayoutElementIndex: (owner, placement) => resolvePlacementIndex(owner?.elements?.tree, placement),
    resolveCharacterSpriteIndex: (character, placement) => resolvePlacementIndex(character?.sprites?.tree, placement),
    filePartitionFor,
    storyBasePartitionFor,
    storyScenePartitionFor,
    scenePartitionFor,
    resourceTypePartitionFor,

    async initializeProject(options = {}) {
      if (options.projectId) await releaseProjectRuntime(options.projectId);
      return repositoryManager.initializeProject(options);
    },
    releaseCurrentRepository: () => releaseProjectRuntime(getCurrentProjectId()),
    releaseProjectRuntime,
    ...createDistributionZipExporter({
      saveFilePicker: (options) => filePicker.saveFilePicker(options),
      projectFilesFolder: () => projectFilesFolder(repositoryManager.getProjectPath?.(getCurrentProjectId())),
      invoke,
    }),
  };

  if (createFileService) {
    Object.assign(service, createFileService({
      getCurrentProjectId,
      getCurrentProjectPath: () => repositoryManager.getProjectPath?.(getCurrentProjectId()),
      idGenerator,
      createImage: resources.createImage,
    }));
  }
  return service;
}
