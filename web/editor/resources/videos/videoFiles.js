// How a video is shown: its card, processing card, detail fields and edit form.
import { formatFileSize } from '../images/imageFiles.js';
import { TAG_FIELD } from '../tags/tagState.js';
import { formatDimensions, formatVideoDuration } from './videoValues.js';

export const ACCEPTED_VIDEO_TYPES = ['.mp4'];

export const buildVideoCard = (item) => ({
  id: item.id, name: item.name, cardKind: 'video', thumbnailFileId: item.thumbnailFileId, previewFileId: item.thumbnailFileId,
  caption: formatVideoDuration(item.duration), canPreview: false, tagIds: item.tagIds,
});

export const buildPendingVideoCard = (entry) => ({ id: entry.id, name: entry.name, cardKind: 'video', isProcessing: true, isInteractive: false, canPreview: false });

export function buildVideoDetailFields(item) {
  return [
    { type: 'slot', slot: 'video-thumbnail-file-id' },
    { type: 'description', value: item.description ?? '' },
    { type: 'slot', slot: 'video-tags', label: 'Tags' },
    { type: 'text', label: 'File Type', value: item.fileType ?? 'MP4' },
    { type: 'text', label: 'File Size', value: formatFileSize(item.fileSize) ?? '' },
    { type: 'text', label: 'Dimensions', value: formatDimensions(item.width, item.height) },
    { type: 'text', label: 'Duration', value: formatVideoDuration(item.duration) },
  ];
}

export const VIDEO_EDIT_FORM = {
  title: 'Edit Video',
  fields: [
    { name: 'name', type: 'input-text', label: 'Name', required: true },
    { name: 'description', type: 'input-textarea', label: 'Description' },
    TAG_FIELD,
    { name: 'video-slot', type: 'slot', slot: 'video-slot', label: 'Video' },
  ],
  actions: { buttons: [{ id: 'submit', label: 'Update Video', validate: true }] },
};
