// Typed variable operations. Context variables belong to the story position; device and account variables
// live on `global` and are written through to persistence as scoped updates.
import { queueEffect, queueRender } from './effects.js';
import { deepCopy, ownValue } from './ownKeys.js';
import { recordAction } from './rollbackBatch.js';
import { activeContext } from './systemVariables.js';
import { VARIABLE_SCOPES, isComputed, variableConfig } from './variables.js';

const OPERATIONS_BY_TYPE = {
  number: ['set', 'increment', 'decrement', 'multiply', 'divide'],
  boolean: ['set', 'toggle'],
  string: ['set'],
  object: ['set'],
};
const ALL_OPERATIONS = new Set(Object.values(OPERATIONS_BY_TYPE).flat());
// What `set` accepts for each type, and how the refusal names it.
const SET_VALUES = {
  number: [(value) => typeof value === 'number' && Number.isFinite(value), 'a number'],
  boolean: [(value) => typeof value === 'boolean', 'a boolean'],
  string: [(value) => typeof value === 'string', 'a string'],
  object: [(value) => value !== null && typeof value === 'object', 'an object'],
};
const MAX_ROUND_TO = 12;

const fail = (message) => {
  throw new Error(message);
};
const isNumber = (value) => typeof value === 'number' && Number.isFinite(value);

/** The configuration of a variable that may be written; throws for computed, readonly or unscoped ones. */
function writableConfig(state, id) {
  const config = variableConfig(state.projectData, id);
  if (isComputed(config)) fail(`Cannot update computed variable: ${id}`);
  if (config?.readonly === true) fail(`Cannot update readonly variable: ${id}`);
  const scope = config?.scope;
  if (scope === undefined || scope === null || scope === '') fail(`Variable scope is required for variable: ${id}`);
  if (!VARIABLE_SCOPES.includes(scope)) fail(`Invalid variable scope: ${scope} for variable ${id}. Expected one of: ${VARIABLE_SCOPES.join(', ')}`);
  return config;
}

function checkOperation(config, id, operation) {
  const { op } = operation;
  const valid = OPERATIONS_BY_TYPE[config.type];
  if (!valid) fail(`Unknown variable type: ${config.type} for variable ${id}`);
  if (!ALL_OPERATIONS.has(op)) fail(`Unknown operation: ${op}`);
  if (!valid.includes(op)) fail(`Operation "${op}" is not valid for variable "${id}" of type "${config.type}". Valid operations: ${valid.join(', ')}`);
  const [accepts, expected] = SET_VALUES[config.type];
  if (op === 'set' && !accepts(operation.value)) fail(`Operation "set" requires value to be ${expected} for variable "${id}".`);
  if (config.type !== 'number') return;
  if (['multiply', 'divide'].includes(op) && !isNumber(operation.value)) fail(`Operation "${op}" requires value to be a number for variable "${id}".`);
  if (op !== 'divide') return;
  if (operation.value === 0) fail(`Operation "divide" requires value to be a non-zero number for variable "${id}".`);
  const { roundTo } = operation;
  if (roundTo !== undefined && !(Number.isInteger(roundTo) && roundTo >= 0 && roundTo <= MAX_ROUND_TO)) {
    fail(`Operation "divide" requires roundTo to be an integer between 0 and ${MAX_ROUND_TO}.`);
  }
}

function arithmetic(op, currentValue, operand, unsetCurrent, unsetOperand) {
  const left = currentValue === undefined ? unsetCurrent : currentValue;
  const right = operand === undefined ? unsetOperand : operand;
  if (!isNumber(left)) fail(`Operation "${op}" requires current value to be a number.`);
  if (!isNumber(right)) fail(`Operation "${op}" requires value to be a number.`);
  return [left, right];
}

function roundDecimals(value, places) {
  const scale = 10 ** places;
  return Math.round((value + Number.EPSILON) * scale) / scale;
}

function nextValue(operation, currentValue) {
  const { op, value } = operation;
  switch (op) {
    case 'set':
      return deepCopy(value);
    case 'toggle':
      return !currentValue;
    case 'increment': {
      const [left, right] = arithmetic(op, currentValue, value, 0, 1);
      return left + right;
    }
    case 'decrement': {
      const [left, right] = arithmetic(op, currentValue, value, 0, 1);
      return left - right;
    }
    case 'multiply': {
      const [left, right] = arithmetic(op, currentValue, value, 1, undefined);
      return left * right;
    }
    default: {
      const [left, right] = arithmetic(op, currentValue, value, 0, undefined);
      if (right === 0) fail(`Operation "${op}" requires value to be a non-zero number.`);
      return roundDecimals(left / right, operation.roundTo ?? 2);
    }
  }
}

/**
 * Applies operations in order. Returns the context operations that ran (for rollback) and the scoped updates
 * of device and account writes. With `contextOnly`, other scopes are left alone (rollback replay).
 */
export function applyVariableOperations(state, operations, { contextOnly = false } = {}) {
  const contextOperations = [];
  const updates = [];
  for (const operation of Array.isArray(operations) ? operations : []) {
    const id = operation?.variableId;
    const config = writableConfig(state, id);
    if (contextOnly && config.scope !== 'context') continue;
    checkOperation(config, id, operation);
    if (config.scope === 'context') {
      const context = activeContext(state);
      if (!context) continue;
      context.variables[id] = nextValue(operation, ownValue(context.variables, id));
      contextOperations.push(recordedOperation(operation));
    } else {
      const value = nextValue(operation, ownValue(state.global.variables, id));
      state.global.variables[id] = value;
      updates.push({ scope: config.scope, path: `variables.${id}`, op: 'set', value: deepCopy(value) });
    }
  }
  return { contextOperations, updates };
}

function recordedOperation({ variableId, op, value, roundTo }) {
  const recorded = { variableId, op };
  if (value !== undefined) recorded.value = deepCopy(value);
  if (roundTo !== undefined) recorded.roundTo = roundTo;
  return recorded;
}

/** Records the context writes for rollback, queues the scoped updates and a render. */
export function finishVariableWrites(env, { id, contextOperations, updates }) {
  const { state } = env;
  if (contextOperations.length > 0) recordAction(env, 'updateVariable', { id, operations: contextOperations });
  if (updates.length > 0) queueEffect(state, 'applyScopedDataUpdates', { updates });
  queueRender(state);
}

export function updateVariable(env, payload) {
  const id = payload?.id;
  if (id === undefined || id === null || id === '') fail('updateVariable requires an id field');
  if (typeof id !== 'string' || !/^[A-Za-z0-9]+$/.test(id)) fail(`updateVariable id must be alphanumeric, got: "${id}"`);
  if (activeContext(env.state)?.rollback?.isRestoring) return;
  const writes = applyVariableOperations(env.state, payload.operations);
  finishVariableWrites(env, { id, ...writes });
}
