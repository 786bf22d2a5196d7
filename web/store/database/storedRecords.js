// Rows of project.db as records, and the values written into them.
import { decodePayload, parseIntegerOr } from './byteValues.js';
import { isObject } from '../model/values.js';

function presentText(value) {
  return typeof value === 'string' && value !== '' ? value : undefined;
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

// Columns that may be absent are set only when present: a long history reads one record per row.
function setPresent(record, key, value) {
  if (value !== undefined) record[key] = value;
}

function withEventColumns(record, row) {
  setPresent(record, 'partition', row.partition);
  setPresent(record, 'type', row.type);
  record.schemaVersion = parseIntegerOr(row.schema_version);
  record.payload = decodePayload(row.payload);
  setPresent(record, 'payloadCompression', presentText(row.payload_compression));
  record.clientTs = parseIntegerOr(row.client_ts);
  return record;
}

function draftRecordByKeys(row) {
  const record = { draftClock: parseIntegerOr(row.draft_clock) };
  setPresent(record, 'id', row.id);
  withEventColumns(record, row);
  record.createdAt = parseIntegerOr(row.created_at);
  return record;
}

// A draft as stored by this program has every column but the compression: its record is made as one literal,
// several times cheaper than one built key by key, with the keys in the same order.
export function toDraftRecord(row) {
  if (row.id === undefined || row.partition === undefined || row.type === undefined || presentText(row.payload_compression) !== undefined) {
    return draftRecordByKeys(row);
  }
  return {
    draftClock: parseIntegerOr(row.draft_clock), id: row.id, partition: row.partition, type: row.type,
    schemaVersion: parseIntegerOr(row.schema_version), payload: decodePayload(row.payload), clientTs: parseIntegerOr(row.client_ts),
    createdAt: parseIntegerOr(row.created_at),
  };
}

export function toCommittedRecord(row) {
  const record = { committedId: parseIntegerOr(row.committed_id) };
  setPresent(record, 'id', row.id);
  setPresent(record, 'projectId', presentText(row.project_id));
  setPresent(record, 'userId', presentText(row.user_id));
  withEventColumns(record, row);
  record.serverTs = parseIntegerOr(row.server_ts);
  record.createdAt = parseIntegerOr(row.created_at);
  return record;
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
