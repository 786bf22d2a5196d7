// Checking events before they are submitted, and cutting the stored drafts into submit batches.
import { ProtocolError, submitMessageBytes, SUBMIT_BATCH_LIMITS } from './messages.js';

const isObject = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);

/** The event as it travels: the session's project when it has none, the client and client time in meta. */
export function toSubmittedEvent(event, { projectId, clientId }) {
  const clientTs = event.clientTs ?? event.meta?.clientTs;
  return {
    id: event.id,
    partition: event.partition,
    projectId: event.projectId ?? projectId,
    userId: event.userId,
    type: event.type,
    schemaVersion: event.schemaVersion,
    payload: event.payload,
    meta: { ...(isObject(event.meta) ? event.meta : {}), clientId: event.meta?.clientId ?? clientId, clientTs },
  };
}

export function validateSubmitEvents(events) {
  if (!Array.isArray(events) || events.length === 0) throw new ProtocolError('submitEvents requires at least one item');
  const seen = new Set();
  for (const event of events) {
    if (typeof event?.id !== 'string' || event.id === '') throw new ProtocolError('submitEvents requires each item to have a non-empty id');
    if (seen.has(event.id)) throw new ProtocolError(`submitEvents duplicate id: ${event.id}`);
    seen.add(event.id);
    if (typeof event.partition !== 'string' || event.partition === '') throw new ProtocolError('submitEvents requires partition');
    if (typeof event.type !== 'string' || event.type === '') throw new ProtocolError('submitEvents requires type');
    if (!(Number.isInteger(event.schemaVersion) && event.schemaVersion > 0)) throw new ProtocolError('submitEvents requires schemaVersion as a positive integer');
    if (!Number.isFinite(event.clientTs ?? event.meta?.clientTs)) throw new ProtocolError('submitEvents requires clientTs as a finite number');
    if (!isObject(event.payload)) throw new ProtocolError('submitEvents requires payload object');
    if (submitMessageBytes([event]) > SUBMIT_BATCH_LIMITS.maxBytes) {
      throw new ProtocolError(`Draft ${event.id} exceeds submitBatch.maxBytes`, { code: 'submit_batch_too_large' });
    }
  }
}

/**
 * The next batch from drafts in order: the longest prefix within the limits, and the leading drafts that alone
 * break them (to be rejected locally).
 */
export function nextSubmitBatch(events, limits = SUBMIT_BATCH_LIMITS) {
  const oversized = [];
  let start = 0;
  while (start < events.length && submitMessageBytes([events[start]]) > limits.maxBytes) oversized.push(events[start++]);
  const batch = [];
  for (let i = start; i < events.length && batch.length < limits.maxEvents; i += 1) {
    if (submitMessageBytes([...batch, events[i]]) > limits.maxBytes) break;
    batch.push(events[i]);
  }
  return { oversized, batch };
}
