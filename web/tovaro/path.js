import { unquote } from './scan.js';

// Names that would reach an object's prototype machinery: never read or written.
const FORBIDDEN_KEYS = new Set(['__proto__', 'constructor', 'prototype']);

export const isForbiddenKey = (key) => FORBIDDEN_KEYS.has(String(key));

export class InvalidPathError extends Error {
  constructor() {
    super('Invalid array index syntax');
  }
}

const parsedPaths = new Map();

/** Splits "a.b[0]['c d']" into member and index parts; throws InvalidPathError on unbalanced brackets. */
export function splitPath(path) {
  const cached = parsedPaths.get(path);
  if (cached) return cached;
  const parts = [];
  let name = '';
  const flushName = () => {
    if (name !== '') parts.push({ key: name });
    name = '';
  };
  for (let i = 0; i < path.length; i += 1) {
    const ch = path[i];
    if (ch === '.') flushName();
    else if (ch === '[') {
      flushName();
      const close = path.indexOf(']', i);
      if (close < 0) throw new InvalidPathError();
      parts.push(bracketPart(path.slice(i + 1, close).trim()));
      i = close;
    } else if (ch === ']') throw new InvalidPathError();
    else name += ch;
  }
  flushName();
  parsedPaths.set(path, parts);
  return parts;
}

function bracketPart(inner) {
  if (/^\d+$/.test(inner)) return { key: Number(inner), index: true };
  return { key: unquote(inner) ?? inner };
}

/** An own property of the value, never one reached through the prototype chain. */
export function readMember(value, key) {
  if (value === null || value === undefined || isForbiddenKey(key)) return undefined;
  return Object.hasOwn(Object(value), key) ? value[key] : undefined;
}

/** Looks a path up in the loop scope and the data. */
export function lookupPath(path, data, scope) {
  if (scope.has(path)) return scope.get(path);
  const parts = splitPath(path);
  let current = data;
  parts.forEach((part, i) => {
    if (i === 0 && !part.index && scope.has(part.key)) current = scope.get(part.key);
    else current = readMember(current, part.key);
  });
  return current;
}

/** Writes a key onto a plain object unless it is a forbidden key. */
export function assignSafe(target, key, value) {
  if (!isForbiddenKey(key)) target[key] = value;
}
