// The element record of layouts and controls: its rules, its condition targets and the
// references it must resolve in the project.
import { validateCollection } from '../model/collectionRules.js';
import { ensure, requireAllowedKeys, requireObject } from './payloadRules.js';
import { getOwn, hasOwn, isBoolean, isFiniteNumber, isNonEmptyString, isObject, isString } from '../model/values.js';

export const LAYOUT_SCHEMA_VERSION = 2;

export const ELEMENT_TYPES = Object.freeze([
  'folder', 'container', 'rect', 'sprite', 'particle', 'spritesheet-animation', 'text', 'text-revealing', 'slider',
  'text-ref-character-name', 'text-revealing-ref-dialogue-content', 'text-ref-choice-item-content',
  'text-ref-save-load-slot-date', 'text-ref-dialogue-line-character-name', 'text-ref-dialogue-line-content',
  'text-ref-history-line-character-name', 'text-ref-history-line-content', 'sprite-ref-save-load-slot-image',
  'fragment-ref', 'container-ref-choice-item', 'container-ref-save-load-slot', 'container-ref-dialogue-line',
  'container-ref-history-line', 'container-ref-confirm-dialog-ok', 'container-ref-confirm-dialog-cancel',
]);

export const CONTAINER_ELEMENT_TYPES = Object.freeze([
  'folder', 'container', 'container-ref-choice-item', 'container-ref-save-load-slot', 'container-ref-dialogue-line',
  'container-ref-history-line', 'container-ref-confirm-dialog-ok', 'container-ref-confirm-dialog-cancel',
]);

const NUMBER_KEYS = [
  'x', 'y', 'width', 'height', 'anchorX', 'anchorY', 'scaleX', 'scaleY', 'rotation', 'displaySpeed',
  'gapX', 'gapY', 'min', 'max', 'step', 'paginationSize', 'opacity',
];
const TEXT_KEYS = [
  'text', 'resourceId', 'animationName', 'particleId', 'imageId', 'hoverImageId', 'clickImageId', 'hoverSoundId',
  'clickSoundId', 'textStyleId', 'hoverTextStyleId', 'clickTextStyleId', 'containerType', 'variableId',
  'fragmentLayoutId', 'paginationMode', 'paginationVariableId', 'revealEffect', 'thumbImageId', 'barImageId',
  'hoverThumbImageId', 'hoverBarImageId', '$when',
];
const INTERACTION_KEYS = ['hover', 'click', 'rightClick', 'scrollUp', 'scrollDown'];

export const ELEMENT_KEYS = Object.freeze([
  'type', 'name', 'x', 'y', 'width', 'height', 'aspectRatioLock', 'anchorX', 'anchorY', 'scaleX', 'scaleY',
  'rotation', 'opacity', 'fill', 'border', 'text', 'textStyle', 'displaySpeed', 'revealEffect', 'resourceId',
  'animationName', 'imageId', 'hoverImageId', 'clickImageId', 'hoverSoundId', 'clickSoundId', 'textStyleId',
  'hoverTextStyleId', 'clickTextStyleId', 'conditionalOverrides', 'direction', 'gapX', 'gapY', 'containerType',
  'scroll', 'hover', 'click', 'rightClick', 'scrollUp', 'scrollDown', 'anchorToBottom', 'thumbImageId',
  'barImageId', 'hoverThumbImageId', 'hoverBarImageId', 'min', 'max', 'step', 'initialValue', 'variableId',
  'particleId', 'fragmentLayoutId', 'paginationMode', 'paginationVariableId', 'paginationSize', '$when', 'change',
]);

const TYPE_REQUIRED_IDS = [
  ['spritesheet-animation', 'resourceId'],
  ['spritesheet-animation', 'animationName'],
  ['particle', 'particleId'],
];

