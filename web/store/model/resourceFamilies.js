// The fifteen resource families: their data rules, state checks and stored items.
import { validateAnimationMaskImages, validateAnimationPreview, validateAnimationSettings } from '../events/animationRules.js';
import { nested, pickPresent, required, rule, tests } from '../events/dataRules.js';
import { validateElementCollection } from '../events/elementRules.js';
import { fileDeleteChecks, validateFileCreateData, validateFileId } from './fileRules.js';
import { ensure, requireAllowedKeys } from '../events/payloadRules.js';
import { validateKeyBindings, validateParticleModules, validateSpriteGroups, validateSpritesheetAnimations } from '../events/resourceRules.js';
import { getItem, isNonFolderItemOf, validateFileReferences, validateTagReferences } from './stateReferences.js';
import { spriteScopeKeyFor } from '../events/tagScopes.js';
import { validateSpriteCollection, validateSpriteFiles } from '../events/spriteRules.js';
import { PreconditionValidationError } from '../events/validationErrors.js';
import { getOwn, hasOwn, isObject } from './values.js';
import { mergeItem } from '../events/resourceCommands.js';

const P = PreconditionValidationError;
const { nonEmpty, text, finite, positive, boolean, object, hex, oneOf } = tests;

const MUST_TEXT = 'must be a non-empty string';
const MUST_TEXT_OPT = 'must be a non-empty string when provided';
const MUST_NUMBER = 'must be a finite number';
const MUST_NUMBER_OPT = 'must be a finite number when provided';

const LAYOUT_TYPES = ['general', 'save-load', 'confirmDialog', 'dialogue-adv', 'dialogue-nvl', 'choice', 'history'];
const LAYOUT_TYPE_MESSAGE = "must be 'general', 'save-load', 'confirmDialog', 'dialogue-adv', 'dialogue-nvl', 'choice', or 'history'";

function base(id, data) {
  return { id, ...pickPresent(data, ['type', 'name', 'description']) };
}

// Stores the listed keys of the data after the base keys; a tagIds list only when non-empty.
function storeKeys(keys) {
  return (id, data) => {
    const item = { ...base(id, data), ...(data.type === 'folder' ? {} : pickPresent(data, keys)) };
    if (Array.isArray(item.tagIds) && item.tagIds.length === 0) delete item.tagIds;
    return item;
  };
}

// The item is the id followed by the data itself (tagIds only when non-empty).
function idThenData(id, data) {
  const item = { id, ...data };
  if (!(Array.isArray(item.tagIds) && item.tagIds.length > 0)) delete item.tagIds;
  return item;
}

const files = (fields, nullable = []) => (state, data, details) => validateFileReferences(state, data, fields, nullable, details);
const tags = (scopeKey) => (state, data, details) => validateTagReferences(state, data.tagIds, scopeKey, 'payload.data.tagIds', details);

const fileFamily = {
  family: 'file', collection: 'files', idField: 'fileId', listField: 'fileIds', label: 'file item', deleteDetailKey: 'itemId',
  validateId: validateFileId,
  validateCreateData: validateFileCreateData,
  buildItem: (id, data) => (data.type === 'folder'
    ? { id, type: 'folder', name: data.name }
    : { id, mimeType: data.mimeType, size: data.size, sha256: data.sha256 }),
  deleteChecks: fileDeleteChecks,
};

const image = {
  family: 'image', collection: 'images', idField: 'imageId', label: 'image item', twoStepParent: true, deleteDetailKey: 'imageId',
  createKeys: ['thumbnailFileId', 'fileId', 'width', 'height'],
  createRules: [required('fileId', nonEmpty, MUST_TEXT), rule('thumbnailFileId', nonEmpty, MUST_TEXT_OPT), rule('width', finite, MUST_NUMBER), rule('height', finite, MUST_NUMBER)],
  updateKeys: ['thumbnailFileId', 'fileId', 'width', 'height'],
  updateRules: [rule('fileId', nonEmpty, MUST_TEXT_OPT), rule('thumbnailFileId', nonEmpty, MUST_TEXT_OPT), rule('width', finite, MUST_NUMBER_OPT), rule('height', finite, MUST_NUMBER_OPT)],
  references: [files(['fileId', 'thumbnailFileId']), tags('images')],
  folderUpdateMessage: 'folder image items cannot update file fields',
  buildItem: storeKeys(['fileId', 'thumbnailFileId', 'width', 'height', 'tagIds']),
};

