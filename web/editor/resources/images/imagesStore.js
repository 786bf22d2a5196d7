// The images page store: the media page store configured for images, plus the full-window preview.
import { createMediaResourcePageStore } from '../engine/mediaPageStore.js';
import { TAG_FIELD } from '../tags/tagState.js';
import {
  ACCEPTED_IMAGE_TYPES, buildImageCard, buildImageDetailFields, buildPendingImageCard, previewFileIdOf,
} from './imageFiles.js';

export const IMAGE_EDIT_FORM = {
  title: 'Edit Image',
  fields: [
    { name: 'name', type: 'input-text', label: 'Name', required: true },
    { name: 'description', type: 'input-textarea', label: 'Description' },
    TAG_FIELD,
    { name: 'image-slot', type: 'slot', slot: 'image-slot', label: 'Image' },
  ],
  actions: { buttons: [{ id: 'submit', label: 'Update Image', validate: true }] },
};

/** The id `distance` steps from `itemId` in `order`; past an end: nothing, or the end itself when clamping. */
export function adjacentId(order, itemId, direction, distance = 1, clamp = false) {
  if (order.length === 0) return undefined;
  const index = order.indexOf(itemId);
  if (index < 0) return direction === 'previous' ? order[order.length - 1] : order[0];
  const next = index + (direction === 'previous' ? -distance : distance);
  if (next >= 0 && next < order.length) return order[next];
  return clamp ? order[Math.min(order.length - 1, Math.max(0, next))] : undefined;
}

const base = createMediaResourcePageStore({
  itemType: 'image', resourceType: 'images', title: 'Images', selectedResourceId: 'images', resourceCategory: 'assets',
  uploadText: 'Upload', acceptedFileTypes: ACCEPTED_IMAGE_TYPES, imageHeight: 225, maxWidth: 400, showZoomControls: true,
  buildMediaItem: buildImageCard, itemOnlyCards: true, buildPendingMediaItem: buildPendingImageCard, buildDetailFields: buildImageDetailFields,
  createEditForm: () => IMAGE_EDIT_FORM, hiddenMobileDetailSlots: ['image-file-id'],
  tagging: { scopeKey: 'images', tagFilterPlaceholder: 'Filter tags' },
  extraState: () => ({ fullImagePreviewVisible: false, fullImagePreviewFileId: undefined }),
  extendViewData: (state) => {
    const selected = state.selectedItemId ? state.data.items?.[state.selectedItemId] : undefined;
    return {
      selectedPreviewFileId: previewFileIdOf(selected) ?? null,
      fullImagePreviewVisible: state.fullImagePreviewVisible,
      fullImagePreviewFileId: state.fullImagePreviewFileId ?? null,
    };
  },
});

function showFullImagePreview({ state }, { itemId }) {
  const item = state.data.items?.[itemId];
  if (!item) return;
  state.selectedItemId = itemId;
  state.selectedFolderId = undefined;
  state.fullImagePreviewVisible = true;
  state.fullImagePreviewFileId = item.fileId;
}

function hideFullImagePreview({ state }) {
  state.fullImagePreviewVisible = false;
  state.fullImagePreviewFileId = undefined;
}

export const imagesStore = {
  ...base,
  showFullImagePreview,
  hideFullImagePreview,
  selectAdjacentImageItemId: (context, { itemId, direction, distance = 1, clamp = false }) => adjacentId(base.selectVisibleImageOrder(context), itemId, direction, distance, clamp),
};
