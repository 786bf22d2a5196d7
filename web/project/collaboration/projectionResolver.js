// Applying committed commands of other members to the local repository. This actor's own commands are applied
// unchecked; another's are checked, and the first one this build cannot apply is recorded as a projection gap,
// after which every later command of another actor is skipped until the gap is resolved.
import { isKnownEventType } from '../../store/events/eventCatalogue.js';
import { clearProjectorGap, createProjectorGap, readProjectorGap, storeProjectorGap } from './projectorGap.js';

export const SUPPORTED_SCHEMA_VERSION = 1;

/**
 * `validate(command)` returns {valid, error?} against the current state; `append(command)` adds it to the
 * repository; `appState` is the project's app_state access (get, set, remove).
 */
export function createProjectionResolver({ validate, append, appState, logger = console, supportedSchemaVersion = SUPPORTED_SCHEMA_VERSION }) {
  async function recordGap(command, { committedId, source }, reason, message) {
    await storeProjectorGap(appState, createProjectorGap({ committedId, command, supportedSchemaVersion, sourceType: source, reason, message }));
  }

  async function resolve({ command, isFromCurrentActor, committedId, source }) {
    if (isFromCurrentActor) return 'applied';
    if (await readProjectorGap(appState)) return 'skipped_due_to_gap';
    const where = { committedId, source };
    if (command.schemaVersion > supportedSchemaVersion) {
      await recordGap(command, where, 'future', `schemaVersion ${command.schemaVersion} is newer than supported ${supportedSchemaVersion}`);
      return 'skipped_future';
    }
    const checked = isKnownEventType(command.type) ? validate(command) : { valid: false, error: { message: `unknown command type '${command.type}'` } };
    if (!checked.valid) {
      await recordGap(command, where, 'invalid', checked.error?.message ?? 'invalid command');
      return 'skipped_invalid';
    }
    try {
      await append(command);
    } catch (error) {
      logger.warn('remote command projection failed', { commandId: command.id, error: error?.message });
      await recordGap(command, where, 'creator_model_projection_failed', error?.message ?? String(error));
      return 'failed';
    }
    await clearProjectorGap(appState);
    return 'applied';
  }

  return { resolve };
}
