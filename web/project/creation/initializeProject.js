// Creating a project folder from a template: the template's files checked and copied under their ids,
// project.db with the single bootstrap draft, the main checkpoint, the format version and the project info.
// A folder that already holds a project is refused untouched; a failure after writing began removes what
// this call created.
import { invoke as nativeInvoke } from '../../native/invoke.js';
import { closeProjectStore, openProjectStore, projectDbFile } from '../../store/database/projectStore.js';
import { draftFromCommand } from '../../store/database/localCommandSession.js';
import { createBootstrapEvent } from '../../store/events/eventEnvelope.js';
import { MAIN_PARTITION } from '../../store/events/partitions.js';
import { assertRepositoryState } from '../../store/model/projectState.js';
import { deepCopy } from '../../store/model/values.js';
import { MAIN_VIEW_NAME, MAIN_VIEW_VERSION } from '../../store/repository/bootstrapHistory.js';
import { stripSceneLines } from '../../store/repository/sceneState.js';
import { CREATOR_FORMAT_VERSION } from '../opening/creatorVersion.js';
import { CREATOR_VERSION_KEY, normalizeProjectInfo, PROJECT_INFO_KEY } from '../opening/projectInfo.js';
import { joinPath, projectFolderOps } from './projectFolder.js';
import { chooseProjectResolution, scaleTemplateToResolution } from './scaleTemplate.js';
import { copyTemplateFiles, fetchTemplateFiles, loadTemplate } from './templateAssets.js';

export const PROJECT_FOLDER_IN_USE_MESSAGE = 'This folder already holds a Velmora Zirozed project. Choose an empty folder for a new project.';

const defaultFetchAsset = (path) => globalThis.fetch(path);

async function holdsProject(folder, projectPath) {
  if (await folder.exists(projectDbFile(projectPath))) return true;
  const filesFolder = joinPath(projectPath, 'files');
  return (await folder.exists(filesFolder)) && (await folder.readDir(filesFolder)).length > 0;
}

async function writeBootstrap({ projectId, projectPath, state, projectInfo, creatorVersion, invoke, now }) {
  const store = await openProjectStore({ projectPath, projectId, invoke });
  const bootstrap = createBootstrapEvent({ projectId, state, clientTs: now() });
  await store.clearEvents();
  await store.clearMaterializedViewCheckpoints();
  await store.insertDraft(draftFromCommand(bootstrap));
  await store.saveMaterializedViewCheckpoint({
    viewName: MAIN_VIEW_NAME, partition: MAIN_PARTITION, viewVersion: MAIN_VIEW_VERSION, lastCommittedId: 1,
    value: stripSceneLines(deepCopy(state)), updatedAt: now(),
  });
  await store.app.set(CREATOR_VERSION_KEY, creatorVersion);
  await store.app.set(PROJECT_INFO_KEY, normalizeProjectInfo(projectInfo));
}

// Only what this call made: the folder was checked to hold no project (at most an empty files folder,
// which is left empty) before anything was written.
async function removeCreated(folder, projectPath, filesFolderExisted) {
  await closeProjectStore({ projectPath });
  const dbFile = projectDbFile(projectPath);
  for (const file of [dbFile, `${dbFile}-wal`, `${dbFile}-shm`]) {
    if (await folder.exists(file)) await folder.remove(file);
  }
  const filesFolder = joinPath(projectPath, 'files');
  if (await folder.exists(filesFolder)) await folder.remove(filesFolder, { recursive: true });
  if (filesFolderExisted) await folder.makeDir(filesFolder);
}

/**
 * Creates the project in `projectPath`. `deps`: `invoke` (native commands), `fetchAsset` (the web interface's
 * own assets), `creatorVersion`, `now`.
 */
export async function initializeProject({ projectId, projectPath, template, projectResolution, projectInfo } = {}, deps = {}) {
  const { invoke = nativeInvoke, fetchAsset = defaultFetchAsset, creatorVersion = CREATOR_FORMAT_VERSION, now = Date.now } = deps;
  if (!projectId) throw new Error('projectId is required for platform project initialization');
  if (!template) throw new Error('Template is required for project initialization');
  const folder = projectFolderOps(invoke);
  if (await holdsProject(folder, projectPath)) throw new Error(PROJECT_FOLDER_IN_USE_MESSAGE);

  const templateState = await loadTemplate(template, { fetchAsset });
  const state = scaleTemplateToResolution(templateState, chooseProjectResolution(projectResolution, templateState));
  const files = await fetchTemplateFiles(template, state.files, { fetchAsset });
  const checked = assertRepositoryState(state);

  const filesFolder = joinPath(projectPath, 'files');
  const filesFolderExisted = await folder.exists(filesFolder);
  try {
    await folder.makeDir(filesFolder);
    await copyTemplateFiles(files, filesFolder, folder);
    await writeBootstrap({ projectId, projectPath, state: checked, projectInfo, creatorVersion, invoke, now });
    await closeProjectStore({ projectPath });
  } catch (error) {
    await removeCreated(folder, projectPath, filesFolderExisted).catch((cleanupError) => console.error('Failed to remove a partly created project:', cleanupError));
    throw error;
  }
  return { projectId, projectPath, state: checked };
}
