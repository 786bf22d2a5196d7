// Rules of an animation item's `animation` settings and `preview`, and the mask images a
// transition must find in the project.
import { ensure, requireAllowedKeys, requireExactKeys, requireObject } from './payloadRules.js';
import { getOwn, hasOwn, isBoolean, isFiniteNumber, isNonEmptyString, isObject, isString } from '../model/values.js';

const EASING_FAMILIES = ['Quad', 'Cubic', 'Quart', 'Quint', 'Sine', 'Expo', 'Circ', 'Back', 'Bounce', 'Elastic'];

export const EASINGS = Object.freeze([
  'linear',
  ...EASING_FAMILIES.flatMap((family) => [`easeIn${family}`, `easeOut${family}`, `easeInOut${family}`]),
]);

const UPDATE_TWEEN_PROPERTIES = ['alpha', 'x', 'y', 'scaleX', 'scaleY', 'rotation'];
const TRANSITION_TWEEN_PROPERTIES = ['translateX', 'translateY', 'alpha', 'scaleX', 'scaleY', 'rotation'];
const MASK_KEYS = [
  'kind', 'imageId', 'imageIds', 'texture', 'textures', 'items', 'combine', 'channel', 'softness', 'invert',
  'sample', 'progress', 'progressDuration', 'progressEasing',
];
const MASK_CHANNELS = ['red', 'green', 'blue', 'alpha'];
const MASK_COMBINE_MODES = ['max', 'min', 'multiply', 'add'];
const PREVIEW_SLOTS = { background: ['imageId'], target: ['imageId', 'transformId'], outgoing: ['imageId', 'transformId'], incoming: ['imageId', 'transformId'] };

function checkEasing(value, key, path, ErrorClass) {
  if (hasOwn(value, key)) {
    ensure(EASINGS.includes(value[key]), `${path}.${key} must be a supported Velmora Graphics easing`, ErrorClass);
  }
}

function checkDuration(value, path, ErrorClass) {
  ensure(hasOwn(value, 'duration'), `${path}.duration is required`, ErrorClass);
  ensure(isFiniteNumber(value.duration) && value.duration >= 1, `${path}.duration must be a finite number >= 1`, ErrorClass);
}

function validateKeyframes(keyframes, path, ErrorClass) {
  ensure(Array.isArray(keyframes), `${path} must be an array`, ErrorClass);
  keyframes.forEach((frame, i) => {
    const framePath = `${path}[${i}]`;
    requireAllowedKeys(frame, ['value', 'duration', 'easing', 'relative'], framePath, ErrorClass);
    ensure(hasOwn(frame, 'value'), `${framePath}.value is required`, ErrorClass);
    ensure(hasOwn(frame, 'duration'), `${framePath}.duration is required`, ErrorClass);
    ensure(isFiniteNumber(frame.value), `${framePath}.value must be a finite number`, ErrorClass);
    checkDuration(frame, framePath, ErrorClass);
    checkEasing(frame, 'easing', framePath, ErrorClass);
    if (hasOwn(frame, 'relative')) {
      ensure(isBoolean(frame.relative), `${framePath}.relative must be a boolean when provided`, ErrorClass);
    }
  });
}

// One tween property: {initialValue?, keyframes} or, where `allowAuto`, {auto}.
function validatePropertyConfig(config, path, ErrorClass, { allowAuto }) {
  requireObject(config, path, ErrorClass);
  requireAllowedKeys(config, allowAuto ? ['initialValue', 'keyframes', 'auto'] : ['initialValue', 'keyframes'], path, ErrorClass);
  const hasKeyframes = hasOwn(config, 'keyframes');
  const hasAuto = hasOwn(config, 'auto');
  if (allowAuto) {
    ensure(hasKeyframes || hasAuto, `${path}.keyframes or ${path}.auto is required`, ErrorClass);
    ensure(!(hasKeyframes && hasAuto), `${path}.keyframes and ${path}.auto cannot both be defined`, ErrorClass);
  } else {
    ensure(hasKeyframes, `${path}.keyframes is required`, ErrorClass);
  }
  if (hasOwn(config, 'initialValue')) {
    ensure(isFiniteNumber(config.initialValue), `${path}.initialValue must be a finite number`, ErrorClass);
    ensure(!hasAuto, `${path}.initialValue is not supported when ${path}.auto is defined`, ErrorClass);
  }
  if (hasAuto) {
    const autoPath = `${path}.auto`;
    requireAllowedKeys(config.auto, ['duration', 'easing'], autoPath, ErrorClass);
    checkDuration(config.auto, autoPath, ErrorClass);
    checkEasing(config.auto, 'easing', autoPath, ErrorClass);
  } else {
    validateKeyframes(config.keyframes, `${path}.keyframes`, ErrorClass);
  }
}

