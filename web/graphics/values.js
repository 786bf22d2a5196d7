// Small value helpers shared by the parsers and the differ.
export const isObject = (value) => typeof value === 'object' && value !== null && !Array.isArray(value);
export const isFiniteNumber = (value) => typeof value === 'number' && Number.isFinite(value);
export const clamp = (value, min, max) => Math.min(max, Math.max(min, value));

/** Structural equality of JSON-like values (key order ignored). */
export function deepEqual(a, b) {
  if (a === b) return true;
  if (typeof a !== typeof b || a === null || b === null || typeof a !== 'object') return false;
  if (Array.isArray(a) !== Array.isArray(b)) return false;
  if (Array.isArray(a)) return a.length === b.length && a.every((item, i) => deepEqual(item, b[i]));
  const keys = Object.keys(a).filter((key) => a[key] !== undefined);
  const otherKeys = Object.keys(b).filter((key) => b[key] !== undefined);
  return keys.length === otherKeys.length && keys.every((key) => deepEqual(a[key], b[key]));
}

/** A colour as PixiJS takes it: numbers, "#RRGGBB", "0x" hex texts and CSS names. */
export function toColor(value, fallback) {
  if (value === undefined || value === null) return fallback;
  if (typeof value === 'string' && /^0x[0-9a-f]+$/i.test(value)) return Number.parseInt(value.slice(2), 16);
  return value;
}
