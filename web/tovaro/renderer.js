import { TovaroRenderError } from './errors.js';
import { BinaryOp, NodeType } from './nodes.js';
import { assignSafe, isForbiddenKey, lookupPath } from './path.js';
import { isItemLocal } from './memo.js';
import { isPlainObject } from './plain.js';
import { EMPTY_SCOPE } from './scope.js';

// A conditional without a matching branch: lists drop it.
const EMPTY = Symbol('empty');
// An object or partial whose `$when` is false: it disappears from its parent.
const DROPPED = Symbol('dropped');

const isAbsent = (value) => value === undefined || value === EMPTY || value === DROPPED;

const fail = (reason) => {
  throw new TovaroRenderError(reason);
};

/**
 * Renders a parsed template with data; functions and partials (parsed nodes) by name. A `memo` (RenderMemo)
 * kept by a caller that renders the same template repeatedly lets unchanged loop iterations be taken over.
 */
export function render(node, data, { functions = {}, partials = {}, memo = null } = {}) {
  memo?.begin();
  const context = { functions, partials, partialStack: [], memo };
  const result = evaluate(node, data, EMPTY_SCOPE, context);
  return isAbsent(result) ? {} : result;
}

function evaluate(node, data, scope, context) {
  switch (node.type) {
    case NodeType.LITERAL:
      return node.value !== null && typeof node.value === 'object' ? structuredClone(node.value) : node.value;
    case NodeType.VARIABLE:
      return lookupPath(node.path, data, scope);
    case NodeType.INTERPOLATION:
      return node.parts.map((part) => (typeof part === 'string' ? part : textOf(evaluate(part, data, scope, context)))).join('');
    case NodeType.FUNCTION:
      return callFunction(node, data, scope, context);
    case NodeType.BINARY:
      return evaluateBinary(node, data, scope, context);
    case NodeType.UNARY:
      return !evaluate(node.operand, data, scope, context);
    case NodeType.CONDITIONAL:
      return evaluateConditional(node, data, scope, context);
    case NodeType.LOOP:
      return evaluateLoop(node, data, scope, context);
    case NodeType.OBJECT:
      return evaluateObject(node, data, scope, context);
    case NodeType.ARRAY:
      return evaluateArray(node, data, scope, context);
    case NodeType.PARTIAL:
      return evaluatePartial(node, data, scope, context);
    case NodeType.PATH_REFERENCE:
      return resolvePathReference(node.path, scope);
    default:
      return fail(`Unknown node type ${node.type}`);
  }
}

const textOf = (value) => (value === null || value === undefined ? '' : String(value));

function typeName(value) {
  if (value === null) return 'null';
  return Array.isArray(value) ? 'array' : typeof value;
}

function callFunction(node, data, scope, context) {
  const { functions } = context;
  const known = !isForbiddenKey(node.name) && Object.hasOwn(functions, node.name) && typeof functions[node.name] === 'function';
  if (!known) {
    const names = Object.keys(functions);
    fail(`Unknown function '${node.name}' (${names.length > 0 ? names.join(', ') : 'no custom functions provided'})`);
  }
  return functions[node.name](...node.args.map((arg) => evaluate(arg, data, scope, context)));
}

/** Loose equality limited to what templates need: a number equals its text form. */
function looseEquals(a, b) {
  if (a === b) return true;
  const isNil = (v) => v === null || v === undefined;
  if (isNil(a) || isNil(b)) return isNil(a) && isNil(b);
  if (typeof a === 'number' && typeof b === 'string') return String(a) === b;
  if (typeof a === 'string' && typeof b === 'number') return a === String(b);
  return false;
}

function arithmetic(op, left, right) {
  const sign = op === BinaryOp.ADD ? '+' : '-';
  if (typeof left !== 'number' || typeof right !== 'number') {
    fail(`Arithmetic operations require numbers. Got ${typeName(left)} ${sign} ${typeName(right)}`);
  }
  return op === BinaryOp.ADD ? left + right : left - right;
}

function evaluateBinary(node, data, scope, context) {
  const left = evaluate(node.left, data, scope, context);
  const right = evaluate(node.right, data, scope, context);
  switch (node.op) {
    case BinaryOp.EQ: return looseEquals(left, right);
    case BinaryOp.NEQ: return !looseEquals(left, right);
    case BinaryOp.GT: return left > right;
    case BinaryOp.LT: return left < right;
    case BinaryOp.GTE: return left >= right;
    case BinaryOp.LTE: return left <= right;
    case BinaryOp.AND: return left ? right : left;
    case BinaryOp.OR: return left ? left : right;
    case BinaryOp.IN: return Array.isArray(right) && right.includes(left);
    case BinaryOp.ADD:
    case BinaryOp.SUBTRACT:
      return arithmetic(node.op, left, right);
    default:
      return fail(`Unknown operator ${node.op}`);
  }
}

function evaluateConditional(node, data, scope, context) {
  const branch = node.conditions.findIndex((condition) => condition === null || evaluate(condition, data, scope, context));
  return branch < 0 ? EMPTY : evaluate(node.bodies[branch], data, scope, context);
}

function describeAtom(node) {
  if (node.type === NodeType.VARIABLE) return node.path;
  if (node.type === NodeType.FUNCTION) return `${node.name}(${node.args.map(describeAtom).join(', ')})`;
  return JSON.stringify(node.value);
}

