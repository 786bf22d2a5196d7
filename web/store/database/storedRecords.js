// Rows of project.db as records, and the values written into them.
import { decodePayload, parseIntegerOr } from './byteValues.js';
import { isObject } from '../model/values.js';

function presentText(value) {
  return typeof value === 'string' && value !== '' ? value : undefined;
}

function withoutUndefined(record) {
  return Object.fromEntries(Object.entries(record).filter(([, value]) => value !== undefined));
}

function finiteOf(value) {
  if (value === null || value === undefined || value === '' || typeof value === 'boolean') return undefined;
  const number = Number(value);
  return Number.isFinite(number) ? number : undefined;
}

/** The client time stored with an event: its `clientTs`, else `meta.clientTs`, as an integer (0 when neither). */
export function storedClientTs(event) {
  const value = finiteOf(event?.clientTs) ?? finiteOf(event?.meta?.clientTs) ?? 0;
  return Math.trunc(value);
}

function eventColumns(row) {
  return {
    partition: row.partition,
    type: row.type,
    schemaVersion: parseIntegerOr(row.schema_version),
    payload: decodePayload(row.payload),
    payloadCompression: presentText(row.payload_compression),
    clientTs: parseIntegerOr(row.client_ts),
  };
}

export function toDraftRecord(row) {
  return withoutUndefined({
    draftClock: parseIntegerOr(row.draft_clock),
    id: row.id,
    ...eventColumns(row),
    createdAt: parseIntegerOr(row.created_at),
  });
}

export function toCommittedRecord(row) {
  return withoutUndefined({
    committedId: parseIntegerOr(row.committed_id),
    id: row.id,
    projectId: presentText(row.project_id),
    userId: presentText(row.user_id),
    ...eventColumns(row),
    serverTs: parseIntegerOr(row.server_ts),
    createdAt: parseIntegerOr(row.created_at),
  });
}

function sortedJson(value) {
  if (Array.isArray(value)) return value.map(sortedJson);
  if (!isObject(value)) return value;
  return Object.fromEntries(Object.keys(value).sort().map((key) => [key, sortedJson(value[key])]));
}

/** The identity of a committed event: two deliveries are one event when these texts (and ids) match. */
export function committedEventKey(event) {
  const key = {};
  if (presentText(event.partition)) key.partition = event.partition;
  if (presentText(event.type)) key.type = event.type;
  if (Number.isInteger(event.schemaVersion) && event.schemaVersion > 0) key.schemaVersion = event.schemaVersion;
  key.payload = event.payload;
  const clientTs = finiteOf(event.clientTs);
  key.meta = clientTs === undefined ? {} : { clientTs };
  return JSON.stringify(sortedJson(key));
}
