import { EASING_NAMES } from './easings.js';
import { isFiniteNumber, isObject } from '../values.js';

const TYPES = ['update', 'transition'];
const UPDATE_PROPERTIES = new Set(['alpha', 'x', 'y', 'scaleX', 'scaleY', 'rotation', 'blurX', 'blurY']);
const TRANSITION_PROPERTIES = new Set(['translateX', 'translateY', 'alpha', 'scaleX', 'scaleY', 'rotation']);
const CHANNELS = new Set(['red', 'green', 'blue', 'alpha']);
const COMBINES = new Set(['max', 'min', 'multiply', 'add', 'average']);
const DEFAULT_PROGRESS = { initialValue: 0, keyframes: [{ duration: 0, value: 1, easing: 'linear' }] };

function fail(message) {
  throw new Error(message);
}

/** Keyframes in their full form; an empty list is accepted (the property then does not animate). */
function parseKeyframes(keyframes, path) {
  if (!Array.isArray(keyframes)) fail(`${path}.keyframes must be a non-empty array.`);
  return keyframes.map((frame, i) => {
    const at = `${path}.keyframes[${i}]`;
    if (!isObject(frame) || !isFiniteNumber(frame.value)) fail(`${at}.value must be a finite number.`);
    if (!isFiniteNumber(frame.duration) || frame.duration < 0) fail(`${at}.duration must be a number of at least 0.`);
    const easing = frame.easing ?? 'linear';
    if (!EASING_NAMES.includes(easing)) fail(`${at}.easing must be one of: ${EASING_NAMES.join(', ')}.`);
    return { value: frame.value, duration: frame.duration, easing, relative: frame.relative === true };
  });
}

function parseInitialValue(definition, path) {
  if (definition.initialValue === undefined) return undefined;
  if (!isFiniteNumber(definition.initialValue)) fail(`${path}.initialValue must be a finite number.`);
  return definition.initialValue;
}

function parseUpdateTween(tween, path) {
  if (!isObject(tween)) fail(`${path} must be an object.`);
  const parsed = {};
  for (const [property, definition] of Object.entries(tween)) {
    const at = `${path}.${property}`;
    if (!UPDATE_PROPERTIES.has(property)) fail(`${path}.${property} is not a supported animation property.`);
    if (!isObject(definition)) fail(`${at} must define keyframes or auto.`);
    const hasKeyframes = definition.keyframes !== undefined;
    const hasAuto = definition.auto !== undefined;
    if (hasKeyframes && hasAuto) fail(`${at} cannot define both keyframes and auto.`);
    if (!hasKeyframes && !hasAuto) fail(`${at} must define keyframes or auto.`);
    if (hasAuto) {
      if (definition.initialValue !== undefined) fail(`${at}.initialValue is not valid with auto.`);
      const { duration, easing = 'linear' } = definition.auto ?? {};
      if (!isFiniteNumber(duration) || duration < 0) fail(`${at}.auto.duration must be a number of at least 0.`);
      if (!EASING_NAMES.includes(easing)) fail(`${at}.auto.easing must be one of: ${EASING_NAMES.join(', ')}.`);
      parsed[property] = { auto: { duration, easing } };
    } else {
      parsed[property] = { initialValue: parseInitialValue(definition, at), keyframes: parseKeyframes(definition.keyframes, at) };
    }
  }
  return parsed;
}

function parseSideTween(side, path) {
  if (!isObject(side) || !isObject(side.tween)) fail(`${path}.tween must be an object.`);
  const parsed = {};
  for (const [property, definition] of Object.entries(side.tween)) {
    const at = `${path}.tween.${property}`;
    if (!TRANSITION_PROPERTIES.has(property)) fail(`${path}.tween.${property} is not a supported animation property.`);
    if (!isObject(definition)) fail(`${at} must define keyframes.`);
    parsed[property] = { initialValue: parseInitialValue(definition, at), keyframes: parseKeyframes(definition.keyframes, at) };
  }
  return parsed;
}

function parseChannel(mask, path) {
  const channel = mask.channel ?? 'red';
  if (!CHANNELS.has(channel)) fail(`${path}.channel must be one of: red, green, blue, alpha.`);
  return channel;
}

function parseTexture(texture, path) {
  if (typeof texture !== 'string' || texture === '') fail(`${path} must be a non-empty texture key.`);
  return texture;
}

/**
 * Sequence frames: the authored `frames` list, or the runtime data's `textures` list spread evenly from 0 to 1.
 */
function parseFrames(mask, path) {
  if (mask.frames === undefined && Array.isArray(mask.textures)) {
    const textures = mask.textures.map((texture, i) => parseTexture(texture, `${path}.textures[${i}]`));
    if (textures.length === 1) textures.push(textures[0]);
    return textures.map((texture, i) => ({ texture, at: i / (textures.length - 1) }));
  }
  if (mask.texture !== undefined) fail(`${path}.texture is not valid for sequence masks. Use ${path}.frames[].texture instead.`);
  const framesPath = `${path}.frames`;
  if (!Array.isArray(mask.frames) || mask.frames.length < 2) fail(`${framesPath} must be an array with at least two frames.`);
  const frames = mask.frames.map((frame, i) => {
    if (!isObject(frame) || !isFiniteNumber(frame.at) || frame.at < 0 || frame.at > 1) fail(`${framesPath}[${i}].at must be a number from 0 to 1.`);
    return { texture: parseTexture(frame.texture, `${framesPath}[${i}].texture`), at: frame.at };
  });
  if (frames[0].at !== 0) fail(`${framesPath}[0].at must be 0.`);
  if (frames[frames.length - 1].at !== 1) fail(`${framesPath}[${frames.length - 1}].at must be 1.`);
  if (frames.some((frame, i) => i > 0 && frame.at <= frames[i - 1].at)) fail(`${framesPath} must be sorted by ascending unique at values.`);
  return frames;
}

