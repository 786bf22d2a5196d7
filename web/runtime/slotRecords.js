// Save slot records as they are stored and loaded: format checks and the slots loaded at start.
import { copyOwnEntries, isPlainObject } from './ownKeys.js';

export const SLOT_FORMAT_VERSION = 1;

/** A slot id text that reads as a finite number becomes that number; anything else stays. */
export function normaliseSlotId(slotId) {
  if (typeof slotId !== 'string' || slotId.trim() === '') return slotId;
  const number = Number(slotId);
  return Number.isFinite(number) ? number : slotId;
}

/** Throws unless the record is an object of the supported format version. */
export function checkSlotFormat(record) {
  if (!isPlainObject(record)) throw new Error('Malformed save slot.');
  const version = record.formatVersion;
  if (!Number.isInteger(version) || version < 1) throw new Error('Malformed save slot formatVersion.');
  if (version !== SLOT_FORMAT_VERSION) throw new Error(`Unsupported save slot formatVersion "${version}".`);
}

function hydrateRecord(key, record) {
  const { slotKey, date, ...rest } = record;
  const slotId = rest.slotId ?? slotKey ?? key;
  const savedAt = typeof rest.savedAt === 'number' ? rest.savedAt : date;
  const hydrated = { ...rest, slotId: normaliseSlotId(slotId) };
  if (savedAt === undefined) delete hydrated.savedAt;
  else hydrated.savedAt = savedAt;
  return hydrated;
}

/**
 * The slots loaded at start. A stored record is outside input: one that fails its format check is left
 * out with a warning instead of stopping the whole story from starting.
 */
export function hydrateSaveSlots(saveSlots) {
  const hydrated = {};
  for (const [key, record] of Object.entries(copyOwnEntries(saveSlots))) {
    try {
      checkSlotFormat(record);
      hydrated[key] = hydrateRecord(key, record);
    } catch (error) {
      console.warn(`Hydrated save slot "${key}" failed validation: ${error.message}`);
    }
  }
  return hydrated;
}
