// What a save of one element sends: the members that differ from the stored element as a patch, or the whole
// element with replace when a patch could not express the change (a member removed, a nested value changed).
import { isObject } from '../../../export/values.js';

const INTERACTIONS = ['click', 'rightClick', 'scrollUp', 'scrollDown', 'change'];

// An interaction may be stored as {actions} or {payload {actions}}; both read the same.
function withPayloads(element) {
  const normalised = { ...element };
  for (const name of INTERACTIONS) {
    const value = normalised[name];
    if (isObject(value) && !Object.hasOwn(value, 'payload')) {
      const { actions, ...rest } = value;
      normalised[name] = { ...rest, payload: { actions: actions ?? {} } };
    }
  }
  return normalised;
}

function sameValue(a, b) {
  if (a === b) return true;
  if (Array.isArray(a) || Array.isArray(b)) {
    return Array.isArray(a) && Array.isArray(b) && a.length === b.length && a.every((item, index) => sameValue(item, b[index]));
  }
  if (!isObject(a) || !isObject(b)) return false;
  const keys = Object.keys(a);
  return keys.length === Object.keys(b).length && keys.every((key) => Object.hasOwn(b, key) && sameValue(a[key], b[key]));
}

const isNested = (value) => isObject(value) || Array.isArray(value);

/** {data, replace} to send for `updated` against `stored`, or null when nothing differs. */
export function diffElement(stored, updated, { replace = false } = {}) {
  const { id: _storedId, ...before } = withPayloads(stored ?? {});
  const { id: _updatedId, ...after } = withPayloads(updated ?? {});
  const patch = {};
  let needsReplace = replace;
  for (const [key, value] of Object.entries(after)) {
    if (Object.hasOwn(before, key) && sameValue(before[key], value)) continue;
    patch[key] = value;
    if (Object.hasOwn(before, key) && (isNested(before[key]) || isNested(value))) needsReplace = true;
  }
  const removed = Object.keys(before).some((key) => !Object.hasOwn(after, key));
  if (Object.keys(patch).length === 0 && !removed) return null;
  return removed || needsReplace ? { data: after, replace: true } : { data: patch, replace: false };
}
