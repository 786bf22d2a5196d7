import { TovaroParseError } from './errors.js';
import { parseCall, pathNode } from './expression.js';
import { BinaryOp, binary, literal, not } from './nodes.js';
import { InvalidPathError } from './path.js';
import { findTopLevel, matchCall, stripOuterParens, unquote } from './scan.js';

const FINITE_NUMBER = /^-?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;

const LOGICAL = [['||', BinaryOp.OR], ['&&', BinaryOp.AND]];
const COMPARISONS = [
  ['>=', BinaryOp.GTE], ['<=', BinaryOp.LTE], ['==', BinaryOp.EQ], ['!=', BinaryOp.NEQ],
  ['>', BinaryOp.GT], ['<', BinaryOp.LT], [' in ', BinaryOp.IN],
];
const ARITHMETIC = [[' + ', BinaryOp.ADD], [' - ', BinaryOp.SUBTRACT]];
const REFUSED_ARITHMETIC = [' * ', ' / ', ' % '];
const STRICT_OPERATORS = [['===', '=='], ['!==', '!=']];

/** An atom: a call, true, false, null, a quoted text, {} or [], a finite number, or a path. */
export function parseAtom(text) {
  const atom = text.trim();
  try {
    const callParts = matchCall(atom);
    if (callParts) return parseCall(callParts);
    if (atom === 'true') return literal(true);
    if (atom === 'false') return literal(false);
    if (atom === 'null') return literal(null);
    if (atom === '{}') return literal({});
    if (atom === '[]') return literal([]);
    const quoted = unquote(atom);
    if (quoted !== null) return literal(quoted);
    if (FINITE_NUMBER.test(atom)) return literal(Number(atom));
    return pathNode(atom);
  } catch (error) {
    if (error instanceof InvalidPathError) throw new TovaroParseError(error.message);
    throw error;
  }
}

function splitAt(text, needle, op, word, last = false) {
  const at = findTopLevel(text, needle, { last });
  if (at < 0) return null;
  return binary(op, parseExpression(text.slice(0, at), word), parseExpression(text.slice(at + needle.length), word));
}

function parseExpression(text, word) {
  const expression = stripOuterParens(text);
  if (expression === '') throw new TovaroParseError(`Missing condition expression after '${word}'`);
  for (const [needle, op] of [...LOGICAL, ...COMPARISONS]) {
    const node = splitAt(expression, needle, op, word);
    if (node) return node;
  }
  const lastArithmetic = ARITHMETIC
    .map(([needle, op]) => ({ needle, op, at: findTopLevel(expression, needle, { last: true }) }))
    .sort((a, b) => b.at - a.at)[0];
  if (lastArithmetic.at >= 0) return splitAt(expression, lastArithmetic.needle, lastArithmetic.op, word, true);
  const refused = REFUSED_ARITHMETIC.find((needle) => findTopLevel(expression, needle) >= 0);
  if (refused) throw new TovaroParseError(`Arithmetic operations are not allowed in conditionals: "${refused}"`);
  if (expression.startsWith('!')) return not(parseExpression(expression.slice(1), word));
  return parseAtom(expression);
}

/** Parses the condition text of "$if", "$elif" or "$when" (word names it in messages). */
export function parseCondition(text, word = '$if') {
  const expression = text.trim();
  if (expression === '') throw new TovaroParseError(`Missing condition expression after '${word}'`);
  for (const [op, fix] of STRICT_OPERATORS) {
    if (expression.includes(op)) {
      throw new TovaroParseError(`Invalid comparison operator '${op}' - did you mean '${fix}'? (got: '${expression}')`);
    }
  }
  if (/(<=|>=|==|!=|<|>)$/.test(expression)) {
    throw new TovaroParseError(`Incomplete comparison expression - missing right operand (got: '${expression}')`);
  }
  return parseExpression(expression, word);
}
