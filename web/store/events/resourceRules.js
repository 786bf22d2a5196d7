// Shape rules of nested resource data shared by the payload checks and the whole-state check.
import { ensure, requireAllowedKeys, requireObject, validateIdList } from './payloadRules.js';
import { hasOwn, isBoolean, isFiniteNumber, isNonEmptyString, isObject } from '../model/values.js';

export const KEY_BINDING_NAMES = Object.freeze(['enter', 'space', 'esc', 'ctrl', 'left', 'right', 'up', 'down']);

export function validateSpritesheetAnimations(animations, path, ErrorClass) {
  requireObject(animations, path, ErrorClass);
  for (const name of Object.keys(animations)) {
    ensure(name.trim() !== '', `${path}.${name} must use a non-empty animation name`, ErrorClass);
    const entryPath = `${path}.${name}`;
    const entry = animations[name];
    requireAllowedKeys(entry, ['frames', 'animationSpeed', 'fps', 'loop'], entryPath, ErrorClass);
    ensure(Array.isArray(entry.frames), `${entryPath}.frames must be an array`, ErrorClass);
    entry.frames.forEach((frame, i) => ensure(Number.isInteger(frame) && frame >= 0,
      `${entryPath}.frames.${i} must be an integer greater than or equal to 0`, ErrorClass));
    if (hasOwn(entry, 'animationSpeed')) {
      ensure(isFiniteNumber(entry.animationSpeed), `${entryPath}.animationSpeed must be a finite number when provided`, ErrorClass);
    }
    if (hasOwn(entry, 'fps')) {
      ensure(isFiniteNumber(entry.fps) && entry.fps > 0, `${entryPath}.fps must be a positive finite number when provided`, ErrorClass);
    }
    if (hasOwn(entry, 'loop')) ensure(isBoolean(entry.loop), `${entryPath}.loop must be a boolean when provided`, ErrorClass);
  }
}

export function validateParticleModules(modules, path, ErrorClass) {
  requireObject(modules, path, ErrorClass);
  requireAllowedKeys(modules, ['emission', 'appearance', 'movement', 'bounds'], path, ErrorClass);
  ensure(isObject(modules.emission), `${path}.emission must be an object`, ErrorClass);
  ensure(isObject(modules.appearance), `${path}.appearance must be an object`, ErrorClass);
  for (const key of ['movement', 'bounds']) {
    if (hasOwn(modules, key)) ensure(isObject(modules[key]), `${path}.${key} must be an object when provided`, ErrorClass);
  }
}

export function validateKeyBindings(bindings, path, ErrorClass) {
  if (bindings === undefined) return;
  ensure(isObject(bindings), `${path} must be an object when provided`, ErrorClass);
  for (const key of Object.keys(bindings)) {
    ensure(key.trim() !== '', `${path} keys must be non-empty strings`, ErrorClass);
    ensure(KEY_BINDING_NAMES.includes(key),
      `${path}.${key} must be one of: 'enter', 'space', 'esc', 'ctrl', 'left', 'right', 'up', 'down'`, ErrorClass);
    ensure(isObject(bindings[key]), `${path}.${key} must be an object`, ErrorClass);
  }
}

// Sprite groups of a character; payloads require every group's id, stored states only check it when present.
export function validateSpriteGroups(groups, path, ErrorClass, { requireId = false } = {}) {
  ensure(Array.isArray(groups), `${path} must be an array when provided`, ErrorClass);
  const ids = new Set();
  groups.forEach((group, i) => {
    const groupPath = `${path}[${i}]`;
    ensure(isObject(group), `${groupPath} must be an object`, ErrorClass);
    requireAllowedKeys(group, ['id', 'name', 'tags'], groupPath, ErrorClass);
    if (requireId || hasOwn(group, 'id')) {
      ensure(isNonEmptyString(group.id), `${groupPath}.id must be a non-empty string`, ErrorClass);
      ensure(!ids.has(group.id), `${groupPath}.id must be unique within spriteGroups`, ErrorClass);
      ids.add(group.id);
    }
    ensure(isNonEmptyString(group.name), `${groupPath}.name must be a non-empty string`, ErrorClass);
    validateIdList(group.tags, `${groupPath}.tags`, ErrorClass);
  });
}
