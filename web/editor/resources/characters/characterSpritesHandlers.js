// The character sprites page's events: the file page's uploads, edit dialog and guarded delete over the
// character named in the query, its sprite tags in the "characterSprites:{id}" scope, the explorer on the
// character sprite commands, the images page's full-window preview, and the way back to the characters page.
import { createMediaFilePageHandlers } from '../engine/mediaFilePageHandlers.js';
import { ACCEPTED_IMAGE_TYPES, WRONG_TYPE_MESSAGE, imageFileFieldsOf } from '../images/imageFiles.js';
import { imagesHandlers } from '../images/imagesHandlers.js';
import { createTagHandlers } from '../tags/tagHandlers.js';
import { spriteScopeKey } from './charactersStore.js';
import { createSpriteExplorerActions, spritesInUse } from './spriteExplorerActions.js';

const MISSING = 'Character is missing.';
const characterIdOf = (deps) => deps.store.getState().characterId;
const alertError = (deps, message) => deps.appService.showAlert({ message, title: 'Error' });
const displayName = (file) => String(file.name ?? '').replace(/\.[^.]+$/, '');

function syncData(deps, repositoryState) {
  const characterId = deps.appService.getPayload?.()?.characterId;
  const character = characterId ? repositoryState?.characters?.items?.[characterId] : undefined;
  deps.store.setCharacter({ characterId, name: character?.name, found: Boolean(character) });
  deps.store.setTagsData({ tagsData: characterId ? repositoryState?.tags?.[spriteScopeKey(characterId)] : undefined });
  deps.store.setData({ data: character?.sprites ?? { items: {}, tree: [] } });
}

async function createSprite(deps, { file, parentId, itemId }) {
  const characterId = characterIdOf(deps);
  if (!characterId) throw new Error(MISSING);
  const [upload] = (await deps.projectService.uploadFiles([file])) ?? [];
  if (!upload) return false;
  const result = await deps.projectService.createCharacterSpriteItem({
    characterId, spriteId: itemId, fileRecords: upload.fileRecords, parentId, position: 'last',
    data: { type: 'image', ...imageFileFieldsOf(upload), name: upload.displayName ?? displayName(file) },
  });
  return result?.valid === false ? false : result;
}

async function deleteSprite(deps, spriteId) {
  const characterId = characterIdOf(deps);
  const sprites = deps.projectService.getRepositoryState()?.characters?.items?.[characterId]?.sprites ?? { items: {}, tree: [] };
  if (await spritesInUse(deps.projectService, sprites, spriteId, ['scenes', 'layouts'])) return { deleted: false, usage: { isUsed: true } };
  const result = await deps.projectService.deleteCharacterSpriteItem({ characterId, spriteIds: [spriteId] });
  return result?.valid === false ? { deleted: false, error: result.error ?? { message: 'Failed to delete sprite.' } } : { deleted: true };
}

const page = createMediaFilePageHandlers({
  resourceType: 'characterSprites',
  noun: 'sprite',
  acceptedTypes: ACCEPTED_IMAGE_TYPES,
  wrongType: { message: WRONG_TYPE_MESSAGE, title: 'Warning' },
  messages: { uploadFailed: 'Failed to upload sprites.', replaceFailed: 'Failed to upload sprite.' },
  engine: { syncData, getEditPreviewFileId: (item) => item.thumbnailFileId ?? item.fileId },
  createItem: createSprite,
  fileFieldsOf: imageFileFieldsOf,
  updateItem: (deps, spriteId, change) => deps.projectService.updateCharacterSpriteItem({ characterId: characterIdOf(deps), spriteId, ...change }),
  deleteItem: deleteSprite,
});

const explorer = createSpriteExplorerActions({ characterIdOf, refresh: page.refreshData });

// The tag scope follows the character, so the tag handlers are made for it at each event.
const spriteTags = (deps) => createTagHandlers({
  scopeKey: spriteScopeKey(characterIdOf(deps)),
  updateItemTagFallbackMessage: 'Failed to update sprite tags.',
  updateItemTagIds: (tagDeps, { itemId, tagIds }) => tagDeps.projectService.updateCharacterSpriteItem({ characterId: characterIdOf(tagDeps), spriteId: itemId, data: { tagIds } }),
  refresh: page.refreshData,
});
const TAG_EVENTS = [
  'handleCreateTagDialogClose', 'handleTagFilterChange', 'handleTagFilterAddOptionClick', 'handleDetailTagAddOptionClick',
  'handleDetailTagDraftValueChange', 'handleDetailTagOpenChange', 'handleDetailTagValueChange', 'handleCreateTagFormAction',
];

async function handleUploadClick(deps, payload) {
  if (!characterIdOf(deps)) {
    alertError(deps, MISSING);
    return;
  }
  await page.handleUploadClick(deps, payload);
}

export const characterSpritesHandlers = {
  ...page,
  ...explorer,
  ...Object.fromEntries(TAG_EVENTS.map((name) => [name, (deps, payload) => spriteTags(deps)[name](deps, payload)])),
  handleUploadClick,
  handleFilesDropped: (deps, payload) => (characterIdOf(deps) ? page.handleFilesDropped(deps, payload) : alertError(deps, MISSING)),
  handleSpriteItemClick: page.handleItemClick,
  handleSpriteItemPreview: imagesHandlers.handleImageItemPreview,
  handlePreviewOverlayClick: imagesHandlers.handlePreviewOverlayClick,
  handlePreviewOverlayKeyDown: imagesHandlers.handlePreviewOverlayKeyDown,
  handleSpriteItemEdit: page.handleItemEdit,
  handleEditDialogSpriteClick: page.handleEditDialogFileClick,
  handleBackClick: (deps) => deps.appService.navigate('/project/characters', deps.appService.getPayload?.() ?? {}),
};
