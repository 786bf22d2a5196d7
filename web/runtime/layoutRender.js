// Turning a compiled layout into render elements: the elements are filled with the template data, revealing
// texts are adjusted to the line's state, and style, color and image ids are resolved.
import { parse, render } from '../tovaro/index.js';
import { isPlainObject, ownValue } from './ownKeys.js';
import { resolveElements } from './resolveIds.js';
import { TEMPLATE_FUNCTIONS } from './templateFunctions.js';

const FOR_KEY = /^\$for\s+([A-Za-z_$][\w$]*)(?:\s*,\s*([A-Za-z_$][\w$]*))?\s+in\s+(.+?):?\s*$/;
const PATH_PART = /[A-Za-z_$][\w$]*|\[\d+\]/g;

/** The value at a path of identifiers and [n] indices. */
function valueAtPath(data, path) {
  const parts = path.match(PATH_PART) ?? [];
  let value = data;
  for (const part of parts) value = ownValue(value, part.startsWith('[') ? Number(part.slice(1, -1)) : part);
  return value;
}

function forLoop(entry) {
  if (!isPlainObject(entry)) return undefined;
  const keys = Object.keys(entry);
  const match = keys.length === 1 ? FOR_KEY.exec(keys[0]) : null;
  return match ? { item: match[1], index: match[2], path: match[3].trim() } : undefined;
}

/**
 * Drops the "$for" entries of element lists whose list is missing in the data (names bound by an outer loop
 * are left to the template library).
 */
function expandForLoops(elements, data, bound = new Set()) {
  const kept = [];
  for (const entry of elements) {
    const loop = forLoop(entry);
    if (loop) {
      const root = loop.path.match(PATH_PART)?.[0];
      if (!bound.has(root) && !Array.isArray(valueAtPath(data, loop.path))) continue;
      const inner = new Set([...bound, loop.item, ...(loop.index ? [loop.index] : [])]);
      const body = Object.values(entry)[0];
      kept.push({ [Object.keys(entry)[0]]: Array.isArray(body) ? expandForLoops(body, data, inner) : body });
    } else if (isPlainObject(entry) && Array.isArray(entry.children)) {
      kept.push({ ...entry, children: expandForLoops(entry.children, data, bound) });
    } else {
      kept.push(entry);
    }
  }
  return kept;
}

const parsedLayouts = new WeakMap();
const loopsInLayouts = new WeakMap();

function hasForLoops(elements) {
  let found = loopsInLayouts.get(elements);
  if (found === undefined) {
    found = JSON.stringify(elements).includes('"$for');
    if (Object.isFrozen(elements)) loopsInLayouts.set(elements, found);
  }
  return found;
}

function parsedElements(elements) {
  if (!Object.isFrozen(elements)) return parse(elements);
  let node = parsedLayouts.get(elements);
  if (!node) {
    node = parse(elements);
    parsedLayouts.set(elements, node);
  }
  return node;
}

/** A text's content as the renderer takes it: a placeholder that names a number or a boolean shows its text. */
function textContent(content) {
  if (typeof content === 'string' || Array.isArray(content)) return content;
  return content === null || content === undefined || typeof content === 'object' ? '' : String(content);
}

/** Texts given their content as text; revealing texts adjusted to the line's state. */
function adjustElement(element, reveal) {
  if (!isPlainObject(element)) return element;
  let next = element;
  if (element.type === 'text' && typeof element.content !== 'string' && !Array.isArray(element.content)) {
    next = { ...element, content: textContent(element.content) };
  }
  if (element.type === 'text-revealing') {
    next = { ...element };
    if (reveal.showWhole) next.revealEffect = 'none';
    if (reveal.skipMode) {
      next.speed = Math.max(Number(next.speed) || 0, 100);
      if (next.displaySpeed !== undefined) next.displaySpeed = Math.max(Number(next.displaySpeed) || 0, 100);
    }
  }
  if (Array.isArray(element.children)) next = { ...next, children: next.children.map((child) => adjustElement(child, reveal)) };
  return next;
}

/**
 * Renders a layout's elements: `data` is the template data, `reveal` {showWhole, skipMode}, `expandFor`
 * prepares "$for" entries (dialogue layouts).
 */
export function renderLayoutElements(elements, { data, resources, reveal, expandFor = false }) {
  if (!Array.isArray(elements) || elements.length === 0) return [];
  const source = expandFor && hasForLoops(elements) ? expandForLoops(elements, data) : elements;
  const rendered = render(parsedElements(source), data, { functions: TEMPLATE_FUNCTIONS });
  const adjusted = (Array.isArray(rendered) ? rendered : []).map((element) => adjustElement(element, reveal));
  return resolveElements(adjusted, resources);
}
