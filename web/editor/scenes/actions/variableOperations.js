// Operations of the variable update editor, offered by the variable's type and checked before saving.
import { MESSAGES } from './payloads.js';

export const OPERATIONS_BY_TYPE = {
  number: [
    { op: 'set', label: 'Set to' }, { op: 'increment', label: 'Increment by' }, { op: 'decrement', label: 'Decrement by' },
    { op: 'multiply', label: 'Multiply by' }, { op: 'divide', label: 'Divide by' },
  ],
  boolean: [{ op: 'set', label: 'Set to' }, { op: 'toggle', label: 'Toggle' }],
  string: [{ op: 'set', label: 'Set to' }],
};

export const DEFAULT_ROUND_TO = 2;
const MAX_ROUND_TO = 12;
const OPTIONAL_VALUE = new Set(['increment', 'decrement']);
const blank = (value) => value === undefined || value === null || value === '';

/** A fresh operation for a variable: its type's first operation, an enumeration's first value. */
export function newOperation(variable) {
  const type = variable?.variableType ?? 'string';
  const operation = { variableId: variable?.id ?? '', op: 'set' };
  if (type === 'boolean') operation.value = true;
  if (type === 'string') operation.value = variable?.isEnum ? (variable.enumValues?.[0] ?? '') : '';
  return operation;
}

/** The operation as written, or null when it is invalid for its variable. */
export function checkedOperation(operation, variables) {
  const variable = variables[operation?.variableId];
  if (!variable) return null;
  const type = variable.variableType;
  if (!OPERATIONS_BY_TYPE[type]?.some((entry) => entry.op === operation.op)) return null;
  const { variableId, op } = operation;
  if (type === 'boolean') {
    if (op === 'toggle') return { variableId, op };
    return typeof operation.value === 'boolean' ? { variableId, op, value: operation.value } : null;
  }
  if (type === 'string') {
    const value = String(operation.value ?? '');
    if (variable.isEnum && !(variable.enumValues ?? []).includes(value)) return null;
    return { variableId, op, value };
  }
  if (blank(operation.value)) return OPTIONAL_VALUE.has(op) ? { variableId, op } : null;
  const value = Number(operation.value);
  if (!Number.isFinite(value)) return null;
  if (op !== 'divide') return { variableId, op, value };
  // The story refuses a zero divisor when it plays; refuse it here where it can still be fixed.
  if (value === 0) return null;
  const roundTo = blank(operation.roundTo) ? DEFAULT_ROUND_TO : Number(operation.roundTo);
  if (!Number.isInteger(roundTo) || roundTo < 0 || roundTo > MAX_ROUND_TO) return null;
  return { variableId, op, value, roundTo };
}

/** The `updateVariable` payload, or the refusal of the first invalid operation. */
export function updateVariablePayload({ id, operations = [] }, { variables = {} } = {}) {
  if (!operations.length) return { error: MESSAGES.noOperation };
  const written = [];
  for (const operation of operations) {
    const checked = checkedOperation(operation, variables);
    if (!checked) return { error: MESSAGES.operation };
    written.push(checked);
  }
  return { payload: { id, operations: written } };
}
