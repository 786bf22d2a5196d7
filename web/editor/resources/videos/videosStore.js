// The videos page store: the media page store configured for videos.
import { createMediaResourcePageStore } from '../engine/mediaPageStore.js';
import { ACCEPTED_VIDEO_TYPES, VIDEO_EDIT_FORM, buildPendingVideoCard, buildVideoCard, buildVideoDetailFields } from './videoFiles.js';

export const videosStore = createMediaResourcePageStore({
  itemType: 'video', resourceType: 'videos', title: 'Videos', selectedResourceId: 'videos', resourceCategory: 'assets',
  uploadText: 'Upload', acceptedFileTypes: ACCEPTED_VIDEO_TYPES, previewMenuLabel: null, showZoomControls: true,
  centerItemContextMenuItems: [{ label: 'Edit', value: 'edit-item' }, { label: 'Delete', value: 'delete-item' }],
  buildMediaItem: buildVideoCard, buildPendingMediaItem: buildPendingVideoCard, buildDetailFields: buildVideoDetailFields,
  createEditForm: () => VIDEO_EDIT_FORM, hiddenMobileDetailSlots: ['video-thumbnail-file-id'],
  tagging: { scopeKey: 'videos', tagFilterPlaceholder: 'Filter tags' },
  extendViewData: (state) => ({ selectedThumbnailFileId: state.data.items?.[state.selectedItemId]?.thumbnailFileId ?? null }),
});
