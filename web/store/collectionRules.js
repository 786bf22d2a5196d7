// Shape rules of a collection {items, tree}: item keys, tree entries, nesting and coverage.
import { ensure, requireAllowedKeys, requireExactKeys, requireObject } from './payloadRules.js';
import { hasOwn, isNonEmptyString } from './values.js';

const TREE_NODE_KEYS = ['id', 'children'];

/**
 * Checks a collection. `options`:
 * - validateItem(item, itemPath, key): the rules of one item (its id is already checked);
 * - childrenAllowed(item): whether a tree entry naming this item may have children;
 * - childrenMessage(entryPath, id): the message for children under an item that may not have them;
 * - flat: entries may not carry a children list at all (lines and tags).
 */
export function validateCollection(collection, path, ErrorClass, options) {
  requireExactKeys(collection, ['items', 'tree'], path, ErrorClass);
  const { items, tree } = collection;
  requireObject(items, `${path}.items`, ErrorClass);
  for (const key of Object.keys(items)) {
    const itemPath = `${path}.items.${key}`;
    const item = items[key];
    requireObject(item, itemPath, ErrorClass);
    ensure(isNonEmptyString(item.id), `${itemPath}.id must be a non-empty string`, ErrorClass);
    ensure(item.id === key, `${itemPath}.id must match item key '${key}'`, ErrorClass);
    options.validateItem(item, itemPath, key);
  }
  ensure(Array.isArray(tree), `${path}.tree must be an array`, ErrorClass);
  const seen = new Set();
  validateTreeEntries(tree, `${path}.tree`, { items, seen, ErrorClass, options });
  for (const key of Object.keys(items)) {
    ensure(seen.has(key), `${path}.tree is missing item '${key}'`, ErrorClass);
  }
}

function validateTreeEntries(entries, listPath, context) {
  const { items, seen, ErrorClass, options } = context;
  entries.forEach((entry, i) => {
    const entryPath = `${listPath}[${i}]`;
    requireAllowedKeys(entry, TREE_NODE_KEYS, entryPath, ErrorClass);
    ensure(isNonEmptyString(entry.id), `${entryPath}.id must be a non-empty string`, ErrorClass);
    ensure(hasOwn(items, entry.id), `${entryPath}.id must reference an existing item`, ErrorClass);
    ensure(!seen.has(entry.id), `${entryPath}.id is duplicated in tree`, ErrorClass);
    seen.add(entry.id);
    if (entry.children === undefined) return;
    ensure(!options.flat, options.childrenMessage(entryPath, entry.id), ErrorClass);
    ensure(Array.isArray(entry.children), `${entryPath}.children must be an array`, ErrorClass);
    if (entry.children.length === 0) return;
    ensure(options.childrenAllowed(items[entry.id]), options.childrenMessage(entryPath, entry.id), ErrorClass);
    validateTreeEntries(entry.children, `${entryPath}.children`, context);
  });
}