function validateTween(tween, path, ErrorClass, { properties, kind, allowAuto }) {
  requireObject(tween, path, ErrorClass);
  for (const property of Object.keys(tween)) {
    ensure(properties.includes(property), `${path}.${property} is not a supported ${kind} tween property`, ErrorClass);
    validatePropertyConfig(tween[property], `${path}.${property}`, ErrorClass, { allowAuto });
  }
}

function validateIdTexts(mask, key, path, ErrorClass) {
  if (!hasOwn(mask, key)) return;
  const list = mask[key];
  ensure(Array.isArray(list) && list.length > 0, `${path}.${key} must be a non-empty array when provided`, ErrorClass);
  list.forEach((entry, i) => ensure(isNonEmptyString(entry), `${path}.${key}[${i}] must be a non-empty string`, ErrorClass));
}

function checkNonEmptyWhenGiven(value, key, path, ErrorClass) {
  if (hasOwn(value, key)) {
    ensure(isNonEmptyString(value[key]), `${path}.${key} must be a non-empty string when provided`, ErrorClass);
  }
}

function checkChannelAndInvert(value, path, ErrorClass) {
  if (hasOwn(value, 'channel')) {
    ensure(MASK_CHANNELS.includes(value.channel), `${path}.channel must be a supported mask channel`, ErrorClass);
  }
  if (hasOwn(value, 'invert')) ensure(isBoolean(value.invert), `${path}.invert must be a boolean when provided`, ErrorClass);
}

function validateMaskItems(mask, path, ErrorClass) {
  if (!hasOwn(mask, 'items')) return;
  const { items } = mask;
  ensure(Array.isArray(items) && items.length > 0, `${path}.items must be a non-empty array when provided`, ErrorClass);
  items.forEach((item, i) => {
    const itemPath = `${path}.items[${i}]`;
    requireAllowedKeys(item, ['texture', 'imageId', 'channel', 'invert'], itemPath, ErrorClass);
    ensure(hasOwn(item, 'texture') || hasOwn(item, 'imageId'), `${itemPath} must define texture or imageId`, ErrorClass);
    checkNonEmptyWhenGiven(item, 'texture', itemPath, ErrorClass);
    checkNonEmptyWhenGiven(item, 'imageId', itemPath, ErrorClass);
    checkChannelAndInvert(item, itemPath, ErrorClass);
  });
}

function validateMaskProgress(mask, path, ErrorClass) {
  if (hasOwn(mask, 'progress')) {
    const progressPath = `${path}.progress`;
    validatePropertyConfig(mask.progress, progressPath, ErrorClass, { allowAuto: false });
    ensure(mask.progress.keyframes.length > 0, `${progressPath}.keyframes must contain at least one keyframe`, ErrorClass);
  }
  if (hasOwn(mask, 'progressDuration')) {
    ensure(isFiniteNumber(mask.progressDuration) && mask.progressDuration >= 1,
      `${path}.progressDuration must be a finite number greater than or equal to 1 when provided`, ErrorClass);
  }
  checkEasing(mask, 'progressEasing', path, ErrorClass);
}

