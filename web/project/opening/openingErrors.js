// The errors that stop a project from opening: another format version, a projection gap, an older
// local store layout, a missing project.db.
import { StoreError } from '../../store/database/storeErrors.js';
import { isObject } from '../../store/model/values.js';

export function incompatibleVersionError(version, format) {
  const shown = Number.isFinite(version) && version > 0 ? version : 0;
  return new Error(`You're trying to open an incompatible project with version ${shown} using Velmora Zirozed project format ${format}. For assistance, please reach out to Velmora staff for support.`);
}

export class ProjectProjectionGapIncompatibleError extends StoreError {
  constructor(gap) {
    super(projectionGapMessage(gap), {
      code: 'project_projection_gap_incompatible', details: { projectionGap: gap }, name: 'ProjectProjectionGapIncompatibleError',
    });
  }
}

function projectionGapMessage(gap) {
  const source = isObject(gap) ? gap : {};
  const type = typeof source.commandType === 'string' && source.commandType !== '' ? source.commandType : 'unknown';
  const remote = source.remoteSchemaVersion;
  const supported = source.supportedSchemaVersion;
  const versions = remote > 0 && supported > 0 ? ` uses schemaVersion ${remote}, while this client supports ${supported}.` : '.';
  let message = `This project contains committed changes that this Velmora Zirozed build cannot project safely. Update Velmora Zirozed before opening the project. Last incompatible command '${type}'${versions}`;
  if (typeof source.message === 'string' && source.message !== '') message += `\n\n${source.message}`;
  return message;
}

export const UNSUPPORTED_STORE_MESSAGE = 'Unsupported project store format. This Velmora Zirozed build only supports the current project storage layout and will not repair older local stores automatically.';

/** The store's own format error restated for the user, the first one kept as its cause. */
export function unsupportedStoreError(error) {
  return new StoreError(UNSUPPORTED_STORE_MESSAGE, {
    code: 'project_store_format_unsupported', details: error.details, cause: error, name: 'ProjectStoreFormatUnsupportedError',
  });
}

export function missingProjectDbError() {
  return new Error('error returned from database: (code: 14) unable to open database file');
}