const sound = {
  family: 'sound', collection: 'sounds', idField: 'soundId', label: 'sound item', twoStepParent: true, deleteDetailKey: 'soundId',
  createKeys: ['fileId', 'waveformDataFileId', 'duration'],
  createRules: [
    required('fileId', nonEmpty, MUST_TEXT),
    rule('waveformDataFileId', (value) => value === null || nonEmpty(value), 'must be a non-empty string or null when provided'),
    rule('duration', finite, MUST_NUMBER),
  ],
  updateKeys: ['fileId', 'waveformDataFileId', 'duration'],
  updateRules: [
    rule('fileId', nonEmpty, MUST_TEXT_OPT),
    rule('waveformDataFileId', (value) => value === null || nonEmpty(value), 'must be a non-empty string or null when provided'),
    rule('duration', finite, MUST_NUMBER_OPT),
  ],
  references: [files(['fileId', 'waveformDataFileId'], ['waveformDataFileId']), tags('sounds')],
  folderUpdateMessage: 'folder sound items cannot update file fields',
  buildItem: storeKeys(['fileId', 'waveformDataFileId', 'duration', 'tagIds']),
};

const video = {
  family: 'video', collection: 'videos', idField: 'videoId', label: 'video item', twoStepParent: true, deleteDetailKey: 'videoId',
  createKeys: ['fileId', 'thumbnailFileId', 'duration', 'width', 'height'],
  createRules: [
    // A video whose first frames the web view could not decode has no thumbnail, and is still a video.
    required('fileId', nonEmpty, MUST_TEXT), rule('thumbnailFileId', nonEmpty, MUST_TEXT_OPT),
    ...['duration', 'width', 'height'].map((key) => rule(key, finite, MUST_NUMBER)),
  ],
  updateKeys: ['fileId', 'thumbnailFileId', 'duration', 'width', 'height'],
  updateRules: [
    rule('fileId', nonEmpty, MUST_TEXT_OPT), rule('thumbnailFileId', nonEmpty, MUST_TEXT_OPT),
    ...['duration', 'width', 'height'].map((key) => rule(key, finite, MUST_NUMBER_OPT)),
  ],
  references: [files(['fileId', 'thumbnailFileId']), tags('videos')],
  folderUpdateMessage: 'folder video items cannot update file fields',
  buildItem: storeKeys(['fileId', 'thumbnailFileId', 'duration', 'width', 'height', 'tagIds']),
};

const animationRules = (animationRequired) => [
  rule('thumbnailFileId', nonEmpty, MUST_TEXT_OPT),
  nested('preview', validateAnimationPreview),
  nested('animation', validateAnimationSettings, animationRequired),
];

const animation = {
  family: 'animation', collection: 'animations', idField: 'animationId', label: 'animation item', twoStepParent: true,
  deleteDetailKey: 'animationId',
  createKeys: ['thumbnailFileId', 'preview', 'animation'],
  createRules: animationRules(true),
  updateKeys: ['thumbnailFileId', 'preview', 'animation'],
  updateRules: animationRules(false),
  references: [
    (state, data, details) => validateAnimationMaskImages(state, data.animation, 'payload.data.animation', P, details),
    files(['thumbnailFileId']), tags('animations'),
  ],
  folderUpdateMessage: 'folder animation items cannot update animation fields',
  buildItem: storeKeys(['tagIds', 'thumbnailFileId', 'preview', 'animation']),
};

