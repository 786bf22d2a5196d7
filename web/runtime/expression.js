// The expression language of computed variables: JSON objects with one operator key, evaluated by this
// interpreter (never by the script engine).
import { deepCopy, isPlainObject, ownValue } from './ownKeys.js';

const fail = (message) => {
  throw new Error(message);
};

/** Splits "a.b[2]['c d']" into its keys; a bracket index reads as the key. */
function splitExpressionPath(path) {
  const keys = [];
  const pattern = /([^.[\]]+)|\[\s*(?:(\d+)|'([^']*)'|"([^"]*)")\s*\]/g;
  for (const match of path.matchAll(pattern)) {
    keys.push(match[1] ?? match[2] ?? match[3] ?? match[4]);
  }
  return keys;
}

const readKeys = (value, keys) => keys.reduce((current, key) => ownValue(current, key), value);

/** Reads a `var` path. `scope` offers getVariable(id), allVariables(), runtime and the evaluation context. */
function readPath(path, scope) {
  const [head, next, ...rest] = splitExpressionPath(path);
  if (head === 'variables' && next === undefined && !path.includes('[')) return scope.allVariables();
  if (head === 'variables' && next !== undefined) return readKeys(scope.getVariable(next), rest);
  if (head === 'runtime' && next !== undefined) return readKeys(ownValue(scope.runtime, next), rest);
  return readKeys(scope.context, splitExpressionPath(path));
}

const finite = (value) => typeof value === 'number' && Number.isFinite(value);

const NUMERIC = {
  add: [2, (a, b) => a + b], sub: [2, (a, b) => a - b], mul: [2, (a, b) => a * b], div: [2, (a, b) => a / b],
  mod: [2, (a, b) => a % b], neg: [1, (a) => -a], round: [1, Math.round], floor: [1, Math.floor], ceil: [1, Math.ceil],
  min: [2, Math.min], max: [2, Math.max], clamp: [3, (value, low, high) => Math.min(high, Math.max(low, value))],
};

// eq and neq compare loosely, as authors expect "1" to equal 1.
const COMPARISONS = {
  eq: (a, b) => a == b, neq: (a, b) => a != b, gt: (a, b) => a > b, gte: (a, b) => a >= b, lt: (a, b) => a < b,
  lte: (a, b) => a <= b, in: (item, list) => Array.isArray(list) && list.includes(item),
  includes: (whole, part) => (typeof whole === 'string' ? typeof part === 'string' && whole.includes(part) : Array.isArray(whole) && whole.includes(part)),
};

function lengthOf(value) {
  if (typeof value === 'string' || Array.isArray(value)) return value.length;
  return isPlainObject(value) ? Object.keys(value).length : 0;
}

function operandList(op, operands, count) {
  if (!Array.isArray(operands)) fail(`Computed expression operator "${op}" requires an array`);
  if (count === 'some' && operands.length === 0) fail(`Computed expression operator "${op}" requires at least one operand`);
  if (typeof count === 'number' && operands.length !== count) fail(`Computed expression operator "${op}" requires ${count} operand(s)`);
  return operands;
}

function evaluateOperator(op, operands, scope) {
  const values = (count) => operandList(op, operands, count).map((operand) => evaluateExpression(operand, scope));
  if (op === 'var') {
    if (typeof operands !== 'string' || operands === '') fail('Computed expression var requires a non-empty string path');
    return readPath(operands, scope);
  }
  if (op === 'literal') return deepCopy(operands);
  if (Object.hasOwn(NUMERIC, op)) {
    const [count, apply] = NUMERIC[op];
    const numbers = values(count);
    if (!numbers.every(finite)) fail(`Computed expression operator "${op}" requires finite numeric operands`);
    return apply(...numbers);
  }
  if (Object.hasOwn(COMPARISONS, op)) return COMPARISONS[op](...values(2));
  if (op === 'and' || op === 'all') return operandList(op, operands, 'some').every((operand) => Boolean(evaluateExpression(operand, scope)));
  if (op === 'or' || op === 'any') return operandList(op, operands, 'some').some((operand) => Boolean(evaluateExpression(operand, scope)));
  if (op === 'not') return !values(1)[0];
  if (op === 'length') return lengthOf(values(1)[0]);
  return fail(`Unknown computed expression operator: ${op}`);
}

/** Evaluates an expression; a value that is not an object is itself. */
export function evaluateExpression(expression, scope) {
  if (expression === null || typeof expression !== 'object') return expression;
  if (Array.isArray(expression)) fail('Computed expression arrays are not valid; use value for literal arrays');
  const keys = Object.keys(expression);
  if (keys.length !== 1) fail('Computed expression objects must contain exactly one operator');
  return evaluateOperator(keys[0], expression[keys[0]], scope);
}
