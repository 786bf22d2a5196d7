// The project service over real project folders of the test host: a small repository manager that opens each
// project once with the store's own parts, as project opening does, and hands the service its repository.
import { createProject, openProject } from './storeProject.mjs';
import { createDesktopProjectService } from '../../web/project/service/projectService.js';

export function createTestRepositoryManager({ invoke, folders }) {
  const opened = new Map();
  const ready = new Map();
  const openedProject = (projectId) => {
    if (!opened.has(projectId)) {
      const pending = openProject({ invoke, folder: folders.get(projectId), projectId });
      opened.set(projectId, pending);
      pending.then((project) => ready.set(projectId, project));
    }
    return opened.get(projectId);
  };
  return {
    ensureRepository: async ({ projectId }) => (await openedProject(projectId)).repository,
    getRepository: (projectId) => ready.get(projectId)?.repository,
    getStore: async (projectId) => (await openedProject(projectId)).store,
    getProjectPath: (projectId) => folders.get(projectId),
    async releaseRepository(projectId) {
      const project = await opened.get(projectId);
      opened.delete(projectId);
      ready.delete(projectId);
      await project?.close();
    },
  };
}

/** A created project folder and a service whose current project it is. */
export async function serviceForNewProject({ invoke, folder, projectId, state }) {
  await createProject({ invoke, folder, projectId, state });
  const manager = createTestRepositoryManager({ invoke, folders: new Map([[projectId, folder]]) });
  const service = createDesktopProjectService({ navigation: { getPayload: () => ({ p: projectId }) }, repositoryManager: manager });
  await service.ensureRepository();
  return { service, manager, store: await manager.getStore(projectId), close: () => service.releaseProjectRuntime(projectId) };
}
