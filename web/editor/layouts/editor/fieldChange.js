// An edit panel value turned into the element it makes: the type's empty-value rules, rounding of geometry,
// nested fields by dotted name, the slider's direction switch and the aspect ratio lock.
import { isObject } from '../../../export/values.js';
import { normalizeElementField, switchSliderDirection } from '../../layout/index.js';

const GEOMETRY = ['x', 'y', 'width', 'height'];
const isCleared = (value) => value === undefined || value === null || value === '';

function normaliseValue(itemType, field, value) {
  const typed = normalizeElementField(itemType, field, value);
  if (typed.clear) return { clear: true };
  let next = typed.value;
  if (GEOMETRY.includes(field) && next !== '' && next !== null && Number.isFinite(Number(next))) next = Math.round(Number(next));
  if (field === 'opacity') {
    if (isCleared(next)) return { clear: true };
    next = Math.min(1, Math.max(0, Number(next)));
  }
  return isCleared(next) ? { clear: true } : { value: next };
}

// Clearing removes the member, then every object on its path left empty.
function setPath(element, path, change) {
  const [head, ...rest] = path;
  if (rest.length === 0) {
    if (change.clear) delete element[head];
    else element[head] = change.value;
    return;
  }
  if (change.clear && !isObject(element[head])) return;
  element[head] = isObject(element[head]) ? { ...element[head] } : {};
  setPath(element[head], rest, change);
  if (change.clear && Object.keys(element[head]).length === 0) delete element[head];
}

function applyAspectLock(element, field, before) {
  const lock = element.aspectRatioLock > 0 ? element.aspectRatioLock : before.aspectRatioLock;
  if (!(lock > 0)) return;
  if (field === 'width' && typeof element.width === 'number') element.height = Math.round(element.width / lock);
  if (field === 'height' && typeof element.height === 'number') element.width = Math.round(element.height * lock);
}

/** The element after setting `field` to `value`; `images` is the project's image collection (for sliders). */
export function applyFieldChange(element, field, value, { images } = {}) {
  const change = normaliseValue(element.type, field, value);
  if (field === 'direction' && element.type === 'slider' && !change.clear) {
    return { ...structuredClone(element), ...switchSliderDirection(element, change.value, images) };
  }
  const next = structuredClone(element);
  if (field === 'anchor' && isObject(change.value)) {
    next.anchorX = change.value.x;
    next.anchorY = change.value.y;
    return next;
  }
  setPath(next, field.split('.'), change);
  applyAspectLock(next, field, element);
  return next;
}

/** The aspect mode "fixed" locks the current ratio; any other mode unlocks. */
export function applyAspectMode(element, mode) {
  const next = { ...element };
  if (mode === 'fixed' && element.width > 0 && element.height > 0) next.aspectRatioLock = element.width / element.height;
  else delete next.aspectRatioLock;
  return next;
}

const SAVED_SET = /^_saved /;

/**
 * The element after the edit panel's changes in order, and the slider's saved image sets apart from it: the
 * page keeps those sets between direction switches, the stored element has no member for them.
 */
export function applyFieldChanges(element, changes, { images, savedSets = {} } = {}) {
  const changed = changes.reduce((next, { field, value }) => applyFieldChange(next, field, value, { images }), { ...element, ...savedSets });
  const kept = {};
  for (const key of Object.keys(changed).filter((name) => SAVED_SET.test(name))) {
    kept[key] = changed[key];
    delete changed[key];
  }
  // A restored set brings back the absence of an image the slider did not have.
  for (const key of Object.keys(changed).filter((name) => changed[name] === undefined)) delete changed[key];
  return { element: changed, savedSets: kept };
}
