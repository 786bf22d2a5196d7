// Character sprite commands: the tree of sprites (folders and images) inside a character.
import { parentIdOf, validateTreeParent, validateTreeTarget } from './placementChecks.js';
import {
  ensure, requireAllowedKeys, requireExactKeys, requireIdField, requireObject, requireUpdatableData, validateIdList,
  validateOptionalIdList, validateOptionalParentId, validatePlacement,
} from './payloadRules.js';
import { mergeItem } from './resourceCommands.js';
import { validateSpriteData } from './spriteRules.js';
import { getItem, validateFileReferences, validateTagReferences } from '../model/stateReferences.js';
import { spriteScopeKeyFor } from './tagScopes.js';
import { detachTreeNode, insertTreeNode, removeSubtrees } from '../model/treeOps.js';
import { PreconditionValidationError } from './validationErrors.js';
import { deepCopy, hasOwn, isFiniteNumber, isNonEmptyString, isString, setOwn } from '../model/values.js';

const P = PreconditionValidationError;
const PLACEMENT_KEYS = ['parentId', 'index', 'position', 'positionTargetId'];

function requireCharacter(state, characterId) {
  const character = getItem(state.characters, characterId);
  ensure(character?.type === 'character', 'payload.characterId must reference an existing character', P, { characterId });
  return character;
}

function requireSprite(character, spriteId) {
  const sprite = getItem(character.sprites, spriteId);
  ensure(sprite !== undefined, 'payload.spriteId must reference an existing sprite item', P, { characterId: character.id, spriteId });
  return sprite;
}

function validateImageReferences(state, character, spriteId, data) {
  const details = { characterId: character.id, spriteId };
  validateFileReferences(state, data, ['fileId', 'thumbnailFileId'], [], details);
  validateTagReferences(state, data.tagIds, spriteScopeKeyFor(character.id), 'payload.data.tagIds', details);
}

function validateSpritePlacement(character, payload, movedId) {
  const sprites = character.sprites;
  validateTreeParent(parentIdOf(payload), {
    find: (id) => getItem(sprites, id),
    isParent: (sprite) => sprite.type === 'folder',
    wrong: 'payload.parentId must reference a folder sprite item',
    tree: sprites.tree,
    movedId,
    descendant: 'payload.parentId must not target the moved sprite item or its descendants',
  });
  validateTreeTarget(payload, {
    tree: sprites.tree,
    exists: (id) => getItem(sprites, id) !== undefined,
    movedId,
    self: 'payload.positionTargetId must not reference the moved sprite item',
    missing: 'payload.positionTargetId must reference an existing sprite item',
  });
}

function validateIds(payload) {
  requireIdField(payload, 'characterId');
  requireIdField(payload, 'spriteId');
}

function placementOf(payload) {
  return { parentId: parentIdOf(payload), index: payload.index, position: payload.position, positionTargetId: payload.positionTargetId };
}

const spriteCreate = {
  type: 'character.sprite.create',
  validatePayload({ payload }) {
    requireAllowedKeys(payload, ['characterId', 'spriteId', 'data', ...PLACEMENT_KEYS], 'payload');
    validateIds(payload);
    validateOptionalParentId(payload);
    validateSpriteData(payload.data, 'payload.data');
    validatePlacement(payload);
  },
  validateAgainstState({ state, payload }) {
    const character = requireCharacter(state, payload.characterId);
    ensure(getItem(character.sprites, payload.spriteId) === undefined, 'payload.spriteId must not already exist', P,
      { characterId: character.id, spriteId: payload.spriteId });
    validateSpritePlacement(character, payload);
    if (payload.data.type === 'image') validateImageReferences(state, character, payload.spriteId, payload.data);
  },
  reduce({ state, payload }) {
    const character = getItem(state.characters, payload.characterId);
    const sprite = { id: payload.spriteId, ...deepCopy(payload.data) };
    if (Array.isArray(sprite.tagIds) && sprite.tagIds.length === 0) delete sprite.tagIds;
    setOwn(character.sprites.items, sprite.id, sprite);
    insertTreeNode({ tree: character.sprites.tree, node: { id: sprite.id, children: [] }, ...placementOf(payload) });
    return state;
  },
};

