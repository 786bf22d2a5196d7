// Scanning helpers that see only the top level of an expression: text inside
// quotes, parentheses, brackets and braces is skipped.

const OPENERS = '([{';
const CLOSERS = ')]}';
const QUOTES = '"\'`';

/** Calls visit(index) for every position at depth 0 outside quotes; stops when it returns true. */
function walkTopLevel(text, visit) {
  let quote = null;
  let depth = 0;
  for (let i = 0; i < text.length; i += 1) {
    const ch = text[i];
    if (quote) {
      if (ch === '\\') i += 1;
      else if (ch === quote) quote = null;
      continue;
    }
    if (depth === 0 && visit(i)) return;
    if (QUOTES.includes(ch)) quote = ch;
    else if (OPENERS.includes(ch)) depth += 1;
    else if (CLOSERS.includes(ch)) depth = Math.max(0, depth - 1);
  }
}

/** Index of the first (or last) top-level occurrence of needle, or -1. */
export function findTopLevel(text, needle, { last = false } = {}) {
  let found = -1;
  walkTopLevel(text, (i) => {
    if (!text.startsWith(needle, i)) return false;
    found = i;
    return !last;
  });
  return found;
}

/** Splits at every top-level occurrence of the separator. */
export function splitTopLevel(text, separator) {
  const pieces = [];
  let start = 0;
  walkTopLevel(text, (i) => {
    if (i >= start && text.startsWith(separator, i)) {
      pieces.push(text.slice(start, i));
      start = i + separator.length;
    }
    return false;
  });
  pieces.push(text.slice(start));
  return pieces;
}

/** Index of the bracket closing the one opened at `open`, or -1. */
export function matchingClose(text, open) {
  let quote = null;
  let depth = 0;
  for (let i = open; i < text.length; i += 1) {
    const ch = text[i];
    if (quote) {
      if (ch === '\\') i += 1;
      else if (ch === quote) quote = null;
    } else if (QUOTES.includes(ch)) quote = ch;
    else if (OPENERS.includes(ch)) depth += 1;
    else if (CLOSERS.includes(ch)) {
      depth -= 1;
      if (depth === 0) return i;
    }
  }
  return -1;
}

/** Removes parentheses that wrap the whole text, as often as they do. */
export function stripOuterParens(text) {
  let current = text.trim();
  while (current.startsWith('(') && matchingClose(current, 0) === current.length - 1) {
    current = current.slice(1, -1).trim();
  }
  return current;
}

const CALL_HEAD = /^([A-Za-z_$][\w$]*)\s*\(/;

/** {name, argsText} when the whole text is one call `name(...)`, else null. */
export function matchCall(text) {
  const head = CALL_HEAD.exec(text);
  if (!head) return null;
  const open = head[0].length - 1;
  if (matchingClose(text, open) !== text.length - 1) return null;
  return { name: head[1], argsText: text.slice(open + 1, -1) };
}

const QUOTED = /^"([^"]*)"$|^'([^']*)'$/;

/** The text inside one pair of single or double quotes, or null. */
export function unquote(text) {
  const match = QUOTED.exec(text);
  if (!match) return null;
  return match[1] ?? match[2];
}

export const IDENTIFIER = /^[A-Za-z_$][\w$]*$/;
