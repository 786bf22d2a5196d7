// Resource collections, tags and character sprites: create, update, move and guarded delete, file records first.
import { isSupportedTagScopeKey } from '../../store/events/tagScopes.js';
import { MAIN_PARTITION } from '../../store/events/partitions.js';
import { deepCopy, getOwn, isNonEmptyString } from '../../store/model/values.js';
import { findParentId } from '../../store/model/treeOps.js';
import { checkCollectionDeletion, checkSpriteDeletion } from './deletionGuard.js';
import { ensureFilesExist } from './fileRecords.js';
import { buildPlacementPayload } from './placement.js';
import { findItemUsage } from './resourceUsage.js';

/** [collection, item type, singular name, file records taken] */
export const RESOURCE_FAMILIES = Object.freeze([
  ['images', 'image', 'Image', true], ['spritesheets', 'spritesheet', 'Spritesheet', true], ['sounds', 'sound', 'Sound', true],
  ['videos', 'video', 'Video', true], ['fonts', 'font', 'Font', true], ['animations', 'animation', 'Animation', true],
  ['particles', 'particle', 'Particle', true], ['characters', 'character', 'Character', true], ['transforms', 'transform', 'Transform', true],
  ['colors', 'color', 'Color', false], ['textStyles', 'textStyle', 'TextStyle', false], ['variables', 'variable', 'Variable', false],
].map(([collection, type, name, files]) => Object.freeze({ collection, type, name, files, idKey: `${type}Id`, deleteKey: `${type}Ids` })));

const placementOf = ({ parentId, index, position, positionTargetId }) => ({ parentId, index, position, positionTargetId });

// Keys whose value is undefined are left out, so an absent thumbnail is absent rather than undefined.
export function withoutUndefined(data) {
  return Object.fromEntries(Object.entries(data ?? {}).filter(([, value]) => value !== undefined));
}

