// The videos page store: the media page store configured for videos, with the preview dialog's state.
import { createMediaResourcePageStore } from '../engine/mediaPageStore.js';
import { videoPreviewActions, videoPreviewState } from '../views/videoPreview.js';
import { ACCEPTED_VIDEO_TYPES, VIDEO_EDIT_FORM, buildPendingVideoCard, buildVideoCard, buildVideoDetailFields } from './videoFiles.js';

export const videosStore = createMediaResourcePageStore({
  itemType: 'video', resourceType: 'videos', title: 'Videos', selectedResourceId: 'videos', resourceCategory: 'assets',
  uploadText: 'Upload', acceptedFileTypes: ACCEPTED_VIDEO_TYPES, previewMenuLabel: 'Preview', showZoomControls: true,
    buildMediaItem: buildVideoCard, buildPendingMediaItem: buildPendingVideoCard, buildDetailFields: buildVideoDetailFields,
  createEditForm: () => VIDEO_EDIT_FORM, hiddenMobileDetailSlots: ['video-thumbnail-file-id'],
  tagging: { scopeKey: 'videos', tagFilterPlaceholder: 'Filter tags' },
  extraState: videoPreviewState,
  extraActions: videoPreviewActions,
  extendViewData: (state) => ({
    selectedThumbnailFileId: state.data.items?.[state.selectedItemId]?.thumbnailFileId ?? null,
    videoVisible: state.videoVisible, selectedVideo: state.selectedVideo ?? {},
  }),
});
