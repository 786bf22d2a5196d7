// Visibility conditions: the editor's structured form {target, op "eq", value}
// and the text form the runtime's templates evaluate.
import { splitTopLevel, stripOuterParens, unquote } from '../../tovaro/scan.js';

const TARGET = /^(runtime\.[A-Za-z_$][\w$]*|variables\.[A-Za-z_$][\w$]*|variables\[(?:"(?:[^"\\]|\\.)*"|'[^']*')\]|item\.savedAt|dialogue\.characterId)$/;
const SAVED_FLAG = /^(!?)item\.(savedAt|date)$/;
const NUMBER = /^-?\d+(\.\d+)?$/;

function parseLiteral(text) {
  if (text === 'true') return { value: true };
  if (text === 'false') return { value: false };
  if (NUMBER.test(text)) return { value: Number(text) };
  if (text.startsWith('"')) {
    try {
      return { value: JSON.parse(text) };
    } catch {
      return null;
    }
  }
  const quoted = unquote(text);
  return quoted === null ? null : { value: quoted };
}

/** The structured form of one condition text, or null when it is not one. */
export function parseStructuredCondition(text) {
  const trimmed = stripOuterParens(text);
  const flag = SAVED_FLAG.exec(trimmed);
  if (flag) return { target: 'item.savedAt', op: 'eq', value: flag[1] !== '!' };
  const parts = splitTopLevel(trimmed, '==');
  if (parts.length !== 2) return null;
  const target = parts[0].trim();
  const literal = parseLiteral(parts[1].trim());
  if (!TARGET.test(target) || literal === null) return null;
  return { target, op: 'eq', value: literal.value };
}

/** The text form of a structured condition (a text passes unchanged). */
export function conditionText(condition) {
  if (typeof condition === 'string') return condition.trim();
  if (condition === null || typeof condition !== 'object' || typeof condition.target !== 'string') return '';
  const { target, value } = condition;
  if (target === 'item.savedAt') return value === false ? '!item.savedAt' : 'item.savedAt';
  const written = typeof value === 'number' || typeof value === 'boolean' ? String(value) : JSON.stringify(value ?? '');
  return `${target} == ${written}`;
}

/** Joins condition texts by " && ", each in parentheses when there are several. */
export function joinConditions(parts) {
  const present = parts.filter((part) => part !== '');
  if (present.length <= 1) return present[0] ?? '';
  return present.map((part) => `(${part})`).join(' && ');
}

// The conjuncts of a condition text. A text with a top-level "||" is one part: split at "&&", its parts
// would be regrouped ("a || b && c" read as "(a || b) && c").
function conjuncts(text) {
  if (text === '') return [];
  if (splitTopLevel(text, '||').length > 1) return [text];
  return splitTopLevel(text, '&&').map((part) => stripOuterParens(part));
}

/**
 * The element's `$when`: the node's own text split into its top-level conjuncts, the first
 * structured part moved after the rest, then the node's `visibilityCondition`.
 */
export function elementWhen(node) {
  const own = typeof node.$when === 'string' ? stripOuterParens(node.$when) : '';
  const parts = conjuncts(own);
  const structuredAt = parts.findIndex((part) => parseStructuredCondition(part) !== null);
  const rest = parts.filter((_, i) => i !== structuredAt);
  const visibility = structuredAt < 0 ? '' : conditionText(parseStructuredCondition(parts[structuredAt]));
  return joinConditions([...rest, visibility, conditionText(node.visibilityCondition)]);
}
