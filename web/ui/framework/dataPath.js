// Reading a path ("a.b[0]['c']") of the view data for property and boolean bindings.
import { isForbiddenName } from './names.js';

const PATH = /^[A-Za-z_$][\w$]*(?:\.[A-Za-z_$][\w$]*|\[\d+\]|\[(?:"[^"]*"|'[^']*')\])*$/;
const NOT_FOUND = Symbol('not found');

const CACHE_LIMIT = 5000;
const compiled = new Map();

/** The parts of a path, or null when the text is no path; remembered per text. */
function partsOf(path) {
  let parts = compiled.get(path);
  if (parts !== undefined) return parts;
  parts = null;
  if (PATH.test(path)) {
    parts = [];
    const pattern = /([A-Za-z_$][\w$]*)|\[(\d+)\]|\["([^"]*)"\]|\['([^']*)'\]/g;
    for (const match of path.matchAll(pattern)) {
      parts.push(match[1] ?? (match[2] !== undefined ? Number(match[2]) : (match[3] ?? match[4])));
    }
  }
  if (compiled.size >= CACHE_LIMIT) compiled.clear();
  compiled.set(path, parts);
  return parts;
}

/** The view data value at `path`, or NOT_FOUND when the text is no path or leads nowhere. */
export function readDataPath(data, path) {
  const parts = partsOf(path);
  if (parts === null) return NOT_FOUND;
  let current = data;
  for (const part of parts) {
    if (current === null || typeof current !== 'object' || isForbiddenName(String(part))) return NOT_FOUND;
    if (!Object.hasOwn(current, part)) return NOT_FOUND;
    current = current[part];
  }
  return current;
}

export { NOT_FOUND };
