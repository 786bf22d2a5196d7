// The key order of sealed collections of lines. Listing the keys of an object held as a hash table
// sorts them by insertion, which costs about as much as copying the object; a batch copies every
// collection of lines it changes, so the order it copied a collection in is kept beside the collection
// it leaves, for the next batch to copy that one without listing its keys again.
const keyLists = new WeakMap(); // sealed items → their keys in the order `Object.keys` gives them

/** The keys of `items` in `Object.keys` order. */
export function keysOf(items) {
  return keyLists.get(items) ?? Object.keys(items);
}

// Keys that are array indices come first, in numeric order, wherever they were added.
function isArrayIndex(key) {
  const first = key.charCodeAt(0);
  return first >= 48 && first <= 57 && /^(?:0|[1-9]\d*)$/.test(key) && Number(key) < 2 ** 32 - 1;
}

/**
 * Notes the key order of `items`, a copy made in `baseKeys` order that the batch then changed only by
 * adding `added` in that order and by setting keys it already had (which keeps their place).
 */
export function rememberKeys(items, baseKeys, added) {
  if (added.some(isArrayIndex)) return;
  keyLists.set(items, added.length === 0 ? baseKeys : baseKeys.concat(added));
}
