// Replaying a history prefix onto a state. Some histories hold a resource created twice with the same data
// (a retried upload); such repeats are skipped, every other failure stops the replay with a report.
import { RESOURCE_FAMILIES } from '../events/eventCatalogue.js';
import { reduceEventsToState } from './repositoryEvents.js';
import { StoreError } from '../database/storeErrors.js';
import { findTreeNode } from '../model/treeOps.js';
import { getOwn, isObject } from '../model/values.js';

export class ProjectRepositoryReplayError extends StoreError {
  constructor(cause, details) {
    super(cause?.message || 'Failed to replay repository history', {
      code: cause?.code || 'history_replay_failed', cause, details, name: 'ProjectRepositoryReplayError',
    });
  }
}

const sameJson = (a, b) => JSON.stringify(a) === JSON.stringify(b);

function isSameFile(state, payload) {
  const existing = getOwn(state.files?.items, payload.fileId);
  const data = payload.data ?? {};
  return isObject(existing) && existing.id === payload.fileId
    && ['mimeType', 'size', 'sha256'].every((key) => existing[key] === data[key]);
}

function isSameResource(state, family, payload) {
  const id = payload[`${family}Id`];
  const collection = state[`${family}s`];
  const existing = getOwn(collection?.items, id);
  if (!isObject(existing) || existing.id !== id || !findTreeNode(collection.tree ?? [], id)) return false;
  return Object.entries(payload.data ?? {}).every(([key, value]) => sameJson(getOwn(existing, key), value));
}

/** A create that failed only because the very same item already exists. */
export function isToleratedDuplicate(state, event, error) {
  const payload = isObject(event?.payload) ? event.payload : {};
  if (event?.type === 'file.create') return error?.message === 'payload.fileId must not already exist' && isSameFile(state, payload);
  const family = RESOURCE_FAMILIES.find((name) => event?.type === `${name}.create`);
  return family !== undefined && error?.message === `payload.${family}Id must not already exist` && isSameResource(state, family, payload);
}

/**
 * Applies events as batches, skipping tolerated duplicates: the sealed state after them, or `state` itself when
 * none applied. A failure carries `failedIndex` (index in `events`).
 */
export function applyTolerating(state, events) {
  let current = state;
  let start = 0;
  while (start < events.length) {
    const rest = events.slice(start);
    try {
      return reduceEventsToState(current, rest);
    } catch (error) {
      const index = error.details?.commandIndex;
      if (!Number.isInteger(index)) throw Object.assign(error, { failedIndex: undefined });
      const before = reduceEventsToState(current, rest.slice(0, index));
      if (!isToleratedDuplicate(before, rest[index], error)) throw Object.assign(error, { failedIndex: start + index });
      current = before;
      start += index + 1;
    }
  }
  return current;
}

function summarize(event, arrayIndex) {
  return {
    arrayIndex, eventOffset: arrayIndex + 1, id: event?.id, type: event?.type, partition: event?.partition,
    projectId: event?.projectId, clientTs: event?.clientTs, payload: event?.payload,
  };
}

/** The replay error for a failure at `failedIndex` of `events` (the whole list replayed so far). */
export function replayError(cause, events, targetEventCount, failedIndex) {
  const known = Number.isInteger(failedIndex);
  const from = known ? Math.max(0, failedIndex - 2) : 0;
  const to = known ? failedIndex + 3 : 3;
  const nearbyEvents = events.slice(from, to).map((event, i) => summarize(event, from + i));
  const replay = { targetEventCount, nearbyEvents };
  if (known) Object.assign(replay, { failedEventArrayIndex: failedIndex, failedEventOffset: failedIndex + 1, failedEvent: summarize(events[failedIndex], failedIndex) });
  return new ProjectRepositoryReplayError(cause, { ...(cause?.details ?? {}), replay });
}
