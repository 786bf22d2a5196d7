// Reusable payload rules. Each takes the path to print and an error class and throws the
// first rule that fails; messages name the offending path from the payload root.
import { PayloadValidationError } from './validationErrors.js';
import { hasOwn, isObject, isNonEmptyString, isFiniteNumber } from '../model/values.js';

export function ensure(condition, message, ErrorClass = PayloadValidationError, details = undefined) {
  if (!condition) throw new ErrorClass(message, details);
}

// The rules below run for every command of a batch of many thousands: their messages are built only
// when they fail.
export function requireObject(value, path, ErrorClass = PayloadValidationError) {
  if (!isObject(value)) throw new ErrorClass(`${path} must be an object`);
}

export function requireAllowedKeys(value, allowedKeys, path, ErrorClass = PayloadValidationError) {
  requireObject(value, path, ErrorClass);
  for (const key in value) {
    if (hasOwn(value, key) && !allowedKeys.includes(key)) throw new ErrorClass(`${path}.${key} is not allowed`);
  }
}

export function requireExactKeys(value, expectedKeys, path, ErrorClass = PayloadValidationError) {
  requireAllowedKeys(value, expectedKeys, path, ErrorClass);
  for (const key of expectedKeys) if (!hasOwn(value, key)) throw new ErrorClass(`${path}.${key} is required`);
}

function validateIdEntries(list, path, ErrorClass) {
  const seen = new Set();
  list.forEach((entry, i) => {
    ensure(isNonEmptyString(entry), `${path}[${i}] must be a non-empty string`, ErrorClass);
    ensure(!seen.has(entry), `${path}[${i}] must be unique`, ErrorClass);
    seen.add(entry);
  });
}

export function validateIdList(value, path, ErrorClass = PayloadValidationError) {
  ensure(Array.isArray(value) && value.length > 0, `${path} must be a non-empty array`, ErrorClass);
  validateIdEntries(value, path, ErrorClass);
}

export function validateOptionalIdList(value, path, ErrorClass = PayloadValidationError, allowEmpty = true) {
  if (value === undefined) return;
  const message = allowEmpty ? `${path} must be an array when provided` : `${path} must be a non-empty array when provided`;
  ensure(Array.isArray(value) && (allowEmpty || value.length > 0), message, ErrorClass);
  validateIdEntries(value, path, ErrorClass);
}

export function validatePoint(value, path, ErrorClass = PayloadValidationError) {
  if (value === undefined) return;
  requireAllowedKeys(value, ['x', 'y'], path, ErrorClass);
  ensure(hasOwn(value, 'x') || hasOwn(value, 'y'), `${path} must contain at least one of 'x' or 'y'`, ErrorClass);
  if (hasOwn(value, 'x')) ensure(isFiniteNumber(value.x), `${path}.x must be a finite number`, ErrorClass);
  if (hasOwn(value, 'y')) ensure(isFiniteNumber(value.y), `${path}.y must be a finite number`, ErrorClass);
}

export function validateOptionalParentId(payload) {
  const { parentId } = payload;
  if (parentId === undefined || parentId === null) return;
  ensure(isNonEmptyString(parentId), 'payload.parentId must be a non-empty string when provided');
}

export function requireIdField(payload, field) {
  if (!isNonEmptyString(payload[field])) throw new PayloadValidationError(`payload.${field} must be a non-empty string`);
}

export function requireUpdatableData(data) {
  ensure(Object.keys(data).length > 0, 'payload.data must include at least one updatable field');
}

const POSITIONS = ['first', 'last', 'before', 'after'];

export function validatePlacement(payload) {
  const { index, position, positionTargetId } = payload;
  const hasIndex = index !== undefined;
  const hasPosition = position !== undefined;
  const hasTarget = positionTargetId !== undefined;
  if (hasIndex) ensure(Number.isInteger(index) && index >= 0, 'payload.index must be an integer greater than or equal to 0');
  ensure(!(hasIndex && hasPosition), 'payload.index cannot be combined with payload.position');
  if (!hasPosition) {
    ensure(!hasTarget, 'payload.positionTargetId requires payload.position');
    return;
  }
  ensure(POSITIONS.includes(position), "payload.position must be 'first', 'last', 'before', or 'after'");
  if (position === 'before' || position === 'after') {
    ensure(isNonEmptyString(positionTargetId),
      "payload.positionTargetId must be a non-empty string when payload.position is 'before' or 'after'");
  } else {
    ensure(!hasTarget, "payload.positionTargetId is allowed only when payload.position is 'before' or 'after'");
  }
}
