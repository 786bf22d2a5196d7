// A project folder is edited by one editor process at a time, and its history is written only while its
// project.db is where it was opened: SQLite would go on writing to a deleted or moved file, and every
// change reported saved after that would be lost.
import { invoke as bridgeInvoke } from '../../native/invoke.js';

export const PROJECT_OPEN_ELSEWHERE_MESSAGE = 'This project is open in another window.';
export const PROJECT_FOLDER_GONE_MESSAGE = 'The project folder was moved or deleted; nothing after this was saved.';

// The bridge's refusal of a write to a database file that was moved or deleted (SQLITE_READONLY_DBMOVED), or of
// a connection opened again once the file is gone (the pool's own refusal, or SQLITE_CANTOPEN): the file was
// there when the store opened.
const isDatabaseMovedError = (error) => /\(code: (1032|14)\)/.test(String(error?.message ?? error));

export class ProjectFolderGoneError extends Error {
  constructor(cause) {
    super(PROJECT_FOLDER_GONE_MESSAGE, { cause });
    this.name = 'ProjectFolderGoneError';
    this.code = 'project_folder_gone';
  }
}

export const claimProjectFolder = (projectPath, invoke = bridgeInvoke) => invoke('claim_project_folder', { projectPath });
export const releaseProjectFolder = (projectPath, invoke = bridgeInvoke) => invoke('release_project_folder', { projectPath });

/** `connection` with its reads and writes failing with the project's own message when the folder is gone. */
export function withFolderGoneErrors(connection) {
  const mapped = (call) => async (...args) => {
    try {
      return await call(...args);
    } catch (error) {
      throw isDatabaseMovedError(error) ? new ProjectFolderGoneError(error) : error;
    }
  };
  return { ...connection, execute: mapped(connection.execute), select: mapped(connection.select), executeBatch: mapped(connection.executeBatch) };
}