export function createResourceOperations({ run }) {
  const operations = {};
  const onCurrent = (ids, build) => run(undefined, ids, build);
  const m = MAIN_PARTITION;

  async function createIn(context, family, options) {
    const failed = family.files ? await ensureFilesExist(context, options.fileRecords) : undefined;
    if (failed) return failed;
    const id = isNonEmptyString(options[family.idKey]) ? options[family.idKey] : context.newId();
    const payload = { [family.idKey]: id, data: withoutUndefined(deepCopy(options.data)), ...buildPlacementPayload(context.state[family.collection]?.tree, placementOf(options)) };
    const result = await context.submitOne(context.command(`${family.type}.create`, payload, m));
    return result.valid ? id : result;
  }

  async function deleteIn(context, family, ids) {
    const refused = await checkCollectionDeletion(context, family.collection, ids);
    if (refused) return refused;
    return context.submitOne(context.command(`${family.type}.delete`, { [family.deleteKey]: ids }, m));
  }

  for (const family of RESOURCE_FAMILIES) {
    operations[`create${family.name}`] = (options = {}) => onCurrent({}, (context) => createIn(context, family, options));
    operations[`update${family.name}`] = (options = {}) => onCurrent({}, async (context) => {
      const failed = family.files ? await ensureFilesExist(context, options.fileRecords) : undefined;
      if (failed) return failed;
      return context.submitOne(context.command(`${family.type}.update`, { [family.idKey]: options[family.idKey], data: withoutUndefined(deepCopy(options.data)) }, m));
    });
    operations[`move${family.name}`] = (options = {}) => onCurrent({}, (context) => {
      const id = options[family.idKey];
      const payload = { [family.idKey]: id, ...buildPlacementPayload(context.state[family.collection]?.tree, { ...placementOf(options), movingId: id }) };
      return context.submitOne(context.command(`${family.type}.move`, payload, m));
    });
    operations[`delete${family.name}s`] = (options = {}) => onCurrent({}, (context) => deleteIn(context, family, [...(options[family.deleteKey] ?? [])]));
  }

  const familyOf = (collection) => RESOURCE_FAMILIES.find((family) => family.collection === collection);

  function duplicate(collection, message) {
    const family = familyOf(collection);
    return ({ [family.idKey]: sourceId } = {}) => onCurrent({}, async (context) => {
      const source = getOwn(context.state[collection].items, sourceId);
      if (source?.type !== family.type) return { valid: false, error: { message } };
      const { id: _id, parentId, ...copy } = deepCopy(source);
      return createIn(context, family, { data: copy, parentId: parentId ?? findParentId(context.state[collection].tree, sourceId), position: 'after', positionTargetId: sourceId });
    });
  }

  operations.duplicateAnimation = duplicate('animations', 'Animation not found.');
  operations.duplicateTextStyle = duplicate('textStyles', 'Text style not found.');

  const unsupportedScope = { valid: false, error: { message: 'Unsupported tag scope.' } };
  operations.createTag = ({ scopeKey, tagId, data } = {}) => {
    if (!isSupportedTagScopeKey(scopeKey)) return Promise.resolve(unsupportedScope);
    return onCurrent({}, async (context) => {
      const id = isNonEmptyString(tagId) ? tagId : context.newId();
      const result = await context.submitOne(context.command('tag.create', { scopeKey, tagId: id, data: deepCopy(data) }, m));
      return result.valid ? id : result;
    });
  };
  operations.updateTag = ({ scopeKey, tagId, data } = {}) => (isSupportedTagScopeKey(scopeKey)
    ? onCurrent({}, (context) => context.submitOne(context.command('tag.update', { scopeKey, tagId, data: deepCopy(data) }, m)))
    : Promise.resolve(unsupportedScope));
  operations.deleteTags = ({ scopeKey, tagIds } = {}) => (isSupportedTagScopeKey(scopeKey)
    ? onCurrent({}, (context) => context.submitOne(context.command('tag.delete', { scopeKey, tagIds }, m)))
    : Promise.resolve(unsupportedScope));

  const spritesTree = (context, characterId) => getOwn(context.state.characters.items, characterId)?.sprites?.tree ?? [];
  operations.createCharacterSpriteItem = (options = {}) => onCurrent({}, async (context) => {
    const failed = await ensureFilesExist(context, options.fileRecords);
    if (failed) return failed;
    const spriteId = isNonEmptyString(options.spriteId) ? options.spriteId : context.newId();
    const payload = { characterId: options.characterId, spriteId, data: withoutUndefined(deepCopy(options.data)), ...buildPlacementPayload(spritesTree(context, options.characterId), placementOf(options)) };
    const result = await context.submitOne(context.command('character.sprite.create', payload, m));
    return result.valid ? spriteId : result;
  });
  operations.updateCharacterSpriteItem = ({ characterId, spriteId, data, fileRecords } = {}) => onCurrent({}, async (context) => {
    const failed = await ensureFilesExist(context, fileRecords);
    if (failed) return failed;
    return context.submitOne(context.command('character.sprite.update', { characterId, spriteId, data: withoutUndefined(deepCopy(data)) }, m));
  });
  operations.moveCharacterSpriteItem = (options = {}) => onCurrent({}, (context) => context.submitOne(context.command('character.sprite.move', {
    characterId: options.characterId, spriteId: options.spriteId,
    ...buildPlacementPayload(spritesTree(context, options.characterId), { ...placementOf(options), movingId: options.spriteId }),
  }, m)));
  operations.deleteCharacterSpriteItem = ({ characterId, spriteIds } = {}) => onCurrent({}, async (context) => {
    const refused = await checkSpriteDeletion(context, characterId, spriteIds ?? []);
    if (refused) return refused;
    return context.submitOne(context.command('character.sprite.delete', { characterId, spriteIds }, m));
  });

  operations.checkResourceUsage = ({ itemId, checkTargets } = {}) => onCurrent({}, (context) => findItemUsage(context, { itemId, checkTargets: checkTargets ?? [] }));

  function deleteIfUnused(collection, idKey) {
    const family = familyOf(collection);
    return ({ [idKey]: itemId, checkTargets } = {}) => onCurrent({}, async (context) => {
      const usage = await findItemUsage(context, { itemId, checkTargets: checkTargets ?? [] });
      if (usage.isUsed) return { deleted: false, usage };
      const deleteResult = await deleteIn(context, family, [itemId]);
      return { deleted: deleteResult.valid !== false, usage, deleteResult };
    });
  }
  operations.deleteImageIfUnused = deleteIfUnused('images', 'imageId');
  operations.deleteSoundIfUnused = deleteIfUnused('sounds', 'soundId');
  operations.deleteVideoIfUnused = deleteIfUnused('videos', 'videoId');

  return operations;
}

