// Commands over the sync client: submitted commands become stored events, and every committed event that comes
// back by broadcast or sync page becomes a command again, handed on once with its source.
import { toCommandEnvelope, toStoredEvent } from '../../store/events/eventEnvelope.js';
import { ProtocolError } from './messages.js';
import { createSyncClient } from './syncClient.js';

export const REMEMBERED_COMMAND_IDS = 5000;

function createRecentIds(limit) {
  const ids = new Set();
  return {
    has: (id) => ids.has(id),
    add(id) {
      ids.add(id);
      if (ids.size > limit) ids.delete(ids.values().next().value);
    },
  };
}

/** `onCommand({command, source, isFromCurrentActor, committedId})` receives each committed command once. */
export function createCommandSyncSession({ actor, projectId, onCommand = () => {}, report = () => {}, createClient = createSyncClient, ...clientOptions }) {
  if (!actor?.userId || !actor?.clientId) throw new ProtocolError('command sync session requires an actor with userId and clientId');
  if (!projectId) throw new ProtocolError('command sync session requires projectId');
  const seen = createRecentIds(REMEMBERED_COMMAND_IDS);

  function handOn(event, source) {
    if (seen.has(event.id)) return;
    const command = toCommandEnvelope(event);
    if (!command) return;
    seen.add(event.id);
    onCommand({ command, source, committedId: event.committedId, isFromCurrentActor: event.userId === actor.userId && event.meta?.clientId === actor.clientId });
  }

  const client = createClient({
    ...clientOptions,
    projectId,
    clientId: actor.clientId,
    report(kind, data) {
      if (kind === 'broadcast') handOn(data, 'broadcast');
      if (kind === 'sync_page') (data.events ?? []).forEach((event) => handOn(event, 'sync_page'));
      report(kind, data);
    },
  });

  const toEvent = (command) => ({ id: command.id, ...toStoredEvent({ ...command, projectId: command.projectId ?? projectId, actor: command.actor ?? actor }) });

  return {
    start: () => client.start(),
    stop: () => client.stop(),
    submitCommands: (commands) => client.submitEvents(commands.map(toEvent)),
    submitCommand: (command) => client.submitEvents([toEvent(command)]),
    syncNow: (options) => client.syncNow(options),
    flushDrafts: () => client.flushDrafts(),
    getStatus: () => client.getStatus(),
  };
}
