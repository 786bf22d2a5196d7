// Rules of the files collection: file ids become file names on disk, and a file that a
// resource still uses cannot be deleted.
import { ensure, requireAllowedKeys, requireObject } from '../events/payloadRules.js';
import { findTreeNode, collectSubtreeIds } from './treeOps.js';
import { PreconditionValidationError } from '../events/validationErrors.js';
import { hasOwn, isFiniteNumber, isNonEmptyString } from './values.js';

// A stored file lives at files/{fileId}: the id must be a plain, short file name.
const FILE_ID_PATTERN = /^[A-Za-z0-9_-]{1,128}$/;

export function isValidFileId(id) {
  return typeof id === 'string' && FILE_ID_PATTERN.test(id);
}

export function validateFileId(id) {
  ensure(isValidFileId(id), "payload.fileId must be 1 to 128 characters of A-Z, a-z, 0-9, '_' or '-'");
}

export function validateFileCreateData(data) {
  requireObject(data, 'payload.data');
  if (hasOwn(data, 'type')) ensure(isNonEmptyString(data.type), 'payload.data.type must be a non-empty string when provided');
  if (data.type === 'folder') {
    requireAllowedKeys(data, ['type', 'name'], 'payload.data');
    ensure(isNonEmptyString(data.name), 'payload.data.name must be a non-empty string');
    return;
  }
  requireAllowedKeys(data, ['type', 'mimeType', 'size', 'sha256'], 'payload.data');
  ensure(isNonEmptyString(data.mimeType), 'payload.data.mimeType must be a non-empty string');
  ensure(isFiniteNumber(data.size), 'payload.data.size must be a finite number');
  ensure(isNonEmptyString(data.sha256), 'payload.data.sha256 must be a non-empty string');
}

// Where resources keep file ids, in the order they are searched.
const FILE_REFERENCE_FIELDS = [
  ['images', 'image', ['fileId', 'thumbnailFileId']],
  ['spritesheets', 'spritesheet', ['fileId', 'thumbnailFileId']],
  ['sounds', 'sound', ['fileId', 'waveformDataFileId']],
  ['videos', 'video', ['fileId', 'thumbnailFileId']],
  ['fonts', 'font', ['fileId']],
  ['animations', 'animation', ['thumbnailFileId']],
  ['transforms', 'transform', ['thumbnailFileId', 'previewFileId']],
  ['characters', 'character', ['fileId']],
  ['particles', 'particle', ['thumbnailFileId']],
];

function spriteReference(character, fileId) {
  const { items } = character.sprites ?? { items: {} };
  for (const spriteId of Object.keys(items)) {
    const sprite = items[spriteId];
    if (sprite.type !== 'image') continue;
    const field = ['fileId', 'thumbnailFileId'].find((key) => sprite[key] === fileId);
    if (field) return { referenceKind: 'character.sprite', referenceField: field, referenceOwnerId: spriteId, characterId: character.id };
  }
  return undefined;
}

export function findFileReference(state, fileId) {
  for (const [collectionKey, itemType, fields] of FILE_REFERENCE_FIELDS) {
    const { items } = state[collectionKey];
    for (const id of Object.keys(items)) {
      const item = items[id];
      if (item.type !== itemType) continue;
      const field = fields.find((key) => item[key] === fileId);
      if (field) return { referenceKind: itemType, referenceField: field, referenceOwnerId: id };
      if (collectionKey === 'characters') {
        const found = spriteReference(item, fileId);
        if (found) return found;
      }
    }
  }
  return undefined;
}

export function fileDeleteChecks(state, fileIds) {
  for (const id of fileIds) {
    const node = findTreeNode(state.files.tree, id);
    for (const fileId of node ? collectSubtreeIds(node) : [id]) {
      const reference = findFileReference(state, fileId);
      ensure(reference === undefined, 'payload.fileIds cannot delete a referenced file', PreconditionValidationError, { fileId, ...reference });
    }
  }
}
