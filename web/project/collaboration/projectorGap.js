// A projection gap: the first remote command this build could not apply. While one is stored in app_state
// "projectorGap" the project does not open.

export const PROJECTOR_GAP_KEY = 'projectorGap';

export function createProjectorGap({ committedId, command, supportedSchemaVersion, sourceType, reason, message }) {
  return {
    committedId: committedId ?? null,
    eventId: command?.id ?? null,
    commandId: command?.id ?? null,
    commandType: command?.type ?? null,
    remoteSchemaVersion: command?.schemaVersion ?? null,
    supportedSchemaVersion,
    sourceType,
    reason,
    message,
  };
}

export const readProjectorGap = async (appState) => (await appState.get(PROJECTOR_GAP_KEY)) ?? null;
export const storeProjectorGap = (appState, gap) => appState.set(PROJECTOR_GAP_KEY, gap);
export const clearProjectorGap = (appState) => appState.remove(PROJECTOR_GAP_KEY);
