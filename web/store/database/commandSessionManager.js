// The command sessions of open projects: one per project, local unless a collaboration session was asked for
// explicitly. How a session is made (local over the project's store, or online) is the adapter's business.
import { generateId as defaultGenerateId } from '../model/ids.js';

export const NO_PROJECT_MESSAGE = 'No project selected (missing ?p= in URL)';
export const NO_SESSION_MESSAGE = 'Collaboration session not initialized. Call createCollabSession() first.';

/**
 * `createSession({projectId, token, userId, clientId, mode, endpointUrl})` resolves with a started session;
 * `getCurrentProjectId()` names the current project; `onLocalSession({projectId, actor})` is the platform's
 * hook, told of every new local session.
 */
export function createCommandSessionManager({
  createSession, getCurrentProjectId, onLocalSession = () => {}, generateId = defaultGenerateId,
}) {
  const actors = new Map();
  const sessions = new Map();

  function projectOf(projectId) {
    const id = projectId ?? getCurrentProjectId();
    if (typeof id !== 'string' || id === '') throw new Error(NO_PROJECT_MESSAGE);
    return id;
  }

  function getOrCreateLocalActor(projectId) {
    if (!actors.has(projectId)) actors.set(projectId, { userId: `local-${projectId}`, clientId: `local-${generateId()}` });
    return { ...actors.get(projectId) };
  }

  // Concurrent first commands of a project share one pending session.
  function remember(projectId, mode, pending) {
    const entry = { mode, pending };
    sessions.set(projectId, entry);
    pending.then((session) => { entry.session = session; }, () => {
      if (sessions.get(projectId) === entry) sessions.delete(projectId);
    });
    return pending;
  }

  function ensureCommandSessionForProject(projectId) {
    const id = projectOf(projectId);
    const existing = sessions.get(id);
    if (existing) return existing.pending;
    const actor = getOrCreateLocalActor(id);
    onLocalSession({ projectId: id, actor });
    return remember(id, 'local', createSession({
      projectId: id, token: `user:${actor.userId}:client:${actor.clientId}`, userId: actor.userId, clientId: actor.clientId, mode: 'local',
    }));
  }

  async function forget(projectId, reason) {
    const entry = sessions.get(projectId);
    if (!entry) return;
    sessions.delete(projectId);
    const session = await entry.pending.catch(() => undefined);
    session?.stop({ reason });
  }

  async function createCollabSession({ token, userId, clientId = generateId(), endpointUrl } = {}) {
    const projectId = projectOf();
    const existing = sessions.get(projectId);
    if (existing) {
      if (token && userId && existing.mode === 'local') {
        await forget(projectId, 'replaced_local');
      } else {
        const session = await existing.pending;
        if (endpointUrl) session.setOnlineTransport({ endpointUrl });
        return session;
      }
    }
    return remember(projectId, 'explicit', createSession({ projectId, token, userId, clientId, mode: 'explicit', endpointUrl }));
  }

  return {
    getOrCreateLocalActor,
    ensureCommandSessionForProject,
    createCollabSession,
    getCollabSession: (projectId) => sessions.get(projectOf(projectId))?.session ?? null,
    getCollabSessionMode: (projectId) => sessions.get(projectOf(projectId))?.mode ?? null,
    stopCollabSession: (projectId) => forget(projectOf(projectId), 'stopped'),
    async submitCommand(command) {
      const entry = sessions.get(projectOf());
      if (!entry) throw new Error(NO_SESSION_MESSAGE);
      return (await entry.pending).submitCommand(command);
    },
  };
}
