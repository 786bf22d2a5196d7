// The whole-state check: first the structure of every part (state failures), then the
// cross-references between them (invariant failures). The first violation wins.
import { validateAnimationMaskImages } from '../events/animationRules.js';
import { validateCollection } from './collectionRules.js';
import { CHARACTER_SPRITES_SCOPE_PREFIX } from '../events/eventCatalogue.js';
import { validateElementReferences } from '../events/elementRules.js';
import { collectionOptions, FILE_COLLECTION_OPTIONS, ITEM_RULES, validateTagCollection } from './itemRules.js';
import { ensure, requireAllowedKeys, requireExactKeys, requireObject } from '../events/payloadRules.js';
import { checkTrustingSealed } from './sealedStates.js';
import { PROJECT_COLLECTION_KEYS, STATE_KEYS, TAG_SCOPE_KEYS } from './stateKeys.js';
import { InvariantValidationError, runCheck, StateValidationError } from '../events/validationErrors.js';
import { getOwn, hasOwn, isFiniteNumber, isNonEmptyString, isObject } from './values.js';

const S = StateValidationError;
const I = InvariantValidationError;

function isSpriteScopeKey(key) {
  return key.startsWith(CHARACTER_SPRITES_SCOPE_PREFIX) && key.length > CHARACTER_SPRITES_SCOPE_PREFIX.length;
}

function checkProject(project) {
  requireAllowedKeys(project, ['resolution'], 'state.project', S);
  if (!hasOwn(project, 'resolution')) return;
  const { resolution } = project;
  requireExactKeys(resolution, ['width', 'height'], 'state.project.resolution', S);
  for (const key of ['width', 'height']) {
    ensure(isFiniteNumber(resolution[key]), `state.project.resolution.${key} must be a finite number`, S);
  }
}

function checkStory(story) {
  requireExactKeys(story, ['initialSceneId'], 'state.story', S);
  const { initialSceneId } = story;
  ensure(initialSceneId === null || isNonEmptyString(initialSceneId),
    'state.story.initialSceneId must be a non-empty string or null', S);
}

function checkTags(tags) {
  requireObject(tags, 'state.tags', S);
  for (const key of Object.keys(tags)) {
    ensure(TAG_SCOPE_KEYS.includes(key) || isSpriteScopeKey(key), `state.tags.${key} is not allowed`, S);
  }
  for (const key of TAG_SCOPE_KEYS) ensure(hasOwn(tags, key), `state.tags.${key} is required`, S);
  for (const key of Object.keys(tags)) validateTagCollection(tags[key], `state.tags.${key}`);
}

// `changed(key)` tells which top-level parts may differ from an already checked state.
function checkStructure(state, changed = () => true) {
  requireExactKeys(state, STATE_KEYS, 'state', S);
  checkProject(state.project);
  checkStory(state.story);
  if (changed('tags')) checkTags(state.tags);
  for (const key of PROJECT_COLLECTION_KEYS) {
    if (!changed(key)) continue;
    const options = key === 'files' ? FILE_COLLECTION_OPTIONS : collectionOptions(ITEM_RULES[key]);
    validateCollection(state[key], `state.${key}`, S, options);
  }
}

function itemOfType(state, collectionKey, id, type) {
  const item = isNonEmptyString(id) ? getOwn(state[collectionKey].items, id) : undefined;
  return item !== undefined && item.type === type ? item : undefined;
}

function isNonFolderFile(state, id) {
  const file = isNonEmptyString(id) ? getOwn(state.files.items, id) : undefined;
  return file !== undefined && file.type !== 'folder';
}

const FILE_FIELDS = ['fileId', 'thumbnailFileId', 'waveformDataFileId', 'previewFileId'];

function checkFileReferences(state, item, path) {
  for (const field of FILE_FIELDS) {
    if (!hasOwn(item, field) || item[field] === null) continue;
    ensure(isNonFolderFile(state, item[field]), `${path}.${field} must reference an existing non-folder file`, I,
      { field, fileId: item[field] });
  }
}

function checkTagIds(state, item, path, scopeKey) {
  if (!Array.isArray(item.tagIds)) return;
  const scope = getOwn(state.tags, scopeKey);
  item.tagIds.forEach((tagId, i) => {
    const tag = scope === undefined ? undefined : getOwn(scope.items, tagId);
    ensure(tag !== undefined && tag.type === 'tag', `${path}.tagIds[${i}] must reference an existing tag in scope '${scopeKey}'`, I,
      { scopeKey, tagId });
  });
}