const OVERRIDE_SET_ID_KEYS = [
  'textStyleId', 'hoverTextStyleId', 'clickTextStyleId', 'imageId', 'hoverImageId', 'clickImageId',
  'hoverSoundId', 'clickSoundId',
];
const OVERRIDE_SET_KEYS = [...OVERRIDE_SET_ID_KEYS, 'opacity', 'anchorX', 'anchorY', 'visible', 'textStyle'];

export const RUNTIME_CONDITION_SETTINGS = Object.freeze([
  'dialogueTextSpeed', 'autoForwardDelay', 'skipUnseenText', 'skipTransitionsAndAnimations', 'soundVolume',
  'musicVolume', 'muteAll', 'saveLoadPagination', 'menuPage', 'menuEntryPoint', 'autoMode', 'skipMode',
  'dialogueUIHidden', 'isLineCompleted',
]);

const IDENTIFIER = /^[A-Za-z_$][A-Za-z0-9_$]*$/;
const BRACKETED_VARIABLE = /^variables\[(.*)\]$/s;

function parseBracketedId(inner) {
  const text = inner.trim();
  try {
    const parsed = JSON.parse(text);
    if (isNonEmptyString(parsed)) return parsed;
  } catch {
    // not a JSON text literal: try the single-quoted form below
  }
  if (text.length > 2 && text.startsWith("'") && text.endsWith("'")) return text.slice(1, -1);
  return undefined;
}

// Reads a condition target; nothing for an unsupported one.
export function parseLayoutConditionTarget(target) {
  if (typeof target !== 'string') return undefined;
  if (target === 'item.savedAt') return { kind: 'item' };
  if (target === 'dialogue.characterId') return { kind: 'dialogue' };
  if (target.startsWith('runtime.')) {
    const name = target.slice('runtime.'.length);
    return IDENTIFIER.test(name) && RUNTIME_CONDITION_SETTINGS.includes(name) ? { kind: 'runtime', name } : undefined;
  }
  if (target.startsWith('variables.')) {
    const variableId = target.slice('variables.'.length);
    return IDENTIFIER.test(variableId) ? { kind: 'variable', variableId } : undefined;
  }
  const bracketed = BRACKETED_VARIABLE.exec(target);
  if (bracketed) {
    const variableId = parseBracketedId(bracketed[1]);
    return variableId === undefined ? undefined : { kind: 'variable', variableId };
  }
  return undefined;
}

function checkOptional(data, key, test, message, ErrorClass) {
  if (hasOwn(data, key)) ensure(test(data[key]), message, ErrorClass);
}

function isUnitInterval(value) {
  return isFiniteNumber(value) && value >= 0 && value <= 1;
}

function validateTextLayout(value, path, ErrorClass) {
  ensure(isObject(value), `${path} must be an object when provided`, ErrorClass);
  requireAllowedKeys(value, ['align', 'wordWrapWidth'], path, ErrorClass);
  checkOptional(value, 'align', (v) => ['left', 'center', 'right'].includes(v),
    `${path}.align must be 'left', 'center', or 'right' when provided`, ErrorClass);
  checkOptional(value, 'wordWrapWidth', isFiniteNumber, `${path}.wordWrapWidth must be a finite number when provided`, ErrorClass);
}

function validateBorder(value, path, ErrorClass) {
  ensure(isObject(value), `${path} must be an object when provided`, ErrorClass);
  requireAllowedKeys(value, ['color', 'alpha', 'width'], path, ErrorClass);
  checkOptional(value, 'color', isString, `${path}.color must be a string when provided`, ErrorClass);
  checkOptional(value, 'alpha', isUnitInterval, `${path}.alpha must be a finite number between 0 and 1 when provided`, ErrorClass);
  checkOptional(value, 'width', (v) => isFiniteNumber(v) && v >= 0,
    `${path}.width must be a finite number greater than or equal to 0 when provided`, ErrorClass);
}

