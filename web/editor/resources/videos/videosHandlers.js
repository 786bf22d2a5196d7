// The videos page's events: the file page's uploads, edit dialog and guarded delete for videos, and the preview.
import { createMediaFilePageHandlers } from '../engine/mediaFilePageHandlers.js';
import { previewVideo } from '../views/videoPreview.js';
import { ACCEPTED_VIDEO_TYPES } from './videoFiles.js';
import { UNSUPPORTED_VIDEO } from './videoValues.js';

const videoFieldsOf = (upload, file) => ({
  type: 'video', fileId: upload.fileId, thumbnailFileId: upload.thumbnailFileId, name: upload.displayName ?? file?.name, description: '',
  duration: upload.duration, width: upload.dimensions?.width, height: upload.dimensions?.height,
});

const page = createMediaFilePageHandlers({
  resourceType: 'videos',
  noun: 'video',
  acceptedTypes: ACCEPTED_VIDEO_TYPES,
  wrongType: { message: UNSUPPORTED_VIDEO, title: 'Warning' },
  createItem: async (deps, { file, parentId, itemId }) => {
    const [upload] = (await deps.projectService.uploadFiles([file])) ?? [];
    if (!upload) return false;
    return deps.projectService.createVideo({
      videoId: itemId, fileRecords: upload.fileRecords, parentId, position: 'last', data: videoFieldsOf(upload, file),
    });
  },
  fileFieldsOf: (upload) => videoFieldsOf(upload),
  updateItem: (deps, videoId, change) => deps.projectService.updateVideo({ videoId, ...change }),
  deleteItem: (deps, videoId) => deps.projectService.deleteVideoIfUnused({ videoId, checkTargets: ['scenes', 'layouts'] }),
});

export const videosHandlers = {
  ...page,
  handleVideoItemDoubleClick: (deps, { _event }) => previewVideo(deps, _event.detail?.itemId, { selectInExplorer: true }),
  handleVideoItemPreview: (deps, { _event }) => previewVideo(deps, _event.detail?.itemId),
  handleFileExplorerDoubleClick: (deps, { _event }) => previewVideo(deps, _event.detail?.itemId ?? _event.detail?.id),
  handleVideoPreviewClose(deps) {
    deps.store.setVideoNotVisible();
    deps.render();
  },
  handleVideoPreviewLoadedData(deps) {
    deps.store.setVideoPreviewReady({ isVideoPreviewReady: true });
  },
  handleVideoPreviewSeeked(deps) {
    deps.store.setVideoPreviewReady({ isVideoPreviewReady: true });
  },
};
