// Project files on the desktop: the bytes go to {project}/files/{fileId} through the native fs commands and come
// back as asset URLs the web view can load.
import { convertFileSrc } from '../../native/convertFileSrc.js';
import { ProjectFolderGoneError } from '../../store/database/projectFolderHold.js';

/** `invoke` is the native-call function; `convert` turns a file path into its URL. */
export function createDesktopFileAdapter({ invoke, convert = convertFileSrc }) {
  const urls = new Map();

  const join = (...paths) => invoke('plugin:path|join', { paths });
  const exists = (path) => invoke('plugin:fs|exists', { path });

  // Checked on every store: a project folder deleted or moved while open must not come back as a folder
  // holding only the new file, so files/ is made only inside a folder that still holds its project.db.
  async function filesFolder(projectPath) {
    const [database, folder] = await Promise.all([join(projectPath, 'project.db'), join(projectPath, 'files')]);
    if (!(await exists(database))) throw new ProjectFolderGoneError();
    if (!(await exists(folder))) await invoke('plugin:fs|mkdir', { path: folder, options: { recursive: false } });
    return folder;
  }

  async function urlFor({ projectPath, cacheKey }, fileId) {
    const key = `${cacheKey ?? projectPath}:${fileId}`;
    if (!urls.has(key)) urls.set(key, convert(await join(projectPath, 'files', fileId)));
    return urls.get(key);
  }

  return {
    continueOnUploadError: false,
    async storeFile({ file, bytes, projectPath, idGenerator, getCurrentReference }) {
      const reference = projectPath ? { projectPath, cacheKey: projectPath } : getCurrentReference();
      const fileId = idGenerator();
      const content = bytes ?? new Uint8Array(await file.arrayBuffer());
      const folder = await filesFolder(reference.projectPath);
      const filePath = await join(folder, fileId);
      await invoke('plugin:fs|write_file', content, { headers: { path: encodeURIComponent(filePath) } });
      return { fileId, downloadUrl: await urlFor(reference, fileId) };
    },
    async getFileContent({ fileId, getCurrentReference }) {
      return { url: await urlFor(getCurrentReference(), fileId) };
    },
    getFileByProjectId() {
      throw new Error('Reading project files by project id is not supported on this platform.');
    },
  };
}