function validateOverrideWhen(when, path, ErrorClass) {
  requireObject(when, path, ErrorClass);
  requireAllowedKeys(when, ['target', 'op', 'value'], path, ErrorClass);
  ensure(isNonEmptyString(when.target), `${path}.target must be a non-empty string`, ErrorClass);
  ensure(parseLayoutConditionTarget(when.target) !== undefined, `${path}.target must be a supported layout condition target`, ErrorClass);
  ensure(isString(when.value) || isBoolean(when.value) || isFiniteNumber(when.value),
    `${path}.value must be a string, boolean, or finite number`, ErrorClass);
  ensure(when.op === 'eq', `${path}.op must be "eq"`, ErrorClass);
}

function validateOverrideSet(set, path, ErrorClass) {
  requireObject(set, path, ErrorClass);
  requireAllowedKeys(set, OVERRIDE_SET_KEYS, path, ErrorClass);
  for (const key of OVERRIDE_SET_ID_KEYS) {
    checkOptional(set, key, isNonEmptyString, `${path}.${key} must be a non-empty string when provided`, ErrorClass);
  }
  checkOptional(set, 'opacity', isUnitInterval, `${path}.opacity must be a finite number between 0 and 1 when provided`, ErrorClass);
  for (const key of ['anchorX', 'anchorY']) {
    checkOptional(set, key, isFiniteNumber, `${path}.${key} must be a finite number when provided`, ErrorClass);
  }
  checkOptional(set, 'visible', isBoolean, `${path}.visible must be a boolean when provided`, ErrorClass);
  if (hasOwn(set, 'textStyle')) validateTextLayout(set.textStyle, `${path}.textStyle`, ErrorClass);
}

function validateConditionalOverrides(list, path, ErrorClass) {
  ensure(Array.isArray(list), `${path}.conditionalOverrides must be an array when provided`, ErrorClass);
  list.forEach((entry, i) => {
    const entryPath = `${path}.conditionalOverrides.${i}`;
    requireObject(entry, entryPath, ErrorClass);
    requireAllowedKeys(entry, ['when', 'set'], entryPath, ErrorClass);
    validateOverrideWhen(entry.when, `${entryPath}.when`, ErrorClass);
    validateOverrideSet(entry.set, `${entryPath}.set`, ErrorClass);
  });
}

function validateElementIdentity(data, path, ErrorClass, partial) {
  if (!partial || hasOwn(data, 'type')) {
    ensure(ELEMENT_TYPES.includes(data.type), `${path}.type must be a supported layout element type`, ErrorClass);
  }
  if (!partial || hasOwn(data, 'name')) {
    ensure(isNonEmptyString(data.name), `${path}.name must be a non-empty string`, ErrorClass);
  }
}

function validateElementScalars(data, path, ErrorClass) {
  for (const key of NUMBER_KEYS) {
    if (key === 'opacity') continue;
    checkOptional(data, key, isFiniteNumber, `${path}.${key} must be a finite number when provided`, ErrorClass);
  }
  checkOptional(data, 'opacity', isUnitInterval, `${path}.opacity must be a finite number between 0 and 1 when provided`, ErrorClass);
  checkOptional(data, 'aspectRatioLock', (v) => isFiniteNumber(v) && v > 0,
    `${path}.aspectRatioLock must be a finite number greater than 0 when provided`, ErrorClass);
  checkOptional(data, 'initialValue', (v) => isFiniteNumber(v) || isString(v),
    `${path}.initialValue must be a finite number or string when provided`, ErrorClass);
  for (const key of TEXT_KEYS) {
    checkOptional(data, key, isString, `${path}.${key} must be a string when provided`, ErrorClass);
  }
}

function validateTypeRequiredIds(data, path, ErrorClass, partial) {
  for (const [type, key] of TYPE_REQUIRED_IDS) {
    const applies = partial ? hasOwn(data, key) && (!hasOwn(data, 'type') || data.type === type) : data.type === type;
    if (applies) ensure(isNonEmptyString(data[key]), `${path}.${key} must be a non-empty string`, ErrorClass);
  }
}

