// Tag commands: tags per scope (one per resource collection, one per character's sprites)
// and the clean-up a delete performs on the items that use them.
import { tagNameKey } from '../model/itemRules.js';
import { ensure, requireAllowedKeys, requireExactKeys, validateIdList } from './payloadRules.js';
import { getItem } from '../model/stateReferences.js';
import { characterIdOfScope, isSupportedTagScopeKey } from './tagScopes.js';
import { removeSubtrees } from '../model/treeOps.js';
import { PreconditionValidationError } from './validationErrors.js';
import { getOwn, hasOwn, isHexColor, isNonEmptyString, isObject, setOwn } from '../model/values.js';

const P = PreconditionValidationError;

const ITEM_TYPE_BY_COLLECTION = {
  images: 'image', spritesheets: 'spritesheet', animations: 'animation', particles: 'particle', videos: 'video', sounds: 'sound',
  characters: 'character', fonts: 'font', transforms: 'transform', colors: 'color', textStyles: 'textStyle', variables: 'variable',
  layouts: 'layout', controls: 'control',
};

function validateScopeKeyPayload(payload) {
  ensure(isNonEmptyString(payload.scopeKey), 'payload.scopeKey must be a non-empty string');
  ensure(isSupportedTagScopeKey(payload.scopeKey), 'payload.scopeKey must be a supported tag scope key');
}

function validateScopeKeyState(state, scopeKey) {
  const characterId = characterIdOfScope(scopeKey);
  if (characterId === undefined) return;
  ensure(getItem(state.characters, characterId)?.type === 'character', 'payload.scopeKey must reference an existing character sprite tag scope', P,
    { characterId, scopeKey });
}

function scopeOf(state, scopeKey) {
  return isObject(state.tags) ? getOwn(state.tags, scopeKey) : undefined;
}

function validateUniqueName(state, scopeKey, name, exceptTagId) {
  const scope = scopeOf(state, scopeKey);
  if (scope === undefined) return;
  const key = tagNameKey(name);
  for (const tagId of Object.keys(scope.items)) {
    if (tagId === exceptTagId) continue;
    ensure(tagNameKey(scope.items[tagId].name) !== key, 'payload.data.name must be unique within its tag scope', P, { scopeKey, tagId });
  }
}

function requireTagId(payload) {
  ensure(isNonEmptyString(payload.tagId), 'payload.tagId must be a non-empty string');
}

const tagCreate = {
  type: 'tag.create',
  validatePayload({ payload }) {
    requireExactKeys(payload, ['scopeKey', 'tagId', 'data'], 'payload');
    validateScopeKeyPayload(payload);
    requireTagId(payload);
    requireAllowedKeys(payload.data, ['type', 'name', 'color'], 'payload.data');
    ensure(payload.data.type === 'tag', "payload.data.type must be 'tag'");
    ensure(isNonEmptyString(payload.data.name), 'payload.data.name must be a non-empty string');
    if (hasOwn(payload.data, 'color')) ensure(isHexColor(payload.data.color), 'payload.data.color must be a hex color when provided');
  },
  validateAgainstState({ state, payload }) {
    const { scopeKey, tagId } = payload;
    validateScopeKeyState(state, scopeKey);
    ensure(getItem(scopeOf(state, scopeKey), tagId) === undefined, 'payload.tagId must not already exist', P, { scopeKey, tagId });
    validateUniqueName(state, scopeKey, payload.data.name);
  },
  reduce({ state, payload }) {
    const { scopeKey, tagId, data } = payload;
    if (!isObject(state.tags)) state.tags = {};
    if (scopeOf(state, scopeKey) === undefined) setOwn(state.tags, scopeKey, { items: {}, tree: [] });
    const scope = getOwn(state.tags, scopeKey);
    const tag = { id: tagId, type: 'tag', name: data.name };
    if (hasOwn(data, 'color')) tag.color = data.color;
    setOwn(scope.items, tagId, tag);
    scope.tree.push({ id: tagId });
    return state;
  },
};

