// Rules of a character's sprite items, shared by character.create and the sprite commands.
import { validateCollection } from '../model/collectionRules.js';
import { ensure, requireAllowedKeys, requireObject, validateOptionalIdList } from './payloadRules.js';
import { PreconditionValidationError } from './validationErrors.js';
import { getItem } from '../model/stateReferences.js';
import { hasOwn, isFiniteNumber, isNonEmptyString, isString } from '../model/values.js';

const FOLDER_KEYS = ['type', 'name', 'description'];
const IMAGE_KEYS = [...FOLDER_KEYS, 'tagIds', 'fileId', 'thumbnailFileId', 'width', 'height'];

// The data of one sprite at `path`; inside a character's create data sprites carry no tags.
export function validateSpriteData(data, path, ErrorClass, { allowTagIds = true } = {}) {
  requireObject(data, path, ErrorClass);
  ensure(data.type === 'folder' || data.type === 'image', `${path}.type must be 'folder' or 'image'`, ErrorClass);
  const imageKeys = allowTagIds ? IMAGE_KEYS : IMAGE_KEYS.filter((key) => key !== 'tagIds');
  requireAllowedKeys(data, data.type === 'folder' ? FOLDER_KEYS : imageKeys, path, ErrorClass);
  ensure(isNonEmptyString(data.name), `${path}.name must be a non-empty string`, ErrorClass);
  if (hasOwn(data, 'description')) ensure(isString(data.description), `${path}.description must be a string when provided`, ErrorClass);
  if (data.type === 'folder') return;
  validateOptionalIdList(data.tagIds, `${path}.tagIds`, ErrorClass);
  ensure(isNonEmptyString(data.fileId), `${path}.fileId must be a non-empty string`, ErrorClass);
  if (hasOwn(data, 'thumbnailFileId')) {
    ensure(isNonEmptyString(data.thumbnailFileId), `${path}.thumbnailFileId must be a non-empty string when provided`, ErrorClass);
  }
  for (const key of ['width', 'height']) {
    if (hasOwn(data, key)) ensure(isFiniteNumber(data[key]), `${path}.${key} must be a finite number when provided`, ErrorClass);
  }
}

export function validateSpriteCollection(sprites, path, ErrorClass) {
  validateCollection(sprites, path, ErrorClass, {
    validateItem(item, itemPath) {
      const { id: _id, ...data } = item;
      validateSpriteData(data, itemPath, ErrorClass, { allowTagIds: false });
    },
    childrenAllowed: (item) => item.type === 'folder',
    childrenMessage: (entryPath, id) => `${entryPath}.children requires '${id}' to be a folder sprite item`,
  });
}

// The files of image sprites given with a new character must exist.
export function validateSpriteFiles(state, sprites, details) {
  for (const spriteId of Object.keys(sprites.items)) {
    const sprite = sprites.items[spriteId];
    if (sprite.type !== 'image') continue;
    for (const field of ['fileId', 'thumbnailFileId']) {
      if (!hasOwn(sprite, field)) continue;
      const file = getItem(state.files, sprite[field]);
      ensure(file !== undefined && file.type !== 'folder', `payload.data.sprites.items.*.${field} must reference an existing non-folder file`,
        PreconditionValidationError, { ...details, spriteId, field, fileId: sprite[field] });
    }
  }
}