function checkStoryReferences(state) {
  const { initialSceneId } = state.story;
  if (initialSceneId === null) return;
  const scene = getOwn(state.scenes.items, initialSceneId);
  ensure(scene !== undefined, 'story.initialSceneId must reference an existing scene', I, { sceneId: initialSceneId });
  ensure(scene.type !== 'folder', 'story.initialSceneId must reference a non-folder scene', I, { sceneId: initialSceneId });
}

function checkSpriteScopes(state) {
  for (const key of Object.keys(state.tags)) {
    if (!isSpriteScopeKey(key)) continue;
    const characterId = key.slice(CHARACTER_SPRITES_SCOPE_PREFIX.length);
    ensure(itemOfType(state, 'characters', characterId, 'character') !== undefined,
      `state.tags.${key} must reference an existing character`, I, { characterId, scopeKey: key });
  }
}

function checkTextStyle(state, item, path) {
  ensure(itemOfType(state, 'fonts', item.fontId, 'font') !== undefined, `${path}.fontId must reference an existing non-folder font`, I,
    { fontId: item.fontId });
  for (const field of ['colorId', 'strokeColorId']) {
    if (!hasOwn(item, field)) continue;
    ensure(itemOfType(state, 'colors', item[field], 'color') !== undefined,
      `${path}.${field} must reference an existing non-folder color`, I, { field, colorId: item[field] });
  }
}

function checkCharacter(state, item, path) {
  const scopeKey = CHARACTER_SPRITES_SCOPE_PREFIX + item.id;
  for (const spriteId of Object.keys(item.sprites.items)) {
    const sprite = item.sprites.items[spriteId];
    if (sprite.type === 'folder') continue;
    const spritePath = `${path}.sprites.items.${spriteId}`;
    checkFileReferences(state, sprite, spritePath);
    checkTagIds(state, sprite, spritePath, scopeKey);
  }
}

function checkElements(state, item, path) {
  for (const elementId of Object.keys(item.elements.items)) {
    const elementPath = `${path}.elements.items.${elementId}`;
    validateElementReferences(state, item.elements.items[elementId], {
      label: (field) => `${elementPath}.${field}`,
      fail: (message, field, targetId) => { throw new I(message, { elementId, field, targetId }); },
    });
  }
}

const ITEM_REFERENCE_CHECKS = {
  animations: (state, item, path) => validateAnimationMaskImages(state, item.animation, `${path}.animation`, I),
  characters: checkCharacter,
  textStyles: checkTextStyle,
  layouts: checkElements,
  controls: checkElements,
};

function checkReferences(state) {
  checkStoryReferences(state);
  checkSpriteScopes(state);
  for (const key of PROJECT_COLLECTION_KEYS) {
    if (key === 'scenes' || key === 'files') continue;
    const { items } = state[key];
    for (const id of Object.keys(items)) {
      const item = items[id];
      if (item.type === 'folder') continue;
      const path = `state.${key}.items.${id}`;
      checkFileReferences(state, item, path);
      checkTagIds(state, item, path, key);
      ITEM_REFERENCE_CHECKS[key]?.(state, item, path);
    }
  }
}

// The whole-state check as a validation result.
export function validateRepositoryState(state) {
  return runCheck(() => {
    ensure(isObject(state), 'state must be an object', S);
    checkStructure(state);
    checkReferences(state);
  });
}

// Nothing refers into scenes but the story's initial scene, and scenes refer to nothing checked
// here, so while only these parts change every other reference holds as before.
const REFERENCE_FREE_KEYS = ['project', 'story', 'scenes'];

/**
 * The whole-state check of `state` made by a batch from `base`, a sealed state that passed it:
 * parts still shared with `base` are passed over. Passing here means the whole check passes;
 * a failure here means the whole check fails too, and only the whole check names its first violation.
 */
export function validateChangedState(state, base) {
  return runCheck(() => checkTrustingSealed(() => {
    ensure(isObject(state), 'state must be an object', S);
    const changed = (key) => state[key] !== base[key];
    checkStructure(state, changed);
    if (STATE_KEYS.some((key) => !REFERENCE_FREE_KEYS.includes(key) && changed(key))) checkReferences(state);
    else checkStoryReferences(state);
  }));
}