const font = {
  family: 'font', collection: 'fonts', idField: 'fontId', label: 'font item', twoStepParent: true, deleteDetailKey: 'fontId',
  createKeys: ['fileId', 'fontFamily'],
  createRules: [required('fileId', nonEmpty, MUST_TEXT), required('fontFamily', nonEmpty, MUST_TEXT)],
  updateKeys: ['fileId', 'fontFamily'],
  updateRules: [rule('fileId', nonEmpty, MUST_TEXT_OPT), rule('fontFamily', nonEmpty, MUST_TEXT_OPT)],
  references: [tags('fonts'), files(['fileId'])],
  folderUpdateMessage: 'folder font items cannot update font fields',
  buildItem: storeKeys(['tagIds', 'fileId', 'fontFamily']),
};

const color = {
  family: 'color', collection: 'colors', idField: 'colorId', label: 'color item', twoStepParent: true, deleteDetailKey: 'colorId',
  createKeys: ['hex'],
  createRules: [required('hex', hex, 'must be a #RRGGBB string')],
  updateKeys: ['hex'],
  updateRules: [rule('hex', hex, 'must be a #RRGGBB string when provided')],
  references: [tags('colors')],
  folderUpdateMessage: 'folder color items cannot update color fields',
  buildItem: storeKeys(['hex', 'tagIds']),
};

const SHEET_NUMBERS = ['sheetWidth', 'sheetHeight', 'frameCount', 'width', 'height'];
const SHEET_KEYS = ['thumbnailFileId', 'fileId', ...SHEET_NUMBERS, 'jsonData', 'animations'];

const spritesheet = {
  family: 'spritesheet', collection: 'spritesheets', idField: 'spritesheetId', label: 'spritesheet item', deleteDetailKey: 'itemId',
  createKeys: SHEET_KEYS,
  createRules: [
    required('fileId', nonEmpty, MUST_TEXT), rule('thumbnailFileId', nonEmpty, MUST_TEXT_OPT),
    ...SHEET_NUMBERS.map((key) => rule(key, finite, MUST_NUMBER)),
    required('jsonData', object, 'must be an object'), nested('animations', validateSpritesheetAnimations, true),
  ],
  updateKeys: SHEET_KEYS,
  updateRules: [
    rule('fileId', nonEmpty, MUST_TEXT_OPT), rule('thumbnailFileId', nonEmpty, MUST_TEXT_OPT),
    ...SHEET_NUMBERS.map((key) => rule(key, finite, MUST_NUMBER_OPT)),
    rule('jsonData', object, 'must be an object when provided'), nested('animations', validateSpritesheetAnimations),
  ],
  references: [files(['fileId', 'thumbnailFileId']), tags('spritesheets')],
  folderUpdateMessage: 'folder spritesheet items cannot update spritesheet fields',
  buildItem: storeKeys(['fileId', 'thumbnailFileId', ...SHEET_NUMBERS, 'tagIds', 'jsonData', 'animations']),
};

const seedRule = rule('seed', (value) => value === null || finite(value), 'must be a finite number when provided');

const particle = {
  family: 'particle', collection: 'particles', idField: 'particleId', label: 'particle item', deleteDetailKey: 'itemId',
  createKeys: ['width', 'height', 'seed', 'modules', 'thumbnailFileId'],
  createRules: [
    required('width', positive, 'must be a positive finite number'), required('height', positive, 'must be a positive finite number'),
    seedRule, nested('modules', validateParticleModules, true), rule('thumbnailFileId', nonEmpty, MUST_TEXT_OPT),
  ],
  updateKeys: ['width', 'height', 'seed', 'modules', 'thumbnailFileId'],
  updateRules: [
    rule('width', positive, 'must be a positive finite number when provided'), rule('height', positive, 'must be a positive finite number when provided'),
    seedRule, nested('modules', validateParticleModules), rule('thumbnailFileId', nonEmpty, MUST_TEXT_OPT),
  ],
  references: [files(['thumbnailFileId']), tags('particles')],
  folderUpdateMessage: 'folder particle items cannot update particle fields',
  buildItem(id, data) {
    const item = storeKeys(['width', 'height', 'modules', 'tagIds', 'seed', 'thumbnailFileId'])(id, data);
    if (item.seed === null) delete item.seed;
    return item;
  },
  mergeUpdate(current, data) {
    const item = mergeItem(current, data);
    if (item.seed === null) delete item.seed;
    return item;
  },
};

