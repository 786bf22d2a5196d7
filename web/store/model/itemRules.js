// Field rules of the items of every collection, as the whole-state check applies them.
import { validateAnimationPreview, validateAnimationSettings } from '../events/animationRules.js';
import { validateCollection } from './collectionRules.js';
import { validateElementCollection } from '../events/elementRules.js';
import { ensure, requireAllowedKeys, validateOptionalIdList, validatePoint } from '../events/payloadRules.js';
import { validateKeyBindings, validateParticleModules, validateSpriteGroups, validateSpritesheetAnimations } from '../events/resourceRules.js';
import { StateValidationError } from '../events/validationErrors.js';
import { hasOwn, isBoolean, isFiniteNumber, isHexColor, isNonEmptyString, isObject, isString } from './values.js';

const E = StateValidationError;

export function quoteChoices(choices) {
  const quoted = choices.map((choice) => `'${choice}'`);
  return choices.length === 2 ? quoted.join(' or ') : `${quoted.slice(0, -1).join(', ')}, or ${quoted.at(-1)}`;
}

const nonEmpty = (value, path) => ensure(isNonEmptyString(value), `${path} must be a non-empty string`, E);
const text = (value, path) => ensure(isString(value), `${path} must be a string`, E);
const finite = (value, path) => ensure(isFiniteNumber(value), `${path} must be a finite number`, E);
const positive = (value, path) => ensure(isFiniteNumber(value) && value > 0, `${path} must be a positive finite number`, E);
const boolean = (value, path) => ensure(isBoolean(value), `${path} must be a boolean`, E);
const object = (value, path) => ensure(isObject(value), `${path} must be an object`, E);
const hex = (value, path) => ensure(isHexColor(value), `${path} must be a #RRGGBB string`, E);
const oneOf = (choices) => (value, path) => ensure(choices.includes(value), `${path} must be ${quoteChoices(choices)}`, E);
const nonEmptyOrNull = (value, path) => ensure(value === null || isNonEmptyString(value), `${path} must be a non-empty string or null`, E);

function field(key, check, required = false) {
  return { key, check, required };
}
const req = (key, check) => field(key, check, true);

function imageRefSlots(slots) {
  return (value, path) => {
    requireAllowedKeys(value, slots, path, E);
    for (const slot of slots) {
      if (!hasOwn(value, slot)) continue;
      requireAllowedKeys(value[slot], ['imageId'], `${path}.${slot}`, E);
      if (hasOwn(value[slot], 'imageId')) nonEmpty(value[slot].imageId, `${path}.${slot}.imageId`);
    }
  };
}

const spriteGroups = (value, path) => {
  validateSpriteGroups(value, path, E);
  ensure(value.length > 0, `${path} must be a non-empty array`, E);
};

const variableTyped = {
  string: [isString, 'a string'],
  number: [isFiniteNumber, 'a finite number'],
  boolean: [isBoolean, 'a boolean'],
};

function validateVariableValues(item, path) {
  const [test, word] = variableTyped[item.variableType];
  for (const key of ['default', 'value']) ensure(test(item[key]), `${path}.${key} must be ${word}`, E);
  if (item.variableType !== 'string') {
    for (const key of ['isEnum', 'enumValues']) {
      ensure(!hasOwn(item, key), `${path}.${key} is only supported for string variables`, E);
    }
  }
  if (hasOwn(item, 'enumValues')) {
    ensure(Array.isArray(item.enumValues), `${path}.enumValues must be an array`, E);
    item.enumValues.forEach((entry, i) => text(entry, `${path}.enumValues[${i}]`));
  }
}

const SPRITE_RULE = {
  itemType: 'image',
  label: 'sprite item',
  tagIds: true,
  fields: [req('fileId', nonEmpty), field('thumbnailFileId', nonEmpty), field('width', finite), field('height', finite)],
};

const sprites = (value, path) => validateCollection(value, path, E, collectionOptions(SPRITE_RULE));

// The common line {id, actions}, recognised without building anything.
function isPlainLine(line) {
  for (const key in line) if (key !== 'id' && key !== 'actions') return false;
  return isObject(line.actions);
}

const sectionLines = (value, path) => validateCollection(value, path, E, {
  isPlainItem: isPlainLine,
  validateItem(line, linePath) {
    requireAllowedKeys(line, ['id', 'actions'], linePath, E);
    ensure(hasOwn(line, 'actions'), `${linePath}.actions is required`, E);
    object(line.actions, `${linePath}.actions`);
  },
  flat: true,
  childrenAllowed: () => false,
  childrenMessage: (entryPath) => `${entryPath}.children is not supported for lines`,
});

