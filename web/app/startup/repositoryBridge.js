// The project service asks the repository manager by its own names (a synchronous repository lookup, the
// store and path of a project, a release by id); this bridge answers them with the manager's calls.
import { resolveProjectReferenceByProjectId } from '../../project/opening/storageAdapter.js';

export function createRepositoryBridge({ manager, appDb, getCurrentProjectId }) {
  const opened = new Map(); // projectId -> {repository, projectPath}

  async function ensureRepository({ projectId, ...options } = {}) {
    const currentId = getCurrentProjectId();
    const id = projectId ?? currentId;
    // The page's own project goes through the manager's current road, which also keeps the project list in step.
    const repository = id === currentId ? await manager.getCurrentRepository(options) : await manager.getRepositoryById(id, options);
    const { projectPath } = await resolveProjectReferenceByProjectId({ db: appDb, projectId: id });
    opened.set(id, { repository, projectPath });
    return repository;
  }

  async function releaseRepository(projectId) {
    opened.delete(projectId);
    await manager.releaseRepositoryByProjectId(projectId);
  }

  return {
    ...manager,
    ensureRepository,
    getRepository: (projectId) => opened.get(projectId)?.repository,
    getProjectPath: (projectId) => opened.get(projectId)?.projectPath,
    getStore: (projectId) => manager.getStoreByProjectSync(projectId) ?? manager.getStoreByProject(projectId),
    releaseRepository,
    async releaseCurrentRepository() {
      const currentId = getCurrentProjectId();
      if (currentId) opened.delete(currentId);
      await manager.releaseCurrentRepository();
    },
    getAdapterById: (projectId) => manager.getStoreByProject(projectId),
    ensureProjectCompatibleById: (projectId) => manager.ensureProjectCompatibleByProjectId(projectId),
    updateProjectInfoById: (projectId, patch) => manager.updateProjectInfoByProjectId(projectId, patch),
  };
}
