// Name forms shared by properties, attributes and methods.

/** "selected-item" -> "selectedItem". */
export const toCamelCase = (name) => name.replace(/-([a-z0-9])/g, (_, ch) => ch.toUpperCase());

/** "selectedItem" -> "selected-item". */
export const toKebabCase = (name) => name.replace(/[A-Z]/g, (ch) => `-${ch.toLowerCase()}`);

const FORBIDDEN = new Set(['__proto__', 'constructor', 'prototype']);

/** Names that would reach an object's prototype machinery. */
export const isForbiddenName = (name) => FORBIDDEN.has(name);

export const isPlainObject = (value) => {
  if (value === null || typeof value !== 'object') return false;
  const proto = Object.getPrototypeOf(value);
  return proto === Object.prototype || proto === null;
};

/** Freezes an object and everything reachable through its own properties. */
export function deepFreeze(value) {
  if (value === null || typeof value !== 'object' || Object.isFrozen(value)) return value;
  Object.freeze(value);
  Object.values(value).forEach(deepFreeze);
  return value;
}