const tagUpdate = {
  type: 'tag.update',
  validatePayload({ payload }) {
    requireExactKeys(payload, ['scopeKey', 'tagId', 'data'], 'payload');
    validateScopeKeyPayload(payload);
    requireTagId(payload);
    const { data } = payload;
    requireAllowedKeys(data, ['name', 'color'], 'payload.data');
    ensure(Object.keys(data).length > 0, 'payload.data must include at least one field');
    if (hasOwn(data, 'name')) ensure(isNonEmptyString(data.name), 'payload.data.name must be a non-empty string when provided');
    if (hasOwn(data, 'color')) ensure(data.color === null || isHexColor(data.color), 'payload.data.color must be a hex color or null when provided');
  },
  validateAgainstState({ state, payload }) {
    const { scopeKey, tagId } = payload;
    validateScopeKeyState(state, scopeKey);
    ensure(getItem(scopeOf(state, scopeKey), tagId)?.type === 'tag', 'payload.tagId must reference an existing tag in payload.scopeKey', P,
      { scopeKey, tagId });
    if (hasOwn(payload.data, 'name')) validateUniqueName(state, scopeKey, payload.data.name, tagId);
  },
  reduce({ state, payload }) {
    const { scopeKey, tagId, data } = payload;
    const scope = getOwn(state.tags, scopeKey);
    const tag = { ...getOwn(scope.items, tagId) };
    if (hasOwn(data, 'name')) tag.name = data.name;
    if (data.color === null) delete tag.color;
    else if (hasOwn(data, 'color')) tag.color = data.color;
    setOwn(scope.items, tagId, tag);
    return state;
  },
};

function withoutTags(list, removed) {
  return Array.isArray(list) ? list.filter((id) => !removed.has(id)) : list;
}

function dropTagIds(item, removed) {
  if (!Array.isArray(item.tagIds)) return;
  item.tagIds = withoutTags(item.tagIds, removed);
  if (item.tagIds.length === 0) delete item.tagIds;
}

function cleanResourceScope(state, collectionKey, removed) {
  const itemType = ITEM_TYPE_BY_COLLECTION[collectionKey];
  const { items } = state[collectionKey];
  for (const id of Object.keys(items)) {
    const item = items[id];
    const uses = collectionKey === 'variables' ? item.type !== 'folder' : item.type === itemType;
    if (uses) dropTagIds(item, removed);
  }
}

function cleanSpriteScope(state, characterId, removed) {
  const character = getItem(state.characters, characterId);
  if (!isObject(character)) return;
  if (Array.isArray(character.spriteGroups)) {
    const groups = character.spriteGroups
      .map((group) => ({ ...group, tags: withoutTags(group.tags, removed) }))
      .filter((group) => group.tags.length > 0);
    if (groups.length > 0) character.spriteGroups = groups;
    else delete character.spriteGroups;
  }
  const sprites = isObject(character.sprites) ? character.sprites.items : {};
  for (const spriteId of Object.keys(sprites)) {
    if (sprites[spriteId].type === 'image') dropTagIds(sprites[spriteId], removed);
  }
}

const tagDelete = {
  type: 'tag.delete',
  validatePayload({ payload }) {
    requireExactKeys(payload, ['scopeKey', 'tagIds'], 'payload');
    validateScopeKeyPayload(payload);
    validateIdList(payload.tagIds, 'payload.tagIds');
  },
  validateAgainstState({ state, payload }) {
    const { scopeKey } = payload;
    validateScopeKeyState(state, scopeKey);
    for (const tagId of payload.tagIds) {
      ensure(getItem(scopeOf(state, scopeKey), tagId)?.type === 'tag', 'payload.tagIds must reference existing tags in payload.scopeKey', P,
        { scopeKey, tagId });
    }
  },
  reduce({ state, payload }) {
    const { scopeKey } = payload;
    const scope = getOwn(state.tags, scopeKey);
    const removed = new Set(removeSubtrees(scope.tree, payload.tagIds));
    for (const id of removed) delete scope.items[id];
    const characterId = characterIdOfScope(scopeKey);
    if (characterId === undefined) cleanResourceScope(state, scopeKey, removed);
    else cleanSpriteScope(state, characterId, removed);
    return state;
  },
};

export const TAG_COMMAND_DEFINITIONS = [tagCreate, tagUpdate, tagDelete];
