// Plain JSON value helpers shared by the project model.
// Maps keyed by ids from project data are ordinary objects, so every read goes through an
// own-property check and every write defines the property: an id such as "__proto__" or
// "constructor" then stays a plain key and never reaches an object's prototype.

const HEX_COLOR = /^#[0-9a-fA-F]{6}$/;

/** Appends every item of a list of any length (a spread into push overflows the stack on long lists). */
export function appendAll(target, items) {
  for (const item of items) target.push(item);
  return target;
}

export function isObject(value) {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

export function isString(value) {
  return typeof value === 'string';
}

export function isNonEmptyString(value) {
  return typeof value === 'string' && value.trim().length > 0;
}

export function isFiniteNumber(value) {
  return typeof value === 'number' && Number.isFinite(value);
}

export function isBoolean(value) {
  return typeof value === 'boolean';
}

export function isHexColor(value) {
  return typeof value === 'string' && HEX_COLOR.test(value);
}

export function hasOwn(object, key) {
  return object !== null && typeof object === 'object' && Object.prototype.hasOwnProperty.call(object, key);
}

export function getOwn(object, key) {
  return hasOwn(object, key) ? object[key] : undefined;
}

export function setOwn(object, key, value) {
  if (key === '__proto__') {
    Object.defineProperty(object, key, { value, writable: true, enumerable: true, configurable: true });
  } else {
    object[key] = value;
  }
  return object;
}

// A deep copy; `finish`, when given, receives every copied object and array once its contents are in.
export function deepCopy(value, finish) {
  if (value === null || typeof value !== 'object') return value;
  if (Array.isArray(value)) {
    const copy = new Array(value.length);
    for (let i = 0; i < value.length; i += 1) copy[i] = deepCopy(value[i], finish);
    return finish === undefined ? copy : finish(copy);
  }
  const copy = {};
  for (const key in value) {
    if (!Object.prototype.hasOwnProperty.call(value, key)) continue;
    if (key === '__proto__') setOwn(copy, key, deepCopy(value[key], finish));
    else copy[key] = deepCopy(value[key], finish);
  }
  return finish === undefined ? copy : finish(copy);
}

// An empty plain object that keeps its properties in a hash table: V8 turns an object into one when a
// property other than its last is deleted, and it stays one (several times cheaper than making a
// null-prototype object and giving it the ordinary prototype).
export function hashTableObject() {
  const table = { first: 0, last: 0 };
  delete table.first;
  delete table.last;
  return table;
}

// A copy of the first level only, "__proto__" kept as a plain key; `Array.from` copies a frozen
// array many times faster than `slice`.
export function shallowCopy(value) {
  if (Array.isArray(value)) return Array.from(value);
  const copy = {};
  const keys = Object.keys(value);
  for (let i = 0; i < keys.length; i += 1) setOwn(copy, keys[i], value[keys[i]]);
  return copy;
}

/**
 * A shallow copy of an object keyed by ids (a collection's items), `keys` its keys in `Object.keys` order.
 * Collections can hold thousands of items: a loop over the keys copies a large object several times faster
 * than spreading it. Filled key by key, `{}` would pass through a new chain of hidden classes for every set
 * of ids before V8 turns it into a hash table; the copy is one from the start.
 */
export function copyTable(value, keys = Object.keys(value)) {
  const copy = hashTableObject();
  for (let i = 0; i < keys.length; i += 1) setOwn(copy, keys[i], value[keys[i]]);
  return copy;
}

// A shallow copy of `base` overlaid with `overlay`, both own keys only.
export function overlay(base, patch) {
  const result = {};
  for (const key of Object.keys(base)) setOwn(result, key, base[key]);
  for (const key of Object.keys(patch)) setOwn(result, key, patch[key]);
  return result;
}
