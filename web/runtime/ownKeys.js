import { current, isDraft } from 'immer';

// Keys that come from authors, players or stored records are looked up as own properties only, and never
// reach the prototype machinery of a plain object.
const FORBIDDEN_KEYS = new Set(['__proto__', 'constructor', 'prototype']);

export const isForbiddenKey = (key) => FORBIDDEN_KEYS.has(String(key));

export const isPlainObject = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);

/** The own property `key` of `value`, or undefined. */
export function ownValue(value, key) {
  if (value === null || value === undefined || isForbiddenKey(key)) return undefined;
  return Object.hasOwn(Object(value), key) ? value[key] : undefined;
}

export const hasOwnKey = (value, key) => isPlainObject(value) && !isForbiddenKey(key) && Object.hasOwn(value, key);

/** A new plain object holding the own entries of `value` whose keys are allowed. */
export function copyOwnEntries(value) {
  const copy = {};
  if (!isPlainObject(value)) return copy;
  for (const [key, entry] of Object.entries(value)) {
    if (!isForbiddenKey(key)) copy[key] = entry;
  }
  return copy;
}

/** A deep, unfrozen copy of JSON-like data (a state draft included). */
export function deepCopy(value) {
  if (value === undefined) return undefined;
  return structuredClone(isDraft(value) ? current(value) : value);
}

// Copies made here are deeply frozen already: handing one back in (an editor passing the project data it
// built before with one section changed) reuses it instead of copying every line again.
const frozenCopies = new WeakSet();

/**
 * A deeply frozen copy of JSON-like data (plain objects, arrays, primitives) in one pass; forbidden keys are
 * left out. Used for large read-only inputs such as the project data.
 */
export function frozenCopy(value) {
  if (value === null || typeof value !== 'object') return value;
  if (frozenCopies.has(value)) return value;
  let copy;
  if (Array.isArray(value)) copy = value.map(frozenCopy);
  else {
    copy = {};
    for (const key of Object.keys(value)) {
      if (!isForbiddenKey(key)) copy[key] = frozenCopy(value[key]);
    }
  }
  frozenCopies.add(Object.freeze(copy));
  return copy;
}