function parseProgress(progress, path) {
  if (progress === undefined) return DEFAULT_PROGRESS;
  if (!isObject(progress)) fail(`${path}.progress must be an object.`);
  return { initialValue: parseInitialValue(progress, `${path}.progress`) ?? 0, keyframes: parseKeyframes(progress.keyframes, `${path}.progress`) };
}

function parseSoftness(mask, path) {
  const softness = mask.softness ?? 0.001;
  if (!isFiniteNumber(softness)) fail(`${path}.softness must be a number.`);
  return Math.max(0.0001, softness);
}

/**
 * A mask in one of three forms. Sequences also come as a `textures` list with sample "step" (held frames);
 * their softness is ignored, as feathering belongs in the frames. Composite masks combine their items.
 */
function parseMask(mask, path) {
  if (!isObject(mask)) fail(`${path} must be an object.`);
  const progress = parseProgress(mask.progress, path);
  const invert = mask.invert === true;
  if (mask.kind === 'single') {
    return { kind: 'single', texture: parseTexture(mask.texture, `${path}.texture`), channel: parseChannel(mask, path), invert, softness: parseSoftness(mask, path), progress };
  }
  if (mask.kind === 'sequence') {
    const sample = mask.sample ?? 'hold';
    if (!['hold', 'step', 'linear'].includes(sample)) fail(`${path}.sample must be "hold" or "linear".`);
    return { kind: 'sequence', frames: parseFrames(mask, path), channel: parseChannel(mask, path), invert, sample: sample === 'linear' ? 'linear' : 'hold', progress };
  }
  if (mask.kind === 'composite') {
    if (!Array.isArray(mask.items) || mask.items.length === 0) fail(`${path}.items must be a non-empty array.`);
    const combine = mask.combine ?? 'max';
    if (!COMBINES.has(combine)) fail(`${path}.combine must be one of: ${[...COMBINES].join(', ')}.`);
    const items = mask.items.map((item, i) => {
      const at = `${path}.items[${i}]`;
      if (!isObject(item)) fail(`${at} must be an object.`);
      return { texture: parseTexture(item.texture, `${at}.texture`), channel: parseChannel(item, at), invert: item.invert === true };
    });
    return { kind: 'composite', items, combine, softness: parseSoftness(mask, path), progress };
  }
  return fail(`${path}.kind must be one of: single, sequence, composite.`);
}

function parseAnimation(animation, path) {
  if (!isObject(animation)) fail(`${path} must be an object.`);
  if (typeof animation.id !== 'string' || animation.id === '') fail(`${path}.id must be a non-empty string.`);
  if (typeof animation.targetId !== 'string' || animation.targetId === '') fail(`${path}.targetId must be a non-empty string.`);
  if (!TYPES.includes(animation.type)) fail(`${path}.type must be one of: ${TYPES.join(', ')}.`);
  const continuity = animation.playback?.continuity ?? 'render';
  if (!['render', 'persistent'].includes(continuity)) fail(`${path}.playback.continuity must be "render" or "persistent".`);
  const base = { id: animation.id, targetId: animation.targetId, type: animation.type, continuity };
  if (animation.type === 'update') {
    for (const field of ['prev', 'next', 'mask', 'shader', 'replace']) {
      if (animation[field] !== undefined) fail(`${path}.${field} is only valid for transition animations.`);
    }
    if (animation.tween === undefined) fail(`${path}.tween must be an object.`);
    return { ...base, tween: parseUpdateTween(animation.tween, `${path}.tween`) };
  }
  if (animation.tween !== undefined) fail(`${path}.tween is not valid for transition animations.`);
  if (animation.prev === undefined && animation.next === undefined && animation.mask === undefined) {
    fail(`${path} must define prev, next or mask.`);
  }
  return {
    ...base,
    prev: animation.prev === undefined ? undefined : parseSideTween(animation.prev, `${path}.prev`),
    next: animation.next === undefined ? undefined : parseSideTween(animation.next, `${path}.next`),
    mask: animation.mask === undefined ? undefined : parseMask(animation.mask, `${path}.mask`),
  };
}

/** Validates the render state's animations and returns them in their parsed form. */
export function parseAnimations(animations) {
  const parsed = animations.map((animation, i) => parseAnimation(animation, `animations[${i}]`));
  const typesByTarget = new Map();
  for (const animation of parsed) {
    const types = typesByTarget.get(animation.targetId) ?? new Set();
    types.add(animation.type);
    if (types.size > 1) fail(`Animations targeting "${animation.targetId}" cannot mix update and transition types in the same state.`);
    typesByTarget.set(animation.targetId, types);
  }
  return parsed;
}
