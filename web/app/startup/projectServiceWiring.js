// The desktop project service over the repository manager, its files under {project}/files.
import { convertFileSrc } from '../../native/convertFileSrc.js';
import { desktopFileOperations } from '../../project/files/projectFileService.js';
import { createRepositoryManager } from '../../project/opening/repositoryManager.js';
import { createDesktopProjectService } from '../../project/service/projectService.js';
import { createRepositoryBridge } from './repositoryBridge.js';

/**
 * `db`: the application's key-value store; `filePicker`: the native dialogs; `creatorVersion`: the project format
 * of this build.
 */
export function createProjectService({ router, db, filePicker, creatorVersion, invoke }) {
  const getCurrentProjectId = () => router.getPayload()?.p;
  const manager = createRepositoryManager({ appDb: db, getCurrentProjectId, invoke, creatorVersion });
  return createDesktopProjectService({
    navigation: router,
    repositoryManager: createRepositoryBridge({ manager, appDb: db, getCurrentProjectId }),
    createFileService: desktopFileOperations({ invoke, convert: convertFileSrc }),
    filePicker,
    invoke,
  });
}