function validateElementShapes(data, path, ErrorClass) {
  checkOptional(data, 'fill', isString, `${path}.fill must be a string when provided`, ErrorClass);
  if (hasOwn(data, 'border')) validateBorder(data.border, `${path}.border`, ErrorClass);
  if (hasOwn(data, 'textStyle')) validateTextLayout(data.textStyle, `${path}.textStyle`, ErrorClass);
  checkOptional(data, 'revealEffect', (v) => ['typewriter', 'softWipe', 'none'].includes(v),
    `${path}.revealEffect must be one of typewriter, softWipe, none when provided`, ErrorClass);
  checkOptional(data, 'direction', (v) => ['absolute', 'horizontal', 'vertical'].includes(v),
    `${path}.direction must be 'absolute', 'horizontal' or 'vertical' when provided`, ErrorClass);
  for (const key of ['scroll', 'anchorToBottom']) {
    checkOptional(data, key, isBoolean, `${path}.${key} must be a boolean when provided`, ErrorClass);
  }
  checkOptional(data, 'paginationMode', (v) => v === 'continuous' || v === 'paginated',
    `${path}.paginationMode must be 'continuous' or 'paginated' when provided`, ErrorClass);
  for (const key of INTERACTION_KEYS) {
    if (!hasOwn(data, key)) continue;
    ensure(isObject(data[key]), `${path}.${key} must be an object when provided`, ErrorClass);
    checkOptional(data[key], 'inheritToChildren', isBoolean,
      `${path}.${key}.inheritToChildren must be a boolean when provided`, ErrorClass);
  }
  checkOptional(data, 'change', isObject, `${path}.change must be an object when provided`, ErrorClass);
  if (hasOwn(data, 'conditionalOverrides')) validateConditionalOverrides(data.conditionalOverrides, path, ErrorClass);
}

// The element rules on a record without its id; `partial` checks type, name and the
// per-type ids only when present.
export function validateElementData(data, path, ErrorClass, { partial = false } = {}) {
  requireAllowedKeys(data, ELEMENT_KEYS, path, ErrorClass);
  validateElementIdentity(data, path, ErrorClass, partial);
  validateElementScalars(data, path, ErrorClass);
  validateTypeRequiredIds(data, path, ErrorClass, partial);
  validateElementShapes(data, path, ErrorClass);
}

export function isContainerElement(element) {
  return isObject(element) && CONTAINER_ELEMENT_TYPES.includes(element.type);
}

export function validateElementCollection(collection, path, ErrorClass) {
  validateCollection(collection, path, ErrorClass, {
    validateItem(item, itemPath) {
      requireAllowedKeys(item, ['id', ...ELEMENT_KEYS], itemPath, ErrorClass);
      const { id: _id, ...data } = item;
      validateElementData(data, itemPath, ErrorClass);
    },
    childrenAllowed: isContainerElement,
    childrenMessage: (entryPath, id) => `${entryPath}.children requires '${id}' to be a folder or container layout element`,
  });
}

function findNonFolderItem(state, collectionKey, id, itemType) {
  if (!isNonEmptyString(id)) return undefined;
  const item = getOwn(getOwn(state[collectionKey], 'items'), id);
  return isObject(item) && item.type === itemType ? item : undefined;
}

const IMAGE_FIELDS = ['imageId', 'hoverImageId', 'clickImageId'];
const SOUND_FIELDS = ['hoverSoundId', 'clickSoundId'];
const SLIDER_IMAGE_FIELDS = ['thumbImageId', 'hoverThumbImageId', 'barImageId', 'hoverBarImageId'];
const TEXT_STYLE_FIELDS = ['textStyleId', 'hoverTextStyleId', 'clickTextStyleId'];