function describeLoop(node) {
  const names = node.indexVar ? `${node.itemVar}, ${node.indexVar}` : node.itemVar;
  return `${names} in ${describeAtom(node.iterable)}`;
}

function refuseIterable(node, value) {
  const loop = describeLoop(node);
  if (node.iterable.type === NodeType.FUNCTION) {
    fail(`Cannot iterate over non-array value in loop '${loop}' - got ${typeName(value)} instead`);
  }
  if (value === null || value === undefined) fail(`Cannot iterate over ${value} value at '$for ${loop}'`);
  fail(`Cannot iterate over non-array value (got: ${typeName(value)}) at '$for ${loop}'`);
}

/** The data path an iterable stands for, with a leading loop variable replaced by its own path. */
function iterablePath(iterable, scope) {
  if (iterable.type !== NodeType.VARIABLE) return describeAtom(iterable);
  const [, head, tail] = /^([^.[]*)([\s\S]*)$/.exec(iterable.path);
  const record = scope.record(head);
  return record && record.path !== undefined ? record.path + tail : iterable.path;
}

const carriesCondition = (item) =>
  Boolean(item.whenCondition) ||
  (item.type === NodeType.OBJECT && item.properties.some((p) => p.value.type === NodeType.CONDITIONAL));

/** A body list of several items some of which are conditional stays a list even with one survivor. */
const keepsListShape = (body) =>
  body.type === NodeType.ARRAY && body.items.length > 1 && body.items.some(carriesCondition);

function evaluateLoop(node, data, scope, context) {
  const iterable = evaluate(node.iterable, data, scope, context);
  if (!Array.isArray(iterable)) refuseIterable(node, iterable);
  const basePath = iterablePath(node.iterable, scope);
  const keepList = keepsListShape(node.body);
  const { memo } = context;
  const slots = memo && isItemLocal(node) ? memo.slots(node, basePath) : null;
  const results = [];
  iterable.forEach((element, i) => {
    const kept = slots?.before[i];
    let result;
    if (kept && kept.item === element) result = kept.result;
    else {
      let inner = scope.with(node.itemVar, element, { path: `${basePath}[${i}]` });
      if (node.indexVar) inner = inner.with(node.indexVar, i, { index: i });
      result = evaluate(node.body, data, inner, context);
      if (Array.isArray(result) && result.length === 1 && !keepList) [result] = result;
    }
    if (slots) memo.keep(slots, i, element, result);
    if (result === EMPTY || result === DROPPED) return;
    results.push(result === undefined ? {} : result);
  });
  return results;
}

function evaluateArray(node, data, scope, context) {
  const out = [];
  for (const item of node.items) {
    if (item.type === NodeType.LOOP) {
      const results = evaluateLoop(item, data, scope, context);
      if (item.flatten) results.forEach((result) => out.push(result));
      else out.push(results);
      continue;
    }
    const value = evaluate(item, data, scope, context);
    if (!isAbsent(value)) out.push(value);
  }
  return out;
}

function evaluateObject(node, data, scope, context) {
  if (node.whenCondition && !evaluate(node.whenCondition, data, scope, context)) return DROPPED;
  const { properties } = node;
  if (!node.fast && properties.length > 0 && properties.every((p) => p.value.type === NodeType.CONDITIONAL)) {
    return firstChainResult(properties, data, scope, context);
  }
  const out = {};
  for (const property of properties) {
    const value = evaluate(property.value, data, scope, context);
    if (property.value.type === NodeType.CONDITIONAL) {
      if (isPlainObject(value)) Object.keys(value).forEach((key) => assignSafe(out, key, value[key]));
    } else if (!isAbsent(value)) {
      const key = property.parsedKey ? textOf(evaluate(property.parsedKey, data, scope, context)) : property.key;
      assignSafe(out, key, value);
    }
  }
  return out;
}

function firstChainResult(properties, data, scope, context) {
  for (const property of properties) {
    const value = evaluate(property.value, data, scope, context);
    if (value !== null && !isAbsent(value)) return Array.isArray(value) && value.length === 1 ? value[0] : value;
  }
  return EMPTY;
}

function evaluatePartial(node, data, scope, context) {
  if (node.whenCondition && !evaluate(node.whenCondition, data, scope, context)) return DROPPED;
  const { partials, partialStack } = context;
  if (isForbiddenKey(node.name) || !Object.hasOwn(partials, node.name)) fail(`Partial '${node.name}' is not defined`);
  if (partialStack.includes(node.name)) fail(`Circular partial reference detected: ${node.name}`);
  const partialData = {};
  const merge = (entries) => entries.forEach(([key, value]) => assignSafe(partialData, key, value));
  if (isPlainObject(data)) merge(Object.entries(data));
  merge(scope.publicEntries());
  const own = node.data ? evaluate(node.data, data, scope, context) : null;
  if (isPlainObject(own)) merge(Object.entries(own));
  partialStack.push(node.name);
  try {
    return evaluate(partials[node.name], partialData, EMPTY_SCOPE, context);
  } finally {
    partialStack.pop();
  }
}

function resolvePathReference(path, scope) {
  const [name, ...rest] = path.split('.');
  const record = scope.record(name);
  if (!record) fail(`Path reference '#{${path}}' refers to '${name}' which is not a loop variable in the current scope`);
  if (record.index !== undefined) {
    if (rest.length > 0) fail(`Path reference '#{${path}}' - cannot access properties on index variable '${name}'`);
    return String(record.index);
  }
  return [record.path, ...rest].join('.');
}
