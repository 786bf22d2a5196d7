// The desktop storage adapter: project references from the project list or a path, app_state keys read
// straight from a folder's project.db (before any store is opened there), stores and project creation.
import { createSqlConnection, SQL_BUSY_TIMEOUT_MS, withBusyRetry } from '../../native/sqlConnection.js';
import { closeProjectStore, openProjectStore, projectDbFile } from '../../store/database/projectStore.js';
import { isObject } from '../../store/model/values.js';
import { initializeProject } from '../creation/initializeProject.js';
import { projectFolderOps } from '../creation/projectFolder.js';
import { missingProjectDbError } from './openingErrors.js';
import { CREATOR_VERSION_KEY, normalizeProjectInfo, PROJECT_INFO_KEY } from './projectInfo.js';

export const PROJECT_ENTRIES_KEY = 'projectEntries';

function fillReference(reference, projectId) {
  if (!isObject(reference)) throw new Error(`Project reference not found for '${projectId}'`);
  return { ...reference, cacheKey: reference.cacheKey ?? projectId, repositoryProjectId: reference.repositoryProjectId ?? projectId };
}

export async function resolveProjectReferenceByProjectId({ db, projectId }) {
  const entries = await db.get(PROJECT_ENTRIES_KEY);
  const entry = Array.isArray(entries) ? entries.find((candidate) => candidate?.id === projectId) : undefined;
  if (!entry) throw new Error('project not found');
  return fillReference({ projectId, projectPath: entry.projectPath, cacheKey: entry.projectPath, repositoryProjectId: projectId }, projectId);
}

export function resolveProjectReferenceByPath({ projectPath }) {
  return fillReference({ projectId: projectPath, projectPath, cacheKey: projectPath, repositoryProjectId: projectPath }, projectPath);
}

const isMissingSchema = (error) => /no such (table|column)/i.test(String(error?.message ?? error));

// Reads from a folder's project.db through its own connection, without opening the project's store.
async function readFromFolder(reference, invoke, read) {
  const dbFile = projectDbFile(reference.projectPath);
  if (!(await projectFolderOps(invoke).exists(dbFile))) throw missingProjectDbError();
  const connection = createSqlConnection({ dbPath: `sqlite:${dbFile}`, busyTimeoutMs: SQL_BUSY_TIMEOUT_MS, invoke });
  await connection.init();
  return read((sql, args) => withBusyRetry(() => connection.select(sql, args)));
}

function readAppStateKey(reference, key, invoke) {
  return readFromFolder(reference, invoke, async (select) => {
    try {
      const rows = await select('SELECT value FROM app_state WHERE key = $1', [key]);
      const text = rows[0]?.value;
      return typeof text === 'string' && text !== '' ? JSON.parse(text) : undefined;
    } catch (error) {
      if (isMissingSchema(error)) return undefined;
      throw error;
    }
  });
}

const readSchemaVersion = (reference, invoke) => readFromFolder(reference, invoke, async (select) => {
  const [row] = await select('PRAGMA user_version');
  return Number(row?.user_version ?? 0);
});

/** A stored format version as a number; 0 when absent or not a positive number. */
export function creatorVersionOf(value) {
  const number = Number(value);
  return Number.isFinite(number) && number > 0 ? number : 0;
}

export function createStorageAdapter({ invoke, fetchAsset } = {}) {
  return {
    resolveProjectReferenceByProjectId,
    resolveProjectReferenceByPath,
    readCreatorVersionByReference: async (reference) => creatorVersionOf(await readAppStateKey(reference, CREATOR_VERSION_KEY, invoke)),
    readProjectInfoByReference: async (reference) => normalizeProjectInfo(await readAppStateKey(reference, PROJECT_INFO_KEY, invoke)),
    readSchemaVersionByReference: (reference) => readSchemaVersion(reference, invoke),
    createStore: (reference) => openProjectStore({ projectPath: reference.projectPath, projectId: reference.repositoryProjectId, invoke }),
    evictStoreByReference: (reference) => closeProjectStore({ projectPath: reference.projectPath }),
    initializeProject: (request, deps = {}) => initializeProject(request, { invoke, fetchAsset, ...deps }),
  };
}