const spriteUpdate = {
  type: 'character.sprite.update',
  validatePayload({ payload }) {
    requireExactKeys(payload, ['characterId', 'spriteId', 'data'], 'payload');
    validateIds(payload);
    const { data } = payload;
    requireObject(data, 'payload.data');
    requireAllowedKeys(data, ['name', 'description', 'tagIds', 'fileId', 'thumbnailFileId', 'width', 'height'], 'payload.data');
    requireUpdatableData(data);
    if (hasOwn(data, 'name')) ensure(isNonEmptyString(data.name), 'payload.data.name must be a non-empty string when provided');
    validateOptionalIdList(data.tagIds, 'payload.data.tagIds');
    for (const key of ['fileId', 'thumbnailFileId']) {
      if (hasOwn(data, key)) ensure(isNonEmptyString(data[key]), `payload.data.${key} must be a non-empty string when provided`);
    }
    if (hasOwn(data, 'description')) ensure(isString(data.description), 'payload.data.description must be a string when provided');
    for (const key of ['width', 'height']) {
      if (hasOwn(data, key)) ensure(isFiniteNumber(data[key]), `payload.data.${key} must be a finite number when provided`);
    }
  },
  validateAgainstState({ state, payload }) {
    const character = requireCharacter(state, payload.characterId);
    const sprite = requireSprite(character, payload.spriteId);
    if (sprite.type === 'folder') {
      const changesImage = Object.keys(payload.data).some((key) => key !== 'name' && key !== 'description');
      ensure(!changesImage, 'folder sprite items cannot update image fields', P, { characterId: character.id, spriteId: sprite.id });
      return;
    }
    validateImageReferences(state, character, sprite.id, payload.data);
  },
  reduce({ state, payload }) {
    const { sprites } = getItem(state.characters, payload.characterId);
    setOwn(sprites.items, payload.spriteId, mergeItem(getItem(sprites, payload.spriteId), payload.data));
    return state;
  },
};

const spriteDelete = {
  type: 'character.sprite.delete',
  validatePayload({ payload }) {
    requireExactKeys(payload, ['characterId', 'spriteIds'], 'payload');
    requireIdField(payload, 'characterId');
    validateIdList(payload.spriteIds, 'payload.spriteIds');
  },
  validateAgainstState({ state, payload }) {
    const character = requireCharacter(state, payload.characterId);
    for (const spriteId of payload.spriteIds) {
      ensure(getItem(character.sprites, spriteId) !== undefined, 'payload.spriteIds must reference existing sprite items', P, { spriteId });
    }
  },
  reduce({ state, payload }) {
    const { sprites } = getItem(state.characters, payload.characterId);
    for (const id of removeSubtrees(sprites.tree, payload.spriteIds)) delete sprites.items[id];
    return state;
  },
};

const spriteMove = {
  type: 'character.sprite.move',
  validatePayload({ payload }) {
    requireAllowedKeys(payload, ['characterId', 'spriteId', ...PLACEMENT_KEYS], 'payload');
    validateIds(payload);
    validateOptionalParentId(payload);
    validatePlacement(payload);
  },
  validateAgainstState({ state, payload }) {
    const character = requireCharacter(state, payload.characterId);
    requireSprite(character, payload.spriteId);
    validateSpritePlacement(character, payload, payload.spriteId);
  },
  reduce({ state, payload }) {
    const { tree } = getItem(state.characters, payload.characterId).sprites;
    const node = detachTreeNode(tree, payload.spriteId, 'character sprite move target missing from tree');
    insertTreeNode({ tree, node, ...placementOf(payload) });
    return state;
  },
};

export const SPRITE_COMMAND_DEFINITIONS = [spriteCreate, spriteUpdate, spriteMove, spriteDelete];
