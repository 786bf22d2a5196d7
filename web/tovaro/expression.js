import { TovaroParseError } from './errors.js';
import { NodeType, call, literal, variable } from './nodes.js';
import { InvalidPathError, splitPath } from './path.js';
import { matchCall, splitTopLevel, unquote } from './scan.js';

const NUMBER = /^-?\d+(\.\d+)?$/;
const CALL_LIKE = /[A-Za-z_$][\w$]*\s*\(/;

/** A path node; throws InvalidPathError when its brackets do not balance. */
export function pathNode(text) {
  splitPath(text);
  return variable(text);
}

/** A call `name(args)`: arguments are texts, numbers, true, false, null, nested calls or paths. */
export function parseCall({ name, argsText }) {
  const args = argsText.trim() === '' ? [] : splitTopLevel(argsText, ',').map((arg) => parseArgument(arg.trim()));
  return call(name, args);
}

function parseArgument(text) {
  const quoted = unquote(text);
  if (quoted !== null) return literal(quoted);
  if (NUMBER.test(text)) return literal(Number(text));
  if (text === 'true') return literal(true);
  if (text === 'false') return literal(false);
  if (text === 'null') return literal(null);
  const nested = matchCall(text);
  return nested ? parseCall(nested) : pathNode(text);
}

const variableRefusal = (reason, expression) =>
  new TovaroParseError(`${reason} Offending expression: "${expression}"`);

/** The node of "${...}"; null when the path's brackets do not balance (the placeholder stays text). */
function parseReplacement(inner) {
  const expression = inner.trim();
  if (expression === '') {
    throw variableRefusal('Empty variable replacements not supported - name the value to insert.', `\${${inner}}`);
  }
  try {
    const callParts = matchCall(expression);
    if (callParts) return parseCall(callParts);
    if (expression.includes('?') && expression.includes(':')) {
      throw variableRefusal('Complex expressions not supported in variable replacements - consider calculating the value in your data instead.', expression);
    }
    if (/\|\||&&|\?\?/.test(expression)) {
      throw variableRefusal('Logical operators not supported in variable replacements - consider calculating the value in your data instead (operators like ||, &&, ?? are not supported).', expression);
    }
    if (/ [+\-*/%] /.test(expression)) {
      throw variableRefusal(`Arithmetic expressions not supported in variable replacements - consider calculating '${expression}' in your data instead (expressions with +, -, *, /, % are not supported).`, expression);
    }
    return pathNode(expression);
  } catch (error) {
    if (error instanceof InvalidPathError) return null;
    throw error;
  }
}

const PATH_REFERENCE_RULES = [
  [(e) => CALL_LIKE.test(e), 'Functions are not supported in path references - path references can only refer to loop variables.'],
  [(e) => e.includes('['), 'Array indices not supported in path references - use simple variable names or properties.'],
  [(e) => /[+\-*/%]/.test(e), 'Arithmetic expressions not supported in path references - path references can only refer to loop variables.'],
  [(e) => /\|\||&&/.test(e), 'Logical operators not supported in path references - path references can only refer to loop variables.'],
  [(e) => e.includes('?') && e.includes(':'), 'Complex expressions not supported in path references - path references can only refer to loop variables.'],
];

/** The node of "#{...}": a dotted path of a loop variable. */
function parsePathReference(inner) {
  const path = inner.trim();
  const broken = PATH_REFERENCE_RULES.find(([test]) => test(path));
  if (broken) throw new TovaroParseError(`${broken[1]} Offending expression: "#{${path}}"`);
  return { type: NodeType.PATH_REFERENCE, path };
}

const startsPlaceholder = (text, i) => (text[i] === '$' || text[i] === '#') && text[i + 1] === '{';

/**
 * Parses a template string. One placeholder spanning the whole string gives
 * its node alone (the value keeps its type); text around placeholders gives an
 * INTERPOLATION. A backslash before a placeholder makes it literal text.
 */
export function parseString(text) {
  const parts = [];
  let buffer = '';
  let escaped = false;
  let i = 0;
  while (i < text.length) {
    if (text[i] === '\\') {
      let end = i;
      while (text[end] === '\\') end += 1;
      if (!startsPlaceholder(text, end)) {
        buffer += text.slice(i, end);
        i = end;
        continue;
      }
      const run = end - i;
      escaped = true;
      buffer += '\\'.repeat(Math.floor(run / 2));
      i = end;
      if (run % 2 === 1) {
        buffer += text.slice(i, i + 2);
        i += 2;
      }
      continue;
    }
    const close = startsPlaceholder(text, i) ? text.indexOf('}', i + 2) : -1;
    if (close < 0) {
      buffer += text[i];
      i += 1;
      continue;
    }
    const inner = text.slice(i + 2, close);
    const node = text[i] === '$' ? parseReplacement(inner) : parsePathReference(inner);
    if (node === null) {
      buffer += text.slice(i, close + 1);
    } else {
      if (buffer !== '') parts.push(buffer);
      buffer = '';
      parts.push(node);
    }
    i = close + 1;
  }
  if (buffer !== '') parts.push(buffer);
  if (parts.every((part) => typeof part === 'string')) return literal(parts.join(''));
  if (parts.length === 1 && !escaped) return parts[0];
  return { type: NodeType.INTERPOLATION, parts };
}