const sceneSections = (value, path) => validateCollection(value, path, E, {
  validateItem(section, sectionPath) {
    requireAllowedKeys(section, ['id', 'name', 'lines'], sectionPath, E);
    nonEmpty(section.name, `${sectionPath}.name`);
    if (hasOwn(section, 'lines')) sectionLines(section.lines, `${sectionPath}.lines`);
  },
  childrenAllowed: () => true,
  childrenMessage: () => '',
});

const elements = (value, path) => validateElementCollection(value, path, E);

// Per collection: the item type, the folder label, whether items carry tagIds, and the fields.
export const ITEM_RULES = {
  scenes: {
    itemType: 'scene',
    label: 'scene',
    folderLabel: 'a folder scene',
    folderFields: [field('position', (value, path) => validatePoint(value, path, E))],
    fields: [field('position', (value, path) => validatePoint(value, path, E)), field('sections', sceneSections)],
  },
  images: {
    itemType: 'image',
    label: 'image item',
    tagIds: true,
    fields: [req('fileId', nonEmpty), field('thumbnailFileId', nonEmpty), field('width', finite), field('height', finite)],
  },
  spritesheets: {
    itemType: 'spritesheet',
    label: 'spritesheet item',
    tagIds: true,
    fields: [
      req('fileId', nonEmpty), field('thumbnailFileId', nonEmpty), field('sheetWidth', finite), field('sheetHeight', finite),
      field('frameCount', finite), field('width', finite), field('height', finite), req('jsonData', object),
      req('animations', (value, path) => validateSpritesheetAnimations(value, path, E)),
    ],
  },
  sounds: {
    itemType: 'sound',
    label: 'sound item',
    tagIds: true,
    fields: [req('fileId', nonEmpty), field('waveformDataFileId', nonEmptyOrNull), field('duration', finite)],
  },
  videos: {
    itemType: 'video',
    label: 'video item',
    tagIds: true,
    fields: [
      req('fileId', nonEmpty), field('thumbnailFileId', nonEmpty), field('duration', finite), field('width', finite),
      field('height', finite),
    ],
  },
  animations: {
    itemType: 'animation',
    label: 'animation item',
    tagIds: true,
    fields: [
      field('thumbnailFileId', nonEmpty),
      field('preview', (value, path) => validateAnimationPreview(value, path, E)),
      req('animation', (value, path) => validateAnimationSettings(value, path, E)),
    ],
  },
  particles: {
    itemType: 'particle',
    label: 'particle item',
    tagIds: true,
    fields: [
      req('width', positive), req('height', positive), field('seed', finite),
      req('modules', (value, path) => validateParticleModules(value, path, E)), field('thumbnailFileId', nonEmpty),
    ],
  },
  characters: {
    itemType: 'character',
    label: 'character item',
    tagIds: true,
    fields: [req('sprites', sprites), field('spriteGroups', spriteGroups), field('shortcut', text), field('fileId', nonEmpty)],
  },
  fonts: {
    itemType: 'font',
    label: 'font item',
    tagIds: true,
    fields: [req('fileId', nonEmpty), req('fontFamily', nonEmpty)],
  },
  transforms: {
    itemType: 'transform',
    label: 'transform item',
    tagIds: true,
    fields: [
      ...['x', 'y', 'scaleX', 'scaleY', 'anchorX', 'anchorY', 'rotation'].map((key) => req(key, finite)),
      field('thumbnailFileId', nonEmpty), field('previewFileId', nonEmpty),
      field('preview', imageRefSlots(['background', 'target'])),
    ],
  },
  colors: {
    itemType: 'color',
    label: 'color item',
    tagIds: true,
    fields: [req('hex', hex)],
  },
  textStyles: {
    itemType: 'textStyle',
    label: 'text style item',
    tagIds: true,
    fields: [
      req('fontId', nonEmpty), req('colorId', nonEmpty), req('fontSize', finite), req('lineHeight', finite),
      req('fontWeight', nonEmpty), field('previewText', text), field('fontStyle', text), field('breakWords', boolean),
      field('align', oneOf(['left', 'center', 'right'])), field('wordWrap', boolean), field('wordWrapWidth', finite),
      field('strokeColorId', nonEmpty), field('strokeAlpha', finite), field('strokeWidth', finite),
    ],
  },
  variables: {
    itemType: 'variable',
    label: 'variable item',
    tagIds: true,
    fields: [
      req('variableType', oneOf(['string', 'number', 'boolean'])), req('scope', oneOf(['context', 'device', 'account'])),
      req('default', () => {}), req('value', () => {}), field('isEnum', boolean), field('enumValues', () => {}),
    ],
    validateItem: validateVariableValues,
  },
  layouts: {
    itemType: 'layout',
    label: 'layout item',
    tagIds: true,
    fields: [
      req('layoutType', oneOf(['general', 'save-load', 'confirmDialog', 'dialogue-adv', 'dialogue-nvl', 'choice', 'history'])),
      field('layoutSchemaVersion', (value, path) => ensure(value === 2, `${path} must be 2`, E)),
      field('isFragment', boolean), field('thumbnailFileId', nonEmpty), field('preview', object), req('elements', elements),
    ],
  },
  controls: {
    itemType: 'control',
    label: 'control item',
    tagIds: true,
    fields: [
      req('elements', elements),
      field('keyboard', (value, path) => validateKeyBindings(value, path, E)),
      field('keyup', (value, path) => validateKeyBindings(value, path, E)),
      field('thumbnailFileId', nonEmpty), field('preview', object),
    ],
  },
};