const REFERENCE_KINDS = [
  [IMAGE_FIELDS, 'images', 'image', 'image'],
  [SOUND_FIELDS, 'sounds', 'sound', 'sound'],
  [SLIDER_IMAGE_FIELDS, 'images', 'image', 'image'],
  [TEXT_STYLE_FIELDS, 'textStyles', 'textStyle', 'text style'],
];

/**
 * Checks the references of one element against a project state, in a fixed order.
 * `label(field)` names the field at the start of a message ("layout element imageId" for
 * commands, the element's path for the whole-state check); `fail(message, field, targetId)`
 * raises the error.
 */
export function validateElementReferences(state, element, { label, fail }) {
  const check = (ok, field, message, targetId) => {
    if (!ok) fail(`${label(field)} ${message}`, field, targetId);
  };
  if (element.type === 'spritesheet-animation' || hasOwn(element, 'resourceId') || hasOwn(element, 'animationName')) {
    const sheet = findNonFolderItem(state, 'spritesheets', element.resourceId, 'spritesheet');
    check(sheet !== undefined, 'resourceId', 'must reference an existing non-folder spritesheet', element.resourceId);
    check(isNonEmptyString(element.animationName) && hasOwn(sheet?.animations, element.animationName),
      'animationName', 'must reference an existing spritesheet animation', element.animationName);
  }
  if (element.type === 'particle' || hasOwn(element, 'particleId')) {
    check(findNonFolderItem(state, 'particles', element.particleId, 'particle') !== undefined,
      'particleId', 'must reference an existing non-folder particle', element.particleId);
  }
  for (const [fields, collectionKey, itemType, word] of REFERENCE_KINDS) {
    for (const field of fields) {
      if (!hasOwn(element, field)) continue;
      check(findNonFolderItem(state, collectionKey, element[field], itemType) !== undefined,
        field, `must reference an existing non-folder ${word}`, element[field]);
    }
  }
  validateOverrideReferences(state, element, check);
  if (hasOwn(element, 'variableId')) {
    check(findNonFolderItem(state, 'variables', element.variableId, 'variable') !== undefined,
      'variableId', 'must reference an existing non-folder variable', element.variableId);
  }
  if (hasOwn(element, 'fragmentLayoutId')) {
    const layout = findNonFolderItem(state, 'layouts', element.fragmentLayoutId, 'layout');
    check(layout !== undefined && layout.isFragment === true,
      'fragmentLayoutId', 'must reference an existing fragment layout', element.fragmentLayoutId);
  }
}

const OVERRIDE_REFERENCE_KINDS = [
  [TEXT_STYLE_FIELDS, 'textStyles', 'textStyle', 'text style'],
  [SOUND_FIELDS, 'sounds', 'sound', 'sound'],
  [IMAGE_FIELDS, 'images', 'image', 'image'],
];

function conditionTargetResolves(state, target) {
  const parsed = parseLayoutConditionTarget(target);
  if (parsed === undefined) return false;
  return parsed.kind !== 'variable' || findNonFolderItem(state, 'variables', parsed.variableId, 'variable') !== undefined;
}

function validateOverrideReferences(state, element, check) {
  if (!Array.isArray(element.conditionalOverrides)) return;
  element.conditionalOverrides.forEach((override, i) => {
    const set = isObject(override?.set) ? override.set : {};
    for (const [fields, collectionKey, itemType, word] of OVERRIDE_REFERENCE_KINDS) {
      for (const key of fields) {
        if (!hasOwn(set, key)) continue;
        check(findNonFolderItem(state, collectionKey, set[key], itemType) !== undefined,
          `conditionalOverrides.${i}.set.${key}`, `must reference an existing non-folder ${word}`, set[key]);
      }
    }
    const target = override?.when?.target;
    check(conditionTargetResolves(state, target), `conditionalOverrides.${i}.when.target`,
      'must reference an existing variable or supported layout condition', target);
  });
}
