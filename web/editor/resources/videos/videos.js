// "vlm-videos": the project's videos by folder, with uploads, the detail column with the thumbnail, the edit
// dialog and tags.
import { mediaResourcePage } from '../engine/mediaResourcePage.js';
import { videosHandlers } from './videosHandlers.js';
import { videosStore } from './videosStore.js';

const DETAIL_THUMBNAIL = { '$if selectedThumbnailFileId': [{ 'lmcr-view slot=video-thumbnail-file-id h=135': [
  { 'vlm-file-image :fileId=${selectedThumbnailFileId} w=f h=f': [] },
] }] };

export const videos = mediaResourcePage({
  componentName: 'vlm-videos',
  slotPrefix: 'video',
  itemsPerRowConfigKey: 'groupVideosView.itemsPerRow',
  detailSlots: [DETAIL_THUMBNAIL],
  store: videosStore,
  handlers: videosHandlers,
});