function validateFields(item, path, fields) {
  for (const { key, required } of fields) {
    if (required) ensure(hasOwn(item, key), `${path}.${key} is required`, E);
  }
  for (const { key, check } of fields) {
    if (hasOwn(item, key)) check(item[key], `${path}.${key}`);
  }
}

function validateFolder(item, path, rule) {
  const extra = rule.folderFields ?? [];
  requireAllowedKeys(item, ['id', 'type', 'name', 'description', ...extra.map(({ key }) => key)], path, E);
  validateNameAndDescription(item, path);
  validateFields(item, path, extra);
}

function validateNameAndDescription(item, path) {
  nonEmpty(item.name, `${path}.name`);
  if (hasOwn(item, 'description')) text(item.description, `${path}.description`);
}

export function validateItem(item, path, rule) {
  ensure(item.type === 'folder' || item.type === rule.itemType, `${path}.type must be ${quoteChoices(['folder', rule.itemType])}`, E);
  if (item.type === 'folder') {
    validateFolder(item, path, rule);
    return;
  }
  const common = rule.tagIds ? ['id', 'type', 'name', 'description', 'tagIds'] : ['id', 'type', 'name', 'description'];
  requireAllowedKeys(item, [...common, ...rule.fields.map(({ key }) => key)], path, E);
  validateNameAndDescription(item, path);
  if (rule.tagIds) validateOptionalIdList(item.tagIds, `${path}.tagIds`, E, false);
  validateFields(item, path, rule.fields);
  rule.validateItem?.(item, path);
}

export function collectionOptions(rule) {
  return {
    validateItem: (item, path) => validateItem(item, path, rule),
    childrenAllowed: (item) => item.type === 'folder',
    childrenMessage: (entryPath, id) => `${entryPath}.children requires '${id}' to be ${rule.folderLabel ?? `a folder ${rule.label}`}`,
  };
}

function validateFileItem(item, path) {
  if (hasOwn(item, 'type')) nonEmpty(item.type, `${path}.type`);
  if (item.type === 'folder') {
    requireAllowedKeys(item, ['id', 'type', 'name', 'description'], path, E);
    validateNameAndDescription(item, path);
    return;
  }
  requireAllowedKeys(item, ['id', 'type', 'mimeType', 'size', 'sha256'], path, E);
  validateFields(item, path, [req('mimeType', text), req('size', finite), req('sha256', text)]);
}

export const FILE_COLLECTION_OPTIONS = {
  validateItem: validateFileItem,
  childrenAllowed: (item) => item.type === 'folder',
  childrenMessage: (entryPath, id) => `${entryPath}.children requires '${id}' to be a folder file item`,
};

export function validateTagItem(item, path) {
  requireAllowedKeys(item, ['id', 'type', 'name', 'color'], path, E);
  ensure(item.type === 'tag', `${path}.type must be 'tag'`, E);
  nonEmpty(item.name, `${path}.name`);
  if (hasOwn(item, 'color')) hex(item.color, `${path}.color`);
}

export function tagNameKey(name) {
  return name.trim().toLowerCase();
}

export function validateTagCollection(collection, path) {
  validateCollection(collection, path, E, {
    validateItem: validateTagItem,
    flat: true,
    childrenAllowed: () => false,
    childrenMessage: (entryPath) => `${entryPath}.children is not supported for tags`,
  });
  const names = new Set();
  for (const key of Object.keys(collection.items)) {
    const name = tagNameKey(collection.items[key].name);
    ensure(!names.has(name), `${path}.items.${key}.name must be unique within its tag scope`, E);
    names.add(name);
  }
}

