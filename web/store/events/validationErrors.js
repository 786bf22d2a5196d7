// Validation results and the four kinds of validation error.
import { deepCopy, isObject, isNonEmptyString } from '../model/values.js';

export const VALID = Object.freeze({ valid: true });

const ERROR_KINDS = Object.freeze({
  PayloadValidationError: { kind: 'payload', code: 'payload_validation_failed' },
  PreconditionValidationError: { kind: 'precondition', code: 'precondition_validation_failed' },
  StateValidationError: { kind: 'state', code: 'state_validation_failed' },
  InvariantValidationError: { kind: 'invariant', code: 'invariant_validation_failed' },
});

class ValidationError extends Error {
  constructor(name, message, details) {
    super(message);
    this.name = name;
    this.code = ERROR_KINDS[name].code;
    this.details = isObject(details) ? details : {};
  }
}

function errorClass(name) {
  return class extends ValidationError {
    constructor(message, details) {
      super(name, message, details);
    }
  };
}

export const PayloadValidationError = errorClass('PayloadValidationError');
export const PreconditionValidationError = errorClass('PreconditionValidationError');
export const StateValidationError = errorClass('StateValidationError');
export const InvariantValidationError = errorClass('InvariantValidationError');

export class CreatorModelAdapterError extends Error {
  constructor(message, code = 'validation_failed', details) {
    super(message);
    this.name = 'CreatorModelAdapterError';
    this.code = code;
    if (details !== undefined) this.details = details;
  }
}

// Rules may throw an Error of one of the four classes or any object carrying such a name.
export function isValidationException(error) {
  return error !== null && typeof error === 'object' && Object.prototype.hasOwnProperty.call(ERROR_KINDS, error.name)
    && typeof error.message === 'string';
}

export function invalid(kind, message, details) {
  const entry = Object.values(ERROR_KINDS).find((candidate) => candidate.kind === kind);
  const error = { kind, code: entry.code, message };
  if (isObject(details) && isNonEmptyString(details.path)) error.path = details.path;
  if (isObject(details) && Object.keys(details).length > 0) error.details = deepCopy(details);
  return { valid: false, error };
}

export function toValidationResult(error) {
  return invalid(ERROR_KINDS[error.name].kind, error.message, error.details);
}

/** A caught validation exception as a failed result; any other exception is thrown again. */
export function failureOf(error) {
  if (isValidationException(error)) return toValidationResult(error);
  throw error;
}

// Runs a check; validation exceptions become failed results, other exceptions propagate,
// and a check that returns nothing counts as success.
export function runCheck(check) {
  try {
    return check() ?? VALID;
  } catch (error) {
    return failureOf(error);
  }
}
