// Shape rules of a collection {items, tree}: item keys, tree entries, nesting and coverage.
// Collections can hold many thousands of lines, so paths for messages are built only when a
// rule fails.
import { requireExactKeys, requireObject } from '../events/payloadRules.js';
import { eachChangedEntry, isTrustedSealed, trustedChangedItems } from './sealedStates.js';
import { hasOwn, isNonEmptyString, isObject } from './values.js';

/**
 * Checks a collection. `options`:
 * - validateItem(item, itemPath, key): the rules of one item (its id is already checked);
 * - isPlainItem(item): optional quick test; items that pass it skip validateItem;
 * - childrenAllowed(item): whether a tree entry naming this item may have children;
 * - childrenMessage(entryPath, id): the message for children under an item that may not have them;
 * - flat: entries may not carry a children list at all (lines and tags).
 * A batch's closing check passes over collections and items that its starting state already held.
 */
export function validateCollection(collection, path, ErrorClass, options) {
  if (isTrustedSealed(collection)) return;
  requireExactKeys(collection, ['items', 'tree'], path, ErrorClass);
  const { items, tree } = collection;
  requireObject(items, `${path}.items`, ErrorClass);
  const fail = (message) => {
    throw new ErrorClass(message);
  };
  const changed = trustedChangedItems(collection);
  if (changed !== undefined) {
    validateChangedItems(collection, changed, { path, fail, options });
    return;
  }
  const keys = Object.keys(items);
  const itemCount = keys.length;
  for (const key of keys) validateItemAt(items, key, { path, fail, options });
  if (!Array.isArray(tree)) fail(`${path}.tree must be an array`);
  const seen = new Set();
  validateTreeEntries(tree, `${path}.tree`, { items, seen, fail, options });
  // Every entry names a distinct item, so the tree covers the items exactly when the counts agree.
  if (seen.size === itemCount) return;
  for (const key of Object.keys(items)) {
    if (!seen.has(key)) fail(`${path}.tree is missing item '${key}'`);
  }
}

function validateItemAt(items, key, { path, fail, options }) {
  const item = items[key];
  // A sealed item passed these checks in the starting state; it only has to sit under its own id.
  if (isTrustedSealed(item) && item.id === key) return;
  if (!isObject(item)) fail(`${path}.items.${key} must be an object`);
  if (!isNonEmptyString(item.id)) fail(`${path}.items.${key}.id must be a non-empty string`);
  if (item.id !== key) fail(`${path}.items.${key}.id must match item key '${key}'`);
  if (!options.isPlainItem?.(item)) options.validateItem(item, `${path}.items.${key}`, key);
}

// A flat collection a batch copied from a sealed base: the line commands change it only at the ids they
// name, so those items are checked, and the tree is checked to hold the base's entries for the rest in
// their order and one entry for each named item that exists. For such changes this check may refuse what
// the whole check accepts (its caller then runs the whole check), never the other way round.
function validateChangedItems({ items, tree }, changed, { path, fail, options }) {
  const { base, keys } = changed;
  for (const key of keys) if (hasOwn(items, key)) validateItemAt(items, key, { path, fail, options });
  if (!Array.isArray(tree)) fail(`${path}.tree must be an array`);
  if (tree === base.tree) {
    for (const key of keys) if (hasOwn(items, key) !== hasOwn(base.items, key)) fail(`${path}.tree does not match its items`);
    return;
  }
  const mismatch = () => fail(`${path}.tree does not match its items`);
  const seen = new Set();
  const dropped = new Set();
  const newEntries = [];
  eachChangedEntry(tree, base.tree, keys, {
    onNew(entry, i) {
      if (!isTrustedSealed(entry)) checkEntryShape(entry, pathAt(`${path}.tree`, i), fail);
      const { id } = entry;
      if (!keys.has(id) || !hasOwn(items, id) || seen.has(id) || entry.children !== undefined) mismatch();
      seen.add(id);
      newEntries.push(entry);
    },
    onDropped(entry) {
      if (!keys.has(entry.id)) mismatch();
      dropped.add(entry.id);
    },
  });
  // Each named item that exists has one entry: a new one or the base's kept; a removed one has none.
  for (const key of keys) {
    const kept = hasOwn(base.items, key) && !dropped.has(key);
    if (hasOwn(items, key) ? seen.has(key) === kept : seen.has(key) || kept) mismatch();
  }
  changed.newEntries = newEntries;
}

function pathAt(listPath, i) {
  return `${listPath}[${i}]`;
}

function checkEntryShape(entry, entryPath, fail) {
  if (!isObject(entry)) fail(`${entryPath} must be an object`);
  for (const key in entry) {
    if (key !== 'id' && key !== 'children' && hasOwn(entry, key)) fail(`${entryPath}.${key} is not allowed`);
  }
  if (!isNonEmptyString(entry.id)) fail(`${entryPath}.id must be a non-empty string`);
}

function validateTreeEntries(entries, listPath, context) {
  const { items, seen, fail, options } = context;
  for (let i = 0; i < entries.length; i += 1) {
    const entry = entries[i];
    if (!isTrustedSealed(entry)) checkEntryShape(entry, pathAt(listPath, i), fail);
    const { id, children } = entry;
    if (!hasOwn(items, id)) fail(`${pathAt(listPath, i)}.id must reference an existing item`);
    if (seen.has(id)) fail(`${pathAt(listPath, i)}.id is duplicated in tree`);
    seen.add(id);
    if (children === undefined) continue;
    if (options.flat) fail(options.childrenMessage(pathAt(listPath, i), id));
    if (!Array.isArray(children)) fail(`${pathAt(listPath, i)}.children must be an array`);
    if (children.length === 0) continue;
    if (!options.childrenAllowed(items[id])) fail(options.childrenMessage(pathAt(listPath, i), id));
    validateTreeEntries(children, `${pathAt(listPath, i)}.children`, context);
  }
}