const TRANSFORM_NUMBERS = ['x', 'y', 'scaleX', 'scaleY', 'anchorX', 'anchorY', 'rotation'];
const TRANSFORM_KEYS = [...TRANSFORM_NUMBERS, 'thumbnailFileId', 'previewFileId', 'preview'];

function validateTransformPreview(preview, path, ErrorClass) {
  ensure(isObject(preview), `${path} must be an object when provided`, ErrorClass);
  requireAllowedKeys(preview, ['background', 'target'], path, ErrorClass);
  for (const slot of Object.keys(preview)) {
    const slotPath = `${path}.${slot}`;
    requireAllowedKeys(preview[slot], ['imageId'], slotPath, ErrorClass);
    if (hasOwn(preview[slot], 'imageId')) {
      ensure(nonEmpty(preview[slot].imageId), `${slotPath}.imageId must be a non-empty string when provided`, ErrorClass);
    }
  }
}

function transformPreviewImages(state, data, details) {
  if (!isObject(data.preview)) return;
  for (const slot of Object.keys(data.preview)) {
    const { imageId } = data.preview[slot];
    if (imageId === undefined) continue;
    ensure(isNonFolderItemOf(state.images, imageId, 'image'), `payload.data.preview.${slot}.imageId must reference an existing non-folder image`, P,
      { ...details, slot, imageId });
  }
}

const transform = {
  family: 'transform', collection: 'transforms', idField: 'transformId', label: 'transform item', deleteDetailKey: 'itemId',
  createKeys: TRANSFORM_KEYS,
  createRules: [
    ...TRANSFORM_NUMBERS.map((key) => required(key, finite, MUST_NUMBER)),
    rule('thumbnailFileId', nonEmpty, MUST_TEXT_OPT), rule('previewFileId', nonEmpty, MUST_TEXT_OPT),
    nested('preview', validateTransformPreview),
  ],
  updateKeys: TRANSFORM_KEYS,
  updateRules: [
    ...TRANSFORM_NUMBERS.map((key) => rule(key, finite, MUST_NUMBER_OPT)),
    rule('thumbnailFileId', nonEmpty, MUST_TEXT_OPT), rule('previewFileId', nonEmpty, MUST_TEXT_OPT),
    nested('preview', validateTransformPreview),
  ],
  references: [files(['thumbnailFileId', 'previewFileId']), transformPreviewImages, tags('transforms')],
  folderUpdateMessage: 'folder transform items cannot update transform fields',
  buildItem: storeKeys([...TRANSFORM_NUMBERS, 'tagIds', 'thumbnailFileId', 'previewFileId', 'preview']),
};

const VARIABLE_TYPES = {
  string: [text, 'must be a string'],
  number: [finite, 'must be a finite number'],
  boolean: [boolean, 'must be a boolean'],
};

function validateVariableValue(data, key, variableType, ErrorClass) {
  const [test, message] = VARIABLE_TYPES[variableType];
  ensure(test(data[key]), `payload.data.${key} ${message}`, ErrorClass);
}

function validateEnumFields(data) {
  if (hasOwn(data, 'isEnum')) ensure(boolean(data.isEnum), 'payload.data.isEnum must be a boolean when provided');
  if (hasOwn(data, 'enumValues')) {
    ensure(Array.isArray(data.enumValues), 'payload.data.enumValues must be an array when provided');
    data.enumValues.forEach((entry, i) => ensure(text(entry), `payload.data.enumValues[${i}] must be a string`));
  }
}

function validateVariableCreateData(data) {
  ensure(oneOf(['string', 'number', 'boolean'])(data.variableType), "payload.data.variableType must be 'string', 'number', or 'boolean'");
  validateEnumFields(data);
  if (data.variableType !== 'string') {
    ensure(!hasOwn(data, 'isEnum') && !hasOwn(data, 'enumValues'),
      'payload.data.isEnum and payload.data.enumValues are only supported for string variables');
  }
  ensure(oneOf(['context', 'device', 'account'])(data.scope), "payload.data.scope must be 'context', 'device', or 'account'");
  validateVariableValue(data, 'default', data.variableType);
  validateVariableValue(data, 'value', data.variableType);
}

