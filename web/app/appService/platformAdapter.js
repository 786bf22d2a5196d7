// What the app service does differently on the desktop: project folders on disk, the project icon as a
// file URL and the page's file input.
import { convertFileSrc as bridgeConvertFileSrc } from '../../native/convertFileSrc.js';
import { invoke as bridgeInvoke } from '../../native/invoke.js';
import { assertProjectFileId } from '../../project/files/fileKinds.js';
import { generateId as newId } from '../../store/model/ids.js';
import { selectFiles } from './pickFiles.js';

export const FOLDER_NOT_EMPTY_MESSAGE = 'The selected folder must be empty. Please choose an empty folder for your new project.';
export const UNTITLED_PROJECT = 'Untitled Project';

export const iconFailureMessage = (name, failure) =>
  `The project "${name}" was created without its icon: ${failure?.message ?? String(failure)}`;

/** The last component of a folder path; "/" and "\" both separate, trailing separators are dropped. */
export function folderName(folder) {
  const parts = String(folder ?? '').split(/[/\\]+/).filter((part) => part !== '');
  return parts.at(-1) ?? '';
}

export function isDuplicateProjectEntry(entries, entry) {
  return entries.some((candidate) => candidate?.id !== entry?.id && candidate?.projectPath === entry?.projectPath);
}

export function mapProjectEntryToProject(entry) {
  return {
    id: entry.id,
    name: entry.name || UNTITLED_PROJECT,
    description: entry.description || '',
    iconFileId: entry.iconFileId ?? null,
    createdAt: entry.createdAt,
    lastOpenedAt: entry.lastOpenedAt,
    projectPath: entry.projectPath,
  };
}

/**
 * `projectService` creates and reads projects; `addProjectEntry` puts a project on the local list (the
 * app service's); `generateId` makes project ids and namespaces.
 */
export function createPlatformAdapter({
  projectService, addProjectEntry, invoke = bridgeInvoke, convertFileSrc = bridgeConvertFileSrc, generateId = newId, now = Date.now,
}) {
  const join = (...paths) => invoke('plugin:path|join', { paths });
  const exists = async (...paths) => invoke('plugin:fs|exists', { path: await join(...paths) });

  async function loadProjectIcon(entry) {
    if (!entry?.iconFileId || !entry?.projectPath) return null;
    try {
      const fileId = assertProjectFileId(entry.iconFileId, 'Project icon file id');
      const path = await join(entry.projectPath, 'files', fileId);
      return (await invoke('plugin:fs|exists', { path })) ? convertFileSrc(path) : null;
    } catch (error) {
      console.error('Failed to load project icon:', error);
      return null;
    }
  }

  async function validateProjectFolder(folder) {
    try {
      const missing = [];
      if (!(await exists(folder, 'project.db'))) missing.push('project.db');
      if (!(await exists(folder, 'files'))) missing.push('files folder');
      return missing.length === 0 ? { isValid: true } : { isValid: false, error: `Missing ${missing.join(' and ')}` };
    } catch (error) {
      return { isValid: false, error: error?.message ?? String(error) };
    }
  }

  function importProject(folder) {
    return { name: folderName(folder) || UNTITLED_PROJECT, description: '', iconFileId: null };
  }

  async function withIconUrl(entry) {
    const iconUrl = entry.iconFileId ? await loadProjectIcon(entry) : null;
    return iconUrl ? { ...entry, iconUrl } : { ...entry };
  }

  async function openExistingProject(projectPath) {
    const validation = await validateProjectFolder(projectPath);
    if (!validation.isValid) throw new Error(validation.error);
    const info = await projectService.getProjectInfoByPath(projectPath);
    const entry = {
      id: info.id, projectPath, name: info.name, description: info.description, iconFileId: info.iconFileId ?? null,
      createdAt: now(), lastOpenedAt: null,
    };
    await addProjectEntry(entry);
    return withIconUrl(entry);
  }

  async function createNewProject({ name, description, projectPath, template, projectResolution, iconFile } = {}) {
    const listed = await invoke('plugin:fs|read_dir', { path: projectPath });
    if (listed.length > 0) throw new Error(FOLDER_NOT_EMPTY_MESSAGE);
    const projectId = generateId();
    const namespace = generateId();
    await projectService.initializeProject({
      projectId, projectPath, template, projectResolution,
      projectInfo: { id: projectId, namespace, name, description, iconFileId: null },
    });
    const { iconFileId, iconFailure } = await storeIcon({ projectId, projectPath, iconFile });
    const entry = { id: projectId, projectPath, name, description, iconFileId, createdAt: now(), lastOpenedAt: null };
    await addProjectEntry(entry);
    const project = await withIconUrl(entry);
    // The project exists and is listed either way: the failure says what is missing and carries the project.
    if (iconFailure) throw Object.assign(new Error(iconFailureMessage(name, iconFailure)), { project });
    return project;
  }

  // Stores the optional icon and sets it in the project's info; a failure leaves the project without one.
  async function storeIcon({ projectId, projectPath, iconFile }) {
    if (!iconFile) return { iconFileId: null };
    try {
      const { fileId } = await projectService.storeFileForProject({ projectId, projectPath, file: iconFile });
      await projectService.updateProjectInfoByPath(projectPath, { iconFileId: fileId });
      return { iconFileId: fileId };
    } catch (iconFailure) {
      return { iconFileId: null, iconFailure };
    }
  }

  return {
    isDuplicateProjectEntry,
    mapProjectEntryToProject,
    loadProjectIcon,
    validateProjectFolder,
    importProject,
    openExistingProject,
    createNewProject,
    selectFiles,
  };
}
