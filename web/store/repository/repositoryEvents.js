// Repository events: stored events numbered by their position in the history, checked, and replayed by
// turning them back into commands for the command pipeline. Replay hands on the pipeline's own result: a
// sealed state, frozen and sharing its unchanged parts with the state before, from which the next batch
// starts without a new whole-state check or copy. Whoever hands a replayed state out to be changed copies it.
import { decodePayload } from '../database/byteValues.js';
import { applyCommands, checkCommands } from '../events/commandPipeline.js';
import { isKnownEventType } from '../events/eventCatalogue.js';
import { toReplayCommand, toStoredEvent } from '../events/eventEnvelope.js';
import { mergePartitions, MAIN_PARTITION } from '../events/partitions.js';
import { normalizeRepositoryState } from '../model/projectState.js';
import { StoreError } from '../database/storeErrors.js';
import { deepCopy, hasOwn, isNonEmptyString, isObject } from '../model/values.js';

const isNumeric = (value) => typeof value === 'number' && Number.isFinite(value);

function validationError(message, details) {
  return new StoreError(message, { code: 'validation_failed', details });
}

// Copies the stored event's own keys: by assignment, several times faster than a spread followed by new keys
// for the events of a long history, except for a "__proto__" key, which only a spread defines as a key.
function ownCopy(stored) {
  return hasOwn(stored, '__proto__') ? { ...stored } : Object.assign({}, stored);
}

/**
 * A stored event as the n-th event of the repository of `projectId`. Its payload is the stored event's own:
 * replays copy what they keep, and nothing changes a repository event.
 */
export function toRepositoryEvent(stored, committedId, projectId) {
  const clientTs = isNumeric(stored.clientTs) ? stored.clientTs : isNumeric(stored.meta?.clientTs) ? stored.meta.clientTs : committedId;
  const event = ownCopy(stored);
  event.committedId = committedId;
  event.id = isNonEmptyString(stored.id) ? stored.id : `repository-${projectId}-${committedId}`;
  event.partition = isNonEmptyString(stored.partition) ? stored.partition : MAIN_PARTITION;
  event.projectId = isNonEmptyString(stored.projectId) ? stored.projectId : projectId;
  event.clientTs = clientTs;
  event.meta = { ...(isObject(stored.meta) ? stored.meta : {}), clientTs };
  event.serverTs = stored.serverTs ?? stored.clientTs ?? stored.meta?.clientTs ?? Date.now();
  return event;
}

function unwrap(input) {
  if (!isObject(input) || !isObject(input.event)) return input;
  const outerCarries = ['partition', 'id', 'projectId', 'type'].some((key) => input[key] !== undefined)
    || (Number.isInteger(input.schemaVersion) && input.schemaVersion > 0);
  return outerCarries ? input : input.event;
}

function parsedPayload(payload) {
  if (typeof payload === 'string' || (payload !== undefined && !isObject(payload))) {
    try {
      return decodePayload(payload);
    } catch {
      return payload;
    }
  }
  return payload;
}

// Throws on the first field `event` lacks; its payload is already parsed. Returns its client time.
function checkFields(event) {
  if (!isNonEmptyString(event.partition)) throw validationError('repository event partition is required');
  if (!isNonEmptyString(event.id)) throw validationError('repository event id is required');
  if (!isNonEmptyString(event.type)) throw validationError('repository event type is required');
  if (!(Number.isInteger(event.schemaVersion) && event.schemaVersion > 0)) throw validationError('repository event schemaVersion must be a positive integer');
  if (!isObject(event.payload)) throw validationError('repository event payload is required');
  if (!isNonEmptyString(event.projectId)) throw validationError('repository event projectId is required');
  if (event.userId !== undefined && !isNonEmptyString(event.userId)) throw validationError('repository event userId must be a non-empty string when provided');
  const clientTs = isNumeric(event.clientTs) ? event.clientTs : event.meta?.clientTs;
  if (!isNumeric(clientTs)) throw validationError('repository event clientTs must be a finite number');
  return clientTs;
}

// The checked event shares its values with `source`, which it leaves as it was.
function checkedEvent(source) {
  if (!isObject(source)) throw validationError('repository event is required');
  const event = { ...source, payload: parsedPayload(source.payload) };
  const clientTs = checkFields(event);
  const meta = { ...(isObject(event.meta) ? event.meta : {}) };
  if (!isNumeric(meta.clientTs)) meta.clientTs = clientTs;
  if (meta.clientId === '' || meta.clientId === null) delete meta.clientId;
  event.meta = meta;
  return event;
}

// A stored event whose payload is parsed and whose client time is its meta's or, with none there, its own
// gives the same command as its checked copy: a replay checks it in place instead of copying each event.
function isReplayReady(source) {
  if (!isObject(source) || !isObject(source.payload)) return false;
  const { meta } = source;
  if (meta === undefined) return isNumeric(source.clientTs);
  if (!isObject(meta)) return false;
  return isNumeric(meta.clientTs) || (meta.clientTs === undefined && isNumeric(source.clientTs));
}

function checkedForReplay(source) {
  if (!isReplayReady(source)) return checkedEvent(source);
  checkFields(source);
  return source;
}

export function normalizeRepositoryEvent(input) {
  return checkedEvent(deepCopy(unwrap(input)));
}

export function commandToRepositoryEvent(command) {
  if (!isObject(command)) throw validationError('command is required to create a repository event');
  const partition = mergePartitions(command.partition);
  return normalizeRepositoryEvent({ ...toStoredEvent({ ...command, partition }), id: command.id, partition });
}

// The commands share their events' payloads: the pipeline changes none of them.
function toCommands(events) {
  return events.map((input, index) => {
    const event = checkedForReplay(unwrap(input));
    const command = toReplayCommand(event);
    if (!command) throw validationError('Failed to convert repository event to command');
    if (!isKnownEventType(command.type)) {
      throw validationError(`No command projection handler for command type '${command.type}'`,
        { commandIndex: index, eventIndex: index, eventId: event.id, commandType: command.type });
    }
    return command;
  });
}

// Fails with the texts and codes the project service's adapter gives for the same failure.
function throwFailure({ message, code, details }) {
  throw new StoreError(message || 'validation failed', { code: code || 'validation_failed', details: isObject(details) ? details : undefined });
}

function applyOrThrow(state, commands) {
  const result = applyCommands({ state: normalizeRepositoryState(state), commands });
  if (!result.valid) throwFailure(result.error);
  return result.state;
}

/** The sealed state after one event; frozen, so copy it before changing it. */
export function reduceEventToState(state, event) {
  return applyOrThrow(state, toCommands([event]));
}

/** The sealed state after the events, or `state` itself when there are none. */
export function reduceEventsToState(state, events) {
  if (events.length === 0) return state;
  return applyOrThrow(state, toCommands(events));
}

/** Throws as `reduceEventsToState` does when the events do not apply to `state`; keeps no state they make. */
export function checkEventsAgainstState(state, events) {
  if (events.length === 0) return;
  const result = checkCommands({ state: normalizeRepositoryState(state), commands: toCommands(events) });
  if (!result.valid) throwFailure(result.error);
}