function validateVariableUpdateData(data) {
  if (hasOwn(data, 'scope')) {
    ensure(oneOf(['context', 'device', 'account'])(data.scope), "payload.data.scope must be 'context', 'device', or 'account' when provided");
  }
  validateEnumFields(data);
}

// Texts trimmed, empty and repeated entries dropped, first occurrence kept.
function cleanEnumValues(values) {
  const cleaned = (Array.isArray(values) ? values : []).map((value) => String(value).trim()).filter((value) => value !== '');
  return [...new Set(cleaned)];
}

function applyEnumRule(item, data) {
  const becomesEnum = item.variableType === 'string' && data.isEnum !== false
    && (data.isEnum === true || hasOwn(data, 'enumValues') || (!hasOwn(data, 'isEnum') && item.isEnum === true));
  if (becomesEnum) {
    item.isEnum = true;
    item.enumValues = cleanEnumValues(hasOwn(data, 'enumValues') ? data.enumValues : item.enumValues);
  } else {
    delete item.isEnum;
    delete item.enumValues;
  }
  return item;
}

function variableUpdateChecks(state, data, item) {
  if (hasOwn(data, 'isEnum') || hasOwn(data, 'enumValues')) {
    ensure(item.variableType === 'string', 'variable enum fields can only update string variables', P, { variableId: item.id });
  }
  for (const key of ['default', 'value']) {
    if (hasOwn(data, key)) validateVariableValue(data, key, item.variableType, P);
  }
}

const variable = {
  family: 'variable', collection: 'variables', idField: 'variableId', label: 'variable item', deleteDetailKey: 'itemId',
  nonEmptyTagIds: true,
  createKeys: ['variableType', 'scope', 'default', 'value', 'isEnum', 'enumValues'],
  createRules: [],
  updateKeys: ['scope', 'default', 'value', 'isEnum', 'enumValues'],
  updateRules: [],
  references: [tags('variables')],
  updateChecks: variableUpdateChecks,
  folderUpdateMessage: 'folder variable items cannot update variable fields',
  buildItem: (id, data) => (data.type === 'folder' ? idThenData(id, data) : applyEnumRule(idThenData(id, data), data)),
  mergeUpdate: (current, data) => applyEnumRule(mergeItem(current, data), data),
  validateItemCreate: validateVariableCreateData,
  validateItemUpdate: validateVariableUpdateData,
};

const TEXT_STYLE_KEYS = [
  'fontId', 'colorId', 'fontSize', 'lineHeight', 'fontWeight', 'previewText', 'fontStyle', 'breakWords', 'align', 'wordWrap',
  'wordWrapWidth', 'strokeColorId', 'strokeAlpha', 'strokeWidth',
];
const alignRule = rule('align', oneOf(['left', 'center', 'right']), "must be 'left', 'center', or 'right' when provided");

function textStyleReferences(state, data, details) {
  const refs = [['fontId', 'fonts', 'font', 'font'], ['colorId', 'colors', 'color', 'color'], ['strokeColorId', 'colors', 'color', 'color']];
  for (const [key, collection, type, word] of refs) {
    if (!hasOwn(data, key) || (key === 'strokeColorId' && data[key] === null)) continue;
    ensure(isNonFolderItemOf(state[collection], data[key], type), `payload.data.${key} must reference an existing non-folder ${word}`, P,
      { ...details, field: key, [key]: data[key] });
  }
}

