// Rendered view entries -> snabbdom virtual nodes.
// An entry is a text or number, or an object whose first key is "selector bindings" and whose value is the
// content: a text, a list of child entries, or anything else for no children.
import { h } from 'snabbdom';
import { parseEntryKey } from './bindings.js';
import { NOT_FOUND, readDataPath } from './dataPath.js';
import { toCamelCase } from './names.js';

function typeOf(value) {
  if (value === null) return 'null';
  return Array.isArray(value) ? 'array' : typeof value;
}

function propertyValue(binding, viewData) {
  if (binding.quoted) return binding.raw;
  const value = readDataPath(viewData, binding.raw);
  return value === NOT_FOUND ? binding.raw : value;
}

function booleanValue(binding, viewData) {
  if (binding.raw === null || binding.raw === 'true') return true;
  if (binding.raw === 'false' || binding.raw === '') return false;
  if (binding.quoted) return Boolean(binding.raw);
  const value = readDataPath(viewData, binding.raw);
  return value === NOT_FOUND ? false : Boolean(value);
}

/** A binding's value, noted in `context.reads` while a subtree that may be reused is being built. */
function readBinding(read, binding, context) {
  const value = read(binding, context.viewData);
  context.reads?.push({ read, binding, value });
  return value;
}

const readsHold = (reads, viewData) => reads.every(({ read, binding, value }) => read(binding, viewData) === value);

/** The parts of a parsed key that do not depend on the view data, worked out once per key. */
function staticParts(parsed) {
  if (parsed.staticParts) return parsed.staticParts;
  const attrs = {};
  const props = {};
  const classes = {};
  if (!parsed.custom) parsed.classes.forEach((name) => { classes[name] = true; });
  for (const { name, raw } of parsed.attrs) {
    if (name === 'class') raw.split(/\s+/).filter(Boolean).forEach((word) => { classes[word] = true; });
    else attrs[name] = raw;
    if (parsed.custom && name !== 'id') props[toCamelCase(name)] = raw;
  }
  const id = attrs.id ?? parsed.id;
  if (id !== undefined) attrs.id = id;
  const booleans = parsed.booleans.map((binding) => ({ ...binding, prop: parsed.custom ? toCamelCase(binding.name) : null }));
  const parts = { attrs, props, classes, id, classNames: Object.keys(classes), dynamic: parsed.props.length + booleans.length > 0, booleans };
  parsed.staticParts = parts;
  return parts;
}

/** snabbdom data for one parsed key: attributes, properties, classes (shared when nothing is bound). */
function nodeData(parsed, context) {
  const parts = staticParts(parsed);
  if (!parts.dynamic) return { attrs: parts.attrs, props: parts.props, class: parts.classes, id: parts.id, classNames: parts.classNames };
  const attrs = { ...parts.attrs };
  const props = { ...parts.props };
  for (const binding of parsed.props) props[binding.name] = readBinding(propertyValue, binding, context);
  for (const binding of parts.booleans) {
    const on = readBinding(booleanValue, binding, context);
    attrs[binding.name] = on;
    if (binding.prop) props[binding.prop] = on;
  }
  return { attrs, props, class: parts.classes, id: parts.id, classNames: parts.classNames };
}

/**
 * Builds the children of a list of entries. `context`: {viewData, element(parsed, data, key) -> extra data or
 * null, and optionally reusable(entry) with a WeakMap `built`: entries that may come back unchanged}.
 */
function buildChildren(items, position, context, children = []) {
  for (let index = 0; index < items.length; index += 1) {
    const item = items[index];
    const here = position === '' ? String(index) : `${position}.${index}`;
    if (context.reusable?.(item)) buildReusable(item, here, context, children);
    else buildItem(item, here, context, children);
  }
  return children;
}

function buildItem(item, position, context, children) {
  if (typeof item === 'string' || typeof item === 'number') {
    children.push(String(item));
  } else if (Array.isArray(item)) {
    buildChildren(item, position, context, children);
  } else if (item === null || typeof item !== 'object') {
    console.warn('Skipping invalid item in DOM structure:', item);
  } else {
    buildEntry(item, position, context, children);
  }
}

/**
 * An entry that came back as the same object at the same place, whose bound values still read the same,
 * gets its previous virtual nodes again; snabbdom skips identical nodes.
 */
function buildReusable(item, position, context, children) {
  const outer = context.reads;
  const built = context.built.get(item);
  if (built && built.position === position && readsHold(built.reads, context.viewData)) {
    children.push(...built.nodes);
    outer?.push(...built.reads);
    return;
  }
  const reads = [];
  context.reads = reads;
  const start = children.length;
  buildItem(item, position, context, children);
  context.built.set(item, { position, nodes: children.slice(start), reads });
  context.reads = outer;
  outer?.push(...reads);
}

function buildEntry(item, position, context, children) {
  let key;
  let count = 0;
  for (const name in item) {
    if (!Object.hasOwn(item, name)) continue;
    if (count === 0) key = name;
    count += 1;
  }
  if (count === 0) {
    console.warn('Skipping invalid item in DOM structure:', item);
    return;
  }
  if (count > 1) console.warn('Item has multiple keys, processing only the first:', item);
  const value = item[key];
  if (key.charCodeAt(0) <= 57 && /^\d+$/.test(key)) {
    buildChildren(Array.isArray(value) ? value : [value], position, context, children);
    return;
  }
  children.push(buildElement(key, value, position, context));
}

function buildElement(key, content, position, context) {
  const parsed = parseEntryKey(key);
  let vnodeData;
  try {
    const data = nodeData(parsed, context);
    const nodeKey = data.id ?? `${parsed.selector}-${position}`;
    const extra = context.element(parsed, data, nodeKey);
    vnodeData = extra
      ? { key: nodeKey, attrs: data.attrs, props: data.props, class: data.class, ...extra }
      : { key: nodeKey, attrs: data.attrs, props: data.props, class: data.class };
  } catch (error) {
    throw new Error(`[Parser] Error creating virtual node for '${parsed.tag}': ${error.message}`, { cause: error });
  }
  let children;
  if (typeof content === 'string' || typeof content === 'number') children = [String(content)];
  else if (Array.isArray(content)) children = buildChildren(content, position, context);
  return h(parsed.tag, vnodeData, children);
}

/** The virtual nodes of a rendered entry list. */
export function createVirtualDom(items, context) {
  if (!Array.isArray(items)) throw new Error(`[Parser] Input to createVirtualDom must be an array, got ${typeOf(items)}`);
  return buildChildren(items, '', context);
}
