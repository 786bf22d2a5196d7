// Property bindings (":prop=${path}") in a view's template: checked, then rewritten so that the element
// gets the data value itself rather than its text form. Inside a loop the path becomes a path reference to
// the loop item's place in the view data ("#{item.x}" -> "items[3].x"); elsewhere the bare path.
import { NodeType, parse } from '../../tovaro/index.js';

const PLAIN_PATH = /^[A-Za-z_$][\w$]*(?:\.[A-Za-z_$][\w$]*|\[\d+\]|\[(?:"[^"]*"|'[^']*')\])*$/;
const SINGLE_PLACEHOLDER = /^\$\{([^}]*)\}$/;
const rewritten = new WeakMap();

/** Blank-separated tokens with their offsets; blanks inside quotes, brackets and braces do not split. */
function tokensOf(text) {
  const tokens = [];
  let start = -1;
  let quote = null;
  let depth = 0;
  for (let i = 0; i <= text.length; i += 1) {
    const ch = text[i];
    const atEnd = i === text.length;
    if (!atEnd && quote) {
      if (ch === quote) quote = null;
    } else if (!atEnd && (ch === '"' || ch === "'")) quote = ch;
    else if (!atEnd && '[{('.includes(ch)) depth += 1;
    else if (!atEnd && ']})'.includes(ch)) depth = Math.max(0, depth - 1);
    if (atEnd || (!quote && depth === 0 && /\s/.test(ch))) {
      if (start >= 0) tokens.push({ text: text.slice(start, i), start, end: i });
      start = -1;
    } else if (start < 0) start = i;
  }
  return tokens;
}

/** "${item.tags[0]}" inside a loop over item -> "#{item.tags}[0]": path references accept dotted names only. */
function rewritePath(path, loopVariables) {
  const head = /^[A-Za-z_$][\w$]*/.exec(path)[0];
  if (!loopVariables.has(head)) return path;
  const bracket = path.indexOf('[');
  if (bracket < 0) return `#{${path}}`;
  return `#{${path.slice(0, bracket)}}${path.slice(bracket)}`;
}

function rewriteKey(key, loopVariables) {
  const tokens = tokensOf(key).slice(1).filter((token) => token.text.startsWith(':') && token.text.includes('='));
  if (tokens.length === 0) return key;
  let out = '';
  let last = 0;
  for (const token of tokens) {
    const eq = token.text.indexOf('=');
    const binding = token.text.slice(0, eq);
    const raw = token.text.slice(eq + 1);
    const placeholder = SINGLE_PLACEHOLDER.exec(raw);
    if (!placeholder || binding.startsWith(':.')) {
      throw new Error(`Property-form bindings must use ':prop=\${value}' syntax. Found '${binding}=${raw}' in '${key}'.`);
    }
    const path = placeholder[1].trim();
    if (!PLAIN_PATH.test(path)) continue;
    out += `${key.slice(last, token.start)}${binding}=${rewritePath(path, loopVariables)}`;
    last = token.end;
  }
  return out + key.slice(last);
}

function rewriteProperty(property, loopVariables) {
  const value = rewriteNode(property.value, loopVariables);
  if (property.value.type === NodeType.CONDITIONAL) return { ...property, value };
  const key = rewriteKey(property.key, loopVariables);
  if (key === property.key) return { ...property, value };
  const keyNode = parse(key);
  if (keyNode.type === NodeType.LITERAL) return { key: String(keyNode.value), value };
  return { key, value, parsedKey: keyNode };
}

// An empty list literal would be deep-copied on every render; an empty list node builds it directly.
const EMPTY_LIST = { type: NodeType.ARRAY, items: [], fast: true };

function rewriteNode(node, loopVariables) {
  switch (node.type) {
    case NodeType.LITERAL:
      return Array.isArray(node.value) && node.value.length === 0 ? EMPTY_LIST : node;
    case NodeType.OBJECT:
      return { ...node, properties: node.properties.map((p) => rewriteProperty(p, loopVariables)) };
    case NodeType.ARRAY:
      return { ...node, items: node.items.map((item) => rewriteNode(item, loopVariables)) };
    case NodeType.CONDITIONAL:
      return { ...node, bodies: node.bodies.map((body) => rewriteNode(body, loopVariables)) };
    case NodeType.LOOP: {
      const inner = new Set(loopVariables).add(node.itemVar);
      if (node.indexVar) inner.add(node.indexVar);
      return { ...node, body: rewriteNode(node.body, inner) };
    }
    default:
      return node;
  }
}

/** The template with its property bindings checked and rewritten; done once per template. */
export function prepareTemplate(template) {
  let prepared = rewritten.get(template);
  if (!prepared) {
    prepared = rewriteNode(template, new Set());
    rewritten.set(template, prepared);
  }
  return prepared;
}
