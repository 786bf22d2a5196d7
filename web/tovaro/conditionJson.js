import { TovaroParseError } from './errors.js';
import { BinaryOp, binary, call, literal, not, variable } from './nodes.js';
import { isPlainObject } from './plain.js';

const BINARY_OPERATORS = {
  eq: BinaryOp.EQ, neq: BinaryOp.NEQ, gt: BinaryOp.GT, gte: BinaryOp.GTE, lt: BinaryOp.LT,
  lte: BinaryOp.LTE, in: BinaryOp.IN, add: BinaryOp.ADD, sub: BinaryOp.SUBTRACT,
};
const FOLDS = { all: BinaryOp.AND, any: BinaryOp.OR };
const OPERATORS = new Set(['var', 'literal', 'call', 'not', ...Object.keys(FOLDS), ...Object.keys(BINARY_OPERATORS)]);
const FUNCTION_NAME = /^\w+$/;

const fail = (message) => {
  throw new TovaroParseError(message);
};

function parseCallCondition(condition, at) {
  const nested = isPlainObject(condition.call);
  const name = nested ? condition.call.name : condition.call;
  const args = nested ? condition.call.args : condition.args;
  const argsAt = nested ? `${at}.call.args` : `${at}.args`;
  if (typeof name !== 'string') fail(`Condition JSON call at '${at}' requires a function name`);
  if (name.trim() === '') fail(`Condition JSON call at '${at}' requires a non-empty function name`);
  if (!FUNCTION_NAME.test(name)) fail(`Invalid condition JSON function name '${name}' at '${at}'`);
  if (args !== undefined && !Array.isArray(args)) fail(`Condition JSON call '${name}' at '${at}' requires args to be an array`);
  return call(name, (args ?? []).map((arg, i) => parseConditionJson(arg, `${argsAt}.${i}`)));
}

function operands(condition, op, at) {
  const list = condition[op];
  if (!Array.isArray(list)) fail(`Condition JSON operator '${op}' at '${at}' requires an array`);
  return list.map((item, i) => parseConditionJson(item, `${at}.${op}.${i}`));
}

function parseOperator(condition, op, at) {
  if (op === 'var') {
    const path = condition.var;
    if (typeof path !== 'string' || path === '') fail(`Condition JSON var at '${at}' requires a non-empty path`);
    return variable(path);
  }
  if (op === 'literal') return literal(condition.literal);
  if (op === 'call') return parseCallCondition(condition, at);
  if (op === 'not') return not(parseConditionJson(condition.not, `${at}.not`));
  const nodes = operands(condition, op, at);
  if (op in FOLDS) {
    if (nodes.length === 0) fail(`Condition JSON operator '${op}' at '${at}' requires at least 1 condition`);
    return nodes.reduce((left, right) => binary(FOLDS[op], left, right));
  }
  if (nodes.length !== 2) fail(`Condition JSON operator '${op}' at '${at}' requires exactly 2 operands`);
  return binary(BINARY_OPERATORS[op], nodes[0], nodes[1]);
}

/** Parses a condition written as JSON (the object form of "$when"); `at` names its position. */
export function parseConditionJson(condition, at) {
  if (condition === null || ['string', 'number', 'boolean'].includes(typeof condition)) return literal(condition);
  if (Array.isArray(condition)) fail(`Condition JSON array at '${at}' must be wrapped in an operator or { literal: [...] }`);
  if (!isPlainObject(condition)) fail(`Invalid condition JSON value at '${at}'`);
  const keys = Object.keys(condition);
  if (keys.length === 0) fail(`Condition JSON object at '${at}' must contain an operator`);
  const found = keys.filter((key) => OPERATORS.has(key));
  if (found.length === 0) fail(`Unknown condition JSON operator '${keys[0]}' at '${at}'`);
  if (found.length > 1) fail(`Condition JSON at '${at}' must contain exactly one operator`);
  const [op] = found;
  const extra = keys.find((key) => key !== op && !(op === 'call' && key === 'args'));
  if (extra !== undefined) fail(`Unexpected key '${extra}' in condition JSON at '${at}'`);
  return parseOperator(condition, op, at);
}