function validateMask(mask, path, ErrorClass) {
  requireAllowedKeys(mask, MASK_KEYS, path, ErrorClass);
  ensure(isNonEmptyString(mask.kind), `${path}.kind must be a non-empty string`, ErrorClass);
  ensure(['single', 'sequence', 'composite'].includes(mask.kind), `${path}.kind must be 'single', 'sequence', or 'composite'`, ErrorClass);
  checkNonEmptyWhenGiven(mask, 'texture', path, ErrorClass);
  checkNonEmptyWhenGiven(mask, 'imageId', path, ErrorClass);
  validateIdTexts(mask, 'textures', path, ErrorClass);
  validateIdTexts(mask, 'imageIds', path, ErrorClass);
  validateMaskItems(mask, path, ErrorClass);
  checkChannelAndInvert(mask, path, ErrorClass);
  if (hasOwn(mask, 'combine')) {
    ensure(MASK_COMBINE_MODES.includes(mask.combine), `${path}.combine must be a supported mask combine mode`, ErrorClass);
  }
  if (hasOwn(mask, 'softness')) ensure(isFiniteNumber(mask.softness), `${path}.softness must be a finite number when provided`, ErrorClass);
  if (hasOwn(mask, 'sample')) ensure(isString(mask.sample), `${path}.sample must be a string when provided`, ErrorClass);
  validateMaskProgress(mask, path, ErrorClass);
  if (mask.kind === 'single') {
    ensure(hasOwn(mask, 'texture') || hasOwn(mask, 'imageId'),
      `${path}.texture or ${path}.imageId is required when ${path}.kind is 'single'`, ErrorClass);
  } else if (mask.kind === 'sequence') {
    ensure(hasOwn(mask, 'textures') || hasOwn(mask, 'imageIds'),
      `${path}.textures or ${path}.imageIds is required when ${path}.kind is 'sequence'`, ErrorClass);
  } else {
    ensure(hasOwn(mask, 'items'), `${path}.items is required when ${path}.kind is 'composite'`, ErrorClass);
  }
}

export function validateAnimationSettings(animation, path, ErrorClass) {
  requireAllowedKeys(animation, ['type', 'tween', 'prev', 'next', 'mask'], path, ErrorClass);
  ensure(isNonEmptyString(animation.type), `${path}.type must be a non-empty string`, ErrorClass);
  ensure(animation.type === 'update' || animation.type === 'transition', `${path}.type must be 'update' or 'transition'`, ErrorClass);
  if (animation.type === 'update') {
    ensure(!['prev', 'next', 'mask'].some((key) => hasOwn(animation, key)),
      `${path}.update animations cannot define prev, next, or mask`, ErrorClass);
    ensure(hasOwn(animation, 'tween'), `${path}.tween is required when ${path}.type is 'update'`, ErrorClass);
    validateTween(animation.tween, `${path}.tween`, ErrorClass, { properties: UPDATE_TWEEN_PROPERTIES, kind: 'update', allowAuto: true });
    return;
  }
  ensure(!hasOwn(animation, 'tween'), `${path}.transition animations cannot define tween`, ErrorClass);
  for (const side of ['prev', 'next']) {
    if (!hasOwn(animation, side)) continue;
    requireExactKeys(animation[side], ['tween'], `${path}.${side}`, ErrorClass);
    validateTween(animation[side].tween, `${path}.${side}.tween`, ErrorClass,
      { properties: TRANSITION_TWEEN_PROPERTIES, kind: 'transition', allowAuto: false });
  }
  if (hasOwn(animation, 'mask')) validateMask(animation.mask, `${path}.mask`, ErrorClass);
}

export function validateAnimationPreview(preview, path, ErrorClass) {
  ensure(isObject(preview), `${path} must be an object when provided`, ErrorClass);
  requireAllowedKeys(preview, Object.keys(PREVIEW_SLOTS), path, ErrorClass);
  for (const slot of Object.keys(preview)) {
    const slotPath = `${path}.${slot}`;
    requireAllowedKeys(preview[slot], PREVIEW_SLOTS[slot], slotPath, ErrorClass);
    checkNonEmptyWhenGiven(preview[slot], 'imageId', slotPath, ErrorClass);
    checkNonEmptyWhenGiven(preview[slot], 'transformId', slotPath, ErrorClass);
  }
}

function isNonFolderImage(state, id) {
  const image = isNonEmptyString(id) ? getOwn(state.images?.items, id) : undefined;
  return isObject(image) && image.type === 'image';
}

// The images a transition's mask names must exist; masks that only name textures are not checked.
export function validateAnimationMaskImages(state, animation, path, ErrorClass, details = {}) {
  if (!isObject(animation) || animation.type !== 'transition' || !isObject(animation.mask)) return;
  const { mask } = animation;
  const require = (imageId, field) => ensure(isNonFolderImage(state, imageId),
    `${path}.${field} must reference an existing non-folder image`, ErrorClass, { ...details, field, imageId });
  if (hasOwn(mask, 'imageId')) require(mask.imageId, 'mask.imageId');
  if (Array.isArray(mask.imageIds)) mask.imageIds.forEach((imageId, i) => require(imageId, `mask.imageIds[${i}]`));
  if (Array.isArray(mask.items)) {
    mask.items.forEach((item, i) => {
      if (hasOwn(item, 'imageId')) require(item.imageId, `mask.items[${i}].imageId`);
    });
  }
}
