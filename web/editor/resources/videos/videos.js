// "vlm-videos": the project's videos by folder, with uploads, the detail column with the thumbnail, the edit
// dialog, tags and a preview dialog that plays the video.
import { mediaResourcePage, on } from '../engine/mediaResourcePage.js';
import { VIDEO_PREVIEW, VIDEO_PREVIEW_STYLES } from '../views/videoPreview.js';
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
  overlays: [VIDEO_PREVIEW],
  cardEvents: { 'item-dblclick': 'handleVideoItemDoubleClick', 'item-preview': 'handleVideoItemPreview' },
  refs: {
    videoDialog: on({ close: 'handleVideoPreviewClose' }),
    videoPlayer: on({ loadeddata: 'handleVideoPreviewLoadedData', seeked: 'handleVideoPreviewSeeked' }),
  },
  styles: VIDEO_PREVIEW_STYLES,
  store: videosStore,
  handlers: videosHandlers,
});