const textStyle = {
  family: 'textStyle', collection: 'textStyles', idField: 'textStyleId', label: 'text style item', deleteDetailKey: 'itemId',
  nonEmptyTagIds: true,
  createKeys: TEXT_STYLE_KEYS,
  createRules: [
    required('fontId', nonEmpty, MUST_TEXT), required('colorId', nonEmpty, MUST_TEXT),
    required('fontSize', finite, MUST_NUMBER), required('lineHeight', finite, MUST_NUMBER), required('fontWeight', nonEmpty, MUST_TEXT),
    rule('previewText', text, 'must be a string when provided'), rule('fontStyle', text, 'must be a string when provided'),
    rule('breakWords', boolean, 'must be a boolean when provided'), alignRule, rule('wordWrap', boolean, 'must be a boolean when provided'),
    rule('wordWrapWidth', finite, MUST_NUMBER), rule('strokeColorId', nonEmpty, MUST_TEXT),
    rule('strokeAlpha', finite, MUST_NUMBER), rule('strokeWidth', finite, MUST_NUMBER),
  ],
  updateKeys: TEXT_STYLE_KEYS,
  updateRules: [
    rule('fontId', nonEmpty, MUST_TEXT_OPT), rule('colorId', nonEmpty, MUST_TEXT_OPT),
    rule('strokeColorId', (value) => value === null || nonEmpty(value), 'must be a non-empty string or null when provided'),
    ...['fontSize', 'lineHeight', 'strokeAlpha', 'strokeWidth', 'wordWrapWidth'].map((key) => rule(key, finite, MUST_NUMBER_OPT)),
    ...['fontWeight', 'previewText', 'fontStyle'].map((key) => rule(key, text, 'must be a string when provided')),
    rule('breakWords', boolean, 'must be a boolean when provided'), alignRule, rule('wordWrap', boolean, 'must be a boolean when provided'),
  ],
  references: [tags('textStyles'), textStyleReferences],
  folderUpdateMessage: 'folder text style items cannot update text style fields',
  buildItem: idThenData,
  // A null outline colour removes the outline.
  mergeUpdate(current, data) {
    const merged = mergeItem(current, data);
    if (data.strokeColorId === null) delete merged.strokeColorId;
    return merged;
  },
};

function spriteGroupTagChecks(state, data, characterId) {
  if (!Array.isArray(data.spriteGroups)) return;
  const scopeKey = spriteScopeKeyFor(characterId);
  const scope = getOwn(state.tags, scopeKey);
  data.spriteGroups.forEach((group, i) => {
    group.tags.forEach((tagId, j) => {
      ensure(getItem(scope, tagId)?.type === 'tag', `payload.data.spriteGroups[${i}].tags[${j}] must reference an existing tag in scope '${scopeKey}'`, P,
        { characterId, spriteGroupIndex: i, spriteGroupName: group.name, scopeKey, tagId });
    });
  });
}

function characterCreateChecks(state, data, details) {
  const id = details.characterId;
  if (Array.isArray(data.spriteGroups) && data.spriteGroups.length > 0) {
    ensure(false, 'payload.data.spriteGroups[0].tags must reference an existing character sprite tag scope', P,
      { characterId: id, scopeKey: spriteScopeKeyFor(id) });
  }
  if (isObject(data.sprites)) validateSpriteFiles(state, data.sprites, details);
}

const character = {
  family: 'character', collection: 'characters', idField: 'characterId', label: 'character item', deleteDetailKey: 'itemId',
  createKeys: ['spriteGroups', 'shortcut', 'fileId', 'sprites'],
  createRules: [
    nested('spriteGroups', (value, path, E) => validateSpriteGroups(value, path, E, { requireId: true })),
    rule('shortcut', text, 'must be a string when provided'), rule('fileId', nonEmpty, MUST_TEXT_OPT),
    nested('sprites', validateSpriteCollection),
  ],
  updateKeys: ['spriteGroups', 'shortcut', 'fileId'],
  updateRules: [
    nested('spriteGroups', (value, path, E) => validateSpriteGroups(value, path, E, { requireId: true })),
    rule('shortcut', text, 'must be a string when provided'), rule('fileId', nonEmpty, MUST_TEXT_OPT),
  ],
  references: [files(['fileId']), tags('characters')],
  createChecks: characterCreateChecks,
  updateChecks: (state, data, item) => spriteGroupTagChecks(state, data, item.id),
  folderUpdateMessage: 'folder character items cannot update character fields',
  buildItem(id, data) {
    const item = storeKeys(['shortcut', 'fileId', 'tagIds'])(id, data);
    if (data.type === 'folder') return item;
    if (Array.isArray(data.spriteGroups) && data.spriteGroups.length > 0) item.spriteGroups = data.spriteGroups;
    item.sprites = isObject(data.sprites) ? data.sprites : { items: {}, tree: [] };
    return item;
  },
  mergeUpdate(current, data) {
    const item = mergeItem(current, data);
    if (Array.isArray(item.spriteGroups) && item.spriteGroups.length === 0) delete item.spriteGroups;
    return item;
  },
  afterDelete(state, removedIds) {
    for (const id of removedIds) delete state.tags[spriteScopeKeyFor(id)];
  },
};

