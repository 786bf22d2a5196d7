// Declarative field rules for the `data` of resource payloads: each rule names a key, a
// test and the end of its message ("payload.data.{key} " + message).
import { ensure } from './payloadRules.js';
import { PayloadValidationError } from './validationErrors.js';
import { hasOwn, isBoolean, isFiniteNumber, isHexColor, isNonEmptyString, isObject, isString } from '../model/values.js';

export const tests = {
  nonEmpty: isNonEmptyString,
  text: isString,
  finite: isFiniteNumber,
  positive: (value) => isFiniteNumber(value) && value > 0,
  boolean: isBoolean,
  object: isObject,
  hex: isHexColor,
  oneOf: (choices) => (value) => choices.includes(value),
};

/** A rule checked when the key is present, or always when `required` (absence fails with the same message). */
export function rule(key, test, message, required = false) {
  return { key, required, check: (value, path) => ensure(test(value), `${path} ${message}`) };
}

/** A rule whose check is a nested validator taking (value, path, ErrorClass). */
export function nested(key, validate, required = false) {
  return { key, required, check: (value, path) => validate(value, path, PayloadValidationError) };
}

export function required(key, test, message) {
  return rule(key, test, message, true);
}

export function applyDataRules(data, rules, basePath = 'payload.data') {
  for (const { key, required: isRequired, check } of rules) {
    if (hasOwn(data, key) || isRequired) check(data[key], `${basePath}.${key}`);
  }
}

// Copies the listed keys that are present, in the listed order.
export function pickPresent(data, keys) {
  const result = {};
  for (const key of keys) if (hasOwn(data, key)) result[key] = data[key];
  return result;
}
