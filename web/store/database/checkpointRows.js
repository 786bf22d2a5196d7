// View checkpoints as rows of materialized_view_state: the value is wrapped with its meta (which always holds
// the history statistics of the moment it was saved) so a reader can tell which history it describes.
import { parseIntegerOr } from './byteValues.js';
import { isObject } from '../model/values.js';

const WRAPPER_KEY = '__velmoraCheckpoint';

export function checkpointValueText(value, meta) {
  if (meta === undefined) return JSON.stringify(value ?? null);
  return JSON.stringify({ [WRAPPER_KEY]: { version: 1, value: value ?? null, meta } });
}

function parsedValue(text) {
  if (text === null || text === undefined || text === '') return {};
  const parsed = JSON.parse(text);
  const wrapped = isObject(parsed) ? parsed[WRAPPER_KEY] : undefined;
  if (isObject(wrapped) && wrapped.version === 1) {
    return isObject(wrapped.meta) ? { value: wrapped.value, meta: wrapped.meta } : { value: wrapped.value };
  }
  return { value: parsed };
}

function numberOr0(value) {
  const number = parseIntegerOr(value, NaN);
  return Number.isFinite(number) ? number : 0;
}

export function toCheckpoint(row) {
  return {
    partition: row.partition,
    viewVersion: row.view_version,
    lastCommittedId: numberOr0(row.last_committed_id),
    ...parsedValue(row.value),
    updatedAt: numberOr0(row.updated_at),
  };
}
