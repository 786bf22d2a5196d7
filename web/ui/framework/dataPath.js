// Reading a path ("a.b[0]['c']") of the view data for property and boolean bindings.
import { isForbiddenName } from './names.js';

const PATH = /^[A-Za-z_$][\w$]*(?:\.[A-Za-z_$][\w$]*|\[\d+\]|\[(?:"[^"]*"|'[^']*')\])*$/;
const NOT_FOUND = Symbol('not found');

function splitParts(path) {
  const parts = [];
  const pattern = /([A-Za-z_$][\w$]*)|\[(\d+)\]|\["([^"]*)"\]|\['([^']*)'\]/g;
  for (const match of path.matchAll(pattern)) {
    parts.push(match[1] ?? (match[2] !== undefined ? Number(match[2]) : (match[3] ?? match[4])));
  }
  return parts;
}

/** The view data value at `path`, or NOT_FOUND when the text is no path or leads nowhere. */
export function readDataPath(data, path) {
  if (!PATH.test(path)) return NOT_FOUND;
  let current = data;
  for (const part of splitParts(path)) {
    if (current === null || typeof current !== 'object' || isForbiddenName(String(part))) return NOT_FOUND;
    if (!Object.hasOwn(current, part)) return NOT_FOUND;
    current = current[part];
  }
  return current;
}

export { NOT_FOUND };
