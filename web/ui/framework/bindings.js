// The key of an element entry: a selector ("tag#id.class") followed by blank-separated bindings.
import { isForbiddenName, toCamelCase } from './names.js';

const ATTRIBUTE_NAME = /^[A-Za-z_][\w.:-]*$/;
const PROP_NAME = /^[A-Za-z_$][\w$-]*$/;
const CACHE_LIMIT = 5000;
const cache = new Map();

const parserError = (message) => new Error(`[Parser] ${message}`);

/** Splits at blanks that lie outside quotes and brackets. */
function tokenize(text) {
  const tokens = [];
  let current = '';
  let quote = null;
  let depth = 0;
  for (const ch of text) {
    if (quote) {
      if (ch === quote) quote = null;
    } else if (ch === '"' || ch === "'") quote = ch;
    else if (ch === '[') depth += 1;
    else if (ch === ']') depth = Math.max(0, depth - 1);
    else if (/\s/.test(ch) && depth === 0) {
      if (current) tokens.push(current);
      current = '';
      continue;
    }
    current += ch;
  }
  if (current) tokens.push(current);
  return tokens;
}

/** {tag, id, classes} of "tag#id.a.b" (id and class parts in any order). */
export function parseSelector(selector) {
  const [tag] = /^[^#.]*/.exec(selector);
  let id;
  const classes = [];
  for (const [, mark, name] of selector.slice(tag.length).matchAll(/([#.])([^#.]*)/g)) {
    if (mark === '#') id = name;
    else if (name) classes.push(name);
  }
  return { tag: tag || 'div', id, classes };
}

/** value text of `name=value`: {raw, quoted}; null when a quote is left open. */
function readValue(text) {
  const first = text[0];
  if (first !== '"' && first !== "'") return { raw: text, quoted: false };
  if (text.length < 2 || text[text.length - 1] !== first) return null;
  return { raw: text.slice(1, -1), quoted: true };
}

function checkAttributeName(name, kind, tag) {
  if (!ATTRIBUTE_NAME.test(name)) throw parserError(`Invalid ${kind} attribute name '${name}' on '${tag}'.`);
}

function checkPropName(name, form, tag) {
  if (!PROP_NAME.test(name) || isForbiddenName(name)) throw parserError(`Invalid ${form} prop name on '${tag}'.`);
}

function parseTokens(tokens, tag, custom) {
  const result = { attrs: [], props: [], booleans: [] };
  const propNames = new Set();
  const claimProp = (name) => {
    if (propNames.has(name)) {
      throw parserError(`Duplicate prop binding '${name}' on '${tag}'. Use only one of 'name=value' or ':name=\${expr}'.`);
    }
    propNames.add(name);
  };
  for (const token of tokens) {
    const eq = token.indexOf('=');
    const head = eq < 0 ? token : token.slice(0, eq);
    const value = eq < 0 ? null : readValue(token.slice(eq + 1));
    if (eq >= 0 && value === null) throw parserError(`Invalid attribute token '${token}' on '${tag}'.`);
    if (head.startsWith(':')) {
      if (eq < 0) throw parserError(`Invalid attribute token '${token}' on '${tag}'.`);
      const name = head.slice(1);
      checkPropName(name, 'property', tag);
      claimProp(name);
      result.props.push({ name, ...value });
    } else if (head.startsWith('?')) {
      const name = head.slice(1);
      if (name === 'role' || name.startsWith('aria-') || name.startsWith('data-')) {
        throw parserError(`Invalid boolean attribute '?${name}'. Use normal binding for value-carrying attributes such as aria-*, data-*, and role.`);
      }
      checkAttributeName(name, 'boolean', tag);
      if (custom) checkPropName(toCamelCase(name), 'boolean', tag);
      result.booleans.push({ name, raw: value ? value.raw : null, quoted: value ? value.quoted : false });
    } else if (head.startsWith('.') && eq < 0) {
      continue;
    } else {
      checkAttributeName(head, 'normal', tag);
      if (eq < 0) {
        result.booleans.push({ name: head, raw: null, quoted: false });
        continue;
      }
      result.attrs.push({ name: head, raw: value.raw });
      if (custom && head !== 'id') {
        const propName = toCamelCase(head);
        checkPropName(propName, 'attribute', tag);
        claimProp(propName);
      }
    }
  }
  return result;
}

/**
 * Parses "selector bindings..." once per distinct text.
 * Returns {selector, tag, id, classes, custom, attrs, props, booleans}.
 */
export function parseEntryKey(key) {
  const cached = cache.get(key);
  if (cached) return cached;
  const text = key.trim();
  const blank = text.search(/\s/);
  const selector = blank < 0 ? text : text.slice(0, blank);
  const attrsText = blank < 0 ? '' : text.slice(blank + 1).trim();
  const parsedSelector = parseSelector(selector);
  const custom = parsedSelector.tag.includes('-');
  let bindings;
  try {
    bindings = parseTokens(tokenize(attrsText), parsedSelector.tag, custom);
  } catch (error) {
    throw new Error(`[Parser] Failed to parse bindings for selector '${selector}' with attrs '${attrsText}': ${error.message}`, { cause: error });
  }
  const parsed = { selector, ...parsedSelector, custom, ...bindings };
  if (cache.size >= CACHE_LIMIT) cache.clear();
  cache.set(key, parsed);
  return parsed;
}
