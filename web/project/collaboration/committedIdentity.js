// Two committed events with one id must be the same event: same committed id and same content, compared as
// canonical JSON with keys sorted at every level and the submitting client left out.
import { ProtocolError } from './messages.js';

export function canonicalJson(value) {
  if (Array.isArray(value)) return `[${value.map(canonicalJson).join(',')}]`;
  if (value !== null && typeof value === 'object') {
    return `{${Object.keys(value).sort().filter((key) => value[key] !== undefined).map((key) => `${JSON.stringify(key)}:${canonicalJson(value[key])}`).join(',')}}`;
  }
  return JSON.stringify(value);
}

export function comparisonKey(event) {
  const { clientId: _clientId, ...meta } = event.meta ?? {};
  return canonicalJson({
    partition: event.partition, projectId: event.projectId, userId: event.userId, type: event.type,
    schemaVersion: event.schemaVersion, payload: event.payload, meta,
  });
}

/** Throws when `incoming` repeats the id of `known` with another committed id or content. */
export function assertSameCommittedEvent(known, incoming) {
  if (known.committedId !== incoming.committedId || comparisonKey(known) !== comparisonKey(incoming)) {
    throw new ProtocolError(`committed event invariant violation for id ${incoming.id}: conflicting duplicate`, { code: 'committed_event_conflict' });
  }
}
