// The local command session: every submitted command becomes a row of local_drafts and nothing is sent
// anywhere. Several commands are stored together or not at all.
import { toStoredEvent } from '../events/eventEnvelope.js';
import { deepCopy } from '../model/values.js';

function firstFinite(...values) {
  for (const value of values) {
    if (value === null || value === undefined || value === '') continue;
    const number = Number(value);
    if (Number.isFinite(number)) return number;
  }
  return undefined;
}

function createdAtOf(event, command = event) {
  return firstFinite(event.createdAt, command.clientTs, command.meta?.clientTs) ?? Date.now();
}

export function draftFromCommand(command) {
  return {
    id: command.id,
    partition: command.partition,
    projectId: command.projectId,
    ...toStoredEvent(command),
    createdAt: createdAtOf(command),
  };
}

const DEFAULT_LOGGER = { warn: (entry) => console.warn('[collab]', entry), error: (entry) => console.error('[collab]', entry) };

export function createLocalCommandSession({ actor, clientStore, logger = DEFAULT_LOGGER } = {}) {
  let phase = 'idle';
  let lastError = null;

  const log = (level, event, details = {}) => logger?.[level]?.({ event, ...details });

  async function submitCommands(commands = []) {
    const present = commands.filter((command) => command !== null && command !== undefined);
    if (present.length === 0) return { valid: true, commandIds: [] };
    try {
      const drafts = present.map(draftFromCommand);
      if (drafts.length === 1) await clientStore.insertDraft(drafts[0]);
      else await clientStore.insertDrafts(drafts);
    } catch (cause) {
      const error = { code: cause?.code ?? 'submit_failed', message: cause?.message ?? (typeof cause === 'string' ? cause : 'Failed to persist local draft') };
      lastError = error;
      log('warn', 'local_submit_failed', { error });
      return { valid: false, error: { ...error } };
    }
    phase = 'ready';
    lastError = null;
    return { valid: true, commandIds: present.map((command) => command.id) };
  }

  async function submitCommand(command) {
    const result = await submitCommands([command]);
    return result.valid ? { valid: true, commandId: result.commandIds[0] } : result;
  }

  async function submitEvent(event) {
    await clientStore.insertDraft({ ...event, createdAt: createdAtOf(event) });
  }

  return {
    start() {
      phase = 'ready';
      log('info', 'local_session_started');
    },
    stop() {
      phase = 'stopped';
      log('info', 'local_session_stopped');
    },
    submitCommand,
    submitCommands,
    submitEvent,
    syncNow: async () => {},
    flushDrafts: async () => {},
    getStatus: () => ({ phase, transportState: 'offline' }),
    getLastError: () => (lastError ? { ...lastError } : null),
    clearLastError() {
      lastError = null;
    },
    getActor: () => deepCopy(actor),
    setOnlineTransport: () => log('info', 'local_transport_attach_ignored'),
  };
}
