// Small value helpers shared by the runtime conversions.

export const isObject = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);

export const isNonEmptyText = (value) => typeof value === 'string' && value !== '';

export const deepCopy = (value) => (value === undefined ? undefined : structuredClone(value));

/** True for a number, or a non-blank text, that is an integer ("300" and 300, not "3.5" or true). */
export function readsAsInteger(value) {
  if (typeof value === 'number') return Number.isInteger(value);
  return typeof value === 'string' && value.trim() !== '' && Number.isInteger(Number(value));
}

/** A copy of the listed fields that the source holds with a defined value. */
export function pick(source, fields) {
  const out = {};
  for (const field of fields) {
    if (Object.hasOwn(source, field) && source[field] !== undefined) out[field] = deepCopy(source[field]);
  }
  return out;
}

/** The `items` map of a collection; a missing collection counts as empty. */
export const itemsOf = (collection) => (isObject(collection?.items) ? collection.items : {});

/** The item of that id when it exists and has the given type. */
export function itemOfType(collection, id, type) {
  const items = itemsOf(collection);
  if (typeof id !== 'string' || !Object.hasOwn(items, id)) return undefined;
  const item = items[id];
  return isObject(item) && item.type === type ? item : undefined;
}
