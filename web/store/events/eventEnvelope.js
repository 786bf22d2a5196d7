// Event envelopes: building commands, the bootstrap event and the stored event record.
import { generateId } from '../model/ids.js';
import { mergePartitions, MAIN_PARTITION } from './partitions.js';
import { deepCopy, isObject, isNonEmptyString, setOwn } from '../model/values.js';

export const EVENT_ENVELOPE_RULES = Object.freeze({
  schemaVersion: 1,
  requiredEnvelopeFields: Object.freeze([
    'id', 'projectId', 'partition', 'type', 'payload', 'actor', 'clientTs', 'schemaVersion',
  ]),
  optionalEnvelopeFields: Object.freeze(['meta']),
});

function finiteOrZero(value) {
  const number = Number(value);
  return Number.isFinite(number) ? number : 0;
}

// "Numeric" means convertible to a finite number; null, blanks and booleans are not.
function toFiniteNumber(value) {
  if (typeof value === 'number') return Number.isFinite(value) ? value : undefined;
  if (typeof value === 'string' && value.trim() !== '') {
    const number = Number(value);
    return Number.isFinite(number) ? number : undefined;
  }
  return undefined;
}

function isPositiveInteger(value) {
  return Number.isInteger(value) && value > 0;
}

export function createCommandEnvelope({ id, projectId, partition, type, payload, actor, clientTs, schemaVersion, meta } = {}) {
  if (!(typeof partition === 'string' && partition !== '')) throw new Error('Command partition is required');
  const command = {
    id: id ?? generateId(),
    projectId,
    partition,
    type,
    payload,
    actor,
    clientTs: finiteOrZero(clientTs),
    schemaVersion: schemaVersion ?? EVENT_ENVELOPE_RULES.schemaVersion,
  };
  if (meta !== undefined) command.meta = deepCopy(meta);
  return command;
}

export function createBootstrapEvent({ projectId, state, actor, commandId, clientTs, partition, meta } = {}) {
  if (!isNonEmptyString(projectId)) throw new Error('projectId is required for project.create command');
  if (!isObject(state)) throw new Error('state is required for project.create command');
  const event = {
    id: isNonEmptyString(commandId) ? commandId : `project-create:${projectId}`,
    projectId,
    partition: mergePartitions(partition, MAIN_PARTITION),
    type: 'project.create',
    payload: { state: deepCopy(state) },
    actor: actor !== undefined && actor !== null ? deepCopy(actor) : { userId: 'system', clientId: `system-${projectId}` },
    clientTs: finiteOrZero(clientTs),
    schemaVersion: EVENT_ENVELOPE_RULES.schemaVersion,
  };
  if (meta !== undefined) event.meta = deepCopy(meta);
  return event;
}

export function toStoredEvent(command) {
  const actor = isObject(command.actor) ? command.actor : {};
  const meta = isObject(command.meta) ? deepCopy(command.meta) : {};
  if (isNonEmptyString(actor.clientId)) meta.clientId = actor.clientId;
  const clientTs = toFiniteNumber(command.clientTs);
  if (clientTs !== undefined) meta.clientTs = clientTs;
  const stored = {};
  if (typeof command.partition === 'string' && command.partition !== '') stored.partition = command.partition;
  Object.assign(stored, {
    projectId: command.projectId,
    userId: actor.userId,
    type: command.type,
    schemaVersion: isPositiveInteger(command.schemaVersion) ? command.schemaVersion : 1,
    payload: deepCopy(command.payload),
    meta,
    clientTs: command.clientTs,
  });
  return stored;
}

function envelopeClientTs(record, meta) {
  return toFiniteNumber(meta?.clientTs) ?? toFiniteNumber(record.clientTs) ?? toFiniteNumber(record.serverTs);
}

const presentText = (value) => (typeof value === 'string' && value !== '' ? value : undefined);

// Replayed commands of events with neither user nor client share one frozen actor: nothing changes a replayed
// command, and a long history's commands all live until its check ends.
const NO_ACTOR = Object.freeze({});

function actorOf(record, sourceMeta, shareEmpty) {
  if (shareEmpty && !isNonEmptyString(record.userId) && !isNonEmptyString(sourceMeta?.clientId)) return NO_ACTOR;
  const actor = {};
  if (isNonEmptyString(record.userId)) actor.userId = record.userId;
  if (isNonEmptyString(sourceMeta?.clientId)) actor.clientId = sourceMeta.clientId;
  return actor;
}

// The meta keys other than the client's, copied; undefined when there are none.
function keptMeta(sourceMeta) {
  let meta;
  for (const key of Object.keys(sourceMeta)) {
    if (key !== 'clientId' && key !== 'clientTs') setOwn(meta ??= {}, key, deepCopy(sourceMeta[key]));
  }
  return meta;
}

function withoutUndefined(object) {
  const copy = {};
  for (const key of Object.keys(object)) if (object[key] !== undefined) copy[key] = object[key];
  return copy;
}

// In the envelope's key order (as EVENT_ENVELOPE_RULES lists them). It is made as one literal, which is one
// object with its keys in place, several times cheaper than one built key by key: a replay makes one per event.
function envelopeOf(record, payloadOf, shareEmptyActor) {
  if (!isObject(record)) return undefined;
  const { id, type, payload, schemaVersion } = record;
  if (!(typeof id === 'string' && id !== '') || !(typeof type === 'string' && type !== '')) return undefined;
  if (!isObject(payload) || !isPositiveInteger(schemaVersion)) return undefined;
  const sourceMeta = isObject(record.meta) ? record.meta : undefined;
  const made = {
    id, projectId: presentText(record.projectId), partition: presentText(record.partition), type, payload: payloadOf(payload),
    actor: actorOf(record, sourceMeta, shareEmptyActor), clientTs: envelopeClientTs(record, sourceMeta), schemaVersion,
  };
  const envelope = made.projectId === undefined || made.partition === undefined || made.clientTs === undefined ? withoutUndefined(made) : made;
  const meta = sourceMeta === undefined ? undefined : keptMeta(sourceMeta);
  if (meta !== undefined) envelope.meta = meta;
  return envelope;
}

export function toCommandEnvelope(record) {
  return envelopeOf(record, deepCopy, false);
}

/**
 * The envelope of a stored event to be replayed: its payload is the event's own, not a copy. The command
 * pipeline only reads payloads, and its reducers store copies of what they keep, so neither side changes.
 */
export function toReplayCommand(record) {
  return envelopeOf(record, (payload) => payload, true);
}
