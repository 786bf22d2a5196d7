// The character sprites page store: the media page store over one character's sprites, taken from the query's
// character, with the images page's cards, details and full-window preview.
import { createMediaResourcePageStore } from '../engine/mediaPageStore.js';
import { ACCEPTED_IMAGE_TYPES, buildImageCard, buildImageDetailFields, buildPendingImageCard, previewFileIdOf } from '../images/imageFiles.js';
import { adjacentId, imagesStore } from '../images/imagesStore.js';
import { TAG_FIELD } from '../tags/tagState.js';

export const SPRITE_EDIT_FORM = {
  title: 'Edit Sprite',
  fields: [
    { name: 'name', type: 'input-text', label: 'Name', required: true },
    { name: 'description', type: 'input-textarea', label: 'Description' },
    TAG_FIELD,
    { name: 'sprite-slot', type: 'slot', slot: 'sprite-slot', label: 'Image' },
  ],
  actions: { buttons: [{ id: 'submit', label: 'Update Sprite', validate: true }] },
};

const spriteDetailFields = (item) => buildImageDetailFields(item)
  .map((field) => (field.slot === 'image-tags' ? { ...field, slot: 'sprite-tags' } : field));

const base = createMediaResourcePageStore({
  itemType: 'image', resourceType: 'characterSprites', title: 'Character Sprites', selectedResourceId: 'characters', resourceCategory: 'assets',
  uploadText: 'Upload', acceptedFileTypes: ACCEPTED_IMAGE_TYPES, imageHeight: 225, maxWidth: 400, showZoomControls: true,
  buildMediaItem: buildImageCard, buildPendingMediaItem: buildPendingImageCard, buildDetailFields: spriteDetailFields,
  createEditForm: () => SPRITE_EDIT_FORM,
  hiddenMobileDetailSlots: ['image-file-id'],
  tagging: { tagFilterPlaceholder: 'Filter tags' },
  extraState: () => ({ characterId: undefined, characterName: '', characterFound: true, fullImagePreviewVisible: false, fullImagePreviewFileId: undefined }),
  extraActions: {
    setCharacter({ state }, { characterId, name, found }) { Object.assign(state, { characterId, characterName: name ?? '', characterFound: found }); },
  },
  extendViewData: (state) => {
    const selected = state.selectedItemId ? state.data.items?.[state.selectedItemId] : undefined;
    return {
      selectedPreviewFileId: previewFileIdOf(selected) ?? null,
      characterTitle: state.characterName ? `${state.characterName} Sprites` : 'Character Sprites',
      characterNotFound: Boolean(state.characterId) && !state.characterFound,
      fullImagePreviewVisible: state.fullImagePreviewVisible,
      fullImagePreviewFileId: state.fullImagePreviewFileId ?? null,
    };
  },
});

export const characterSpritesStore = {
  ...base,
  showFullImagePreview: imagesStore.showFullImagePreview,
  hideFullImagePreview: imagesStore.hideFullImagePreview,
  selectAdjacentImageItemId: (context, { itemId, direction, distance = 1, clamp = false }) => adjacentId(base.selectVisibleImageOrder(context), itemId, direction, distance, clamp),
};