const elementsRule = nested('elements', validateElementCollection, true);
const previewRule = rule('preview', object, 'must be an object when provided');

const layout = {
  family: 'layout', collection: 'layouts', idField: 'layoutId', label: 'layout item', deleteDetailKey: 'itemId',
  createKeys: ['layoutType', 'layoutSchemaVersion', 'isFragment', 'thumbnailFileId', 'preview', 'elements'],
  createRules: [
    required('layoutType', oneOf(LAYOUT_TYPES), LAYOUT_TYPE_MESSAGE),
    rule('layoutSchemaVersion', (value) => value === 2, 'must be 2 when provided'),
    rule('isFragment', boolean, 'must be a boolean when provided'), rule('thumbnailFileId', nonEmpty, MUST_TEXT_OPT),
    previewRule, elementsRule,
  ],
  updateKeys: ['layoutType', 'isFragment', 'thumbnailFileId', 'preview'],
  updateRules: [
    rule('layoutType', oneOf(LAYOUT_TYPES), `${LAYOUT_TYPE_MESSAGE} when provided`),
    rule('isFragment', boolean, 'must be a boolean when provided'), rule('thumbnailFileId', nonEmpty, MUST_TEXT_OPT), previewRule,
  ],
  references: [tags('layouts'), files(['thumbnailFileId'])],
  folderUpdateMessage: 'folder layout items cannot update layout fields',
  buildItem: storeKeys(['tagIds', 'layoutType', 'layoutSchemaVersion', 'isFragment', 'thumbnailFileId', 'preview', 'elements']),
};

const keyBindingRules = [nested('keyboard', validateKeyBindings), nested('keyup', validateKeyBindings)];

const control = {
  family: 'control', collection: 'controls', idField: 'controlId', label: 'control item', deleteDetailKey: 'itemId',
  nonEmptyTagIds: true,
  createKeys: ['thumbnailFileId', 'preview', 'elements', 'keyboard', 'keyup'],
  createRules: [rule('thumbnailFileId', nonEmpty, MUST_TEXT_OPT), previewRule, elementsRule, ...keyBindingRules],
  updateKeys: ['keyboard', 'keyup', 'thumbnailFileId', 'preview'],
  updateRules: [...keyBindingRules, rule('thumbnailFileId', nonEmpty, MUST_TEXT_OPT), previewRule],
  references: [tags('controls'), files(['thumbnailFileId'])],
  folderUpdateMessage: 'folder control items cannot update control fields',
  buildItem: idThenData,
};

// Runs the family's reference checks, then its own create or update checks.
function withReferences(family, extraCheck) {
  return (state, data, idOrItem) => {
    const id = typeof idOrItem === 'string' ? idOrItem : idOrItem.id;
    const details = { [family.idField]: id };
    for (const step of family.references ?? []) step(state, data, details);
    extraCheck?.(state, data, typeof idOrItem === 'string' ? details : idOrItem);
  };
}

// Family descriptions in catalogue order (the files first).
export const RESOURCE_FAMILY_DESCRIPTIONS = [
  fileFamily, image, spritesheet, sound, video, animation, particle, character, font, transform, color, textStyle, variable,
  layout, control,
].map((family) => ({
  listField: `${family.idField}s`,
  itemType: family.family,
  ...family,
  createChecks: withReferences(family, family.createChecks),
  updateChecks: withReferences(family, family.updateChecks),
}));
