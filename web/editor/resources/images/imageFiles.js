// What the images page accepts and how an image is shown: cards, detail fields, sizes.

export const ACCEPTED_IMAGE_TYPES = ['.jpg', '.jpeg', '.png', '.webp'];
export const WRONG_TYPE_MESSAGE = 'Only JPG/JPEG, PNG, and WEBP images are supported.';

const UNITS = ['B', 'KB', 'MB', 'GB'];

/** "1.5 KB" for 1536; nothing for a missing, negative or non-numeric size. */
export function formatFileSize(bytes) {
  if (typeof bytes !== 'number' || !Number.isFinite(bytes) || bytes < 0) return undefined;
  if (bytes === 0) return '0 B';
  let unit = 0;
  let value = bytes;
  while (value >= 1024 && unit < UNITS.length - 1) {
    value /= 1024;
    unit += 1;
  }
  return `${Number(value.toFixed(2))} ${UNITS[unit]}`;
}

/** "{width} / {height}", both rounded and at least 1; "16 / 9" without a usable size. */
export function aspectRatioOf(item) {
  const { width, height } = item ?? {};
  if (typeof width !== 'number' || typeof height !== 'number' || !(height > 0) || !Number.isFinite(width)) return '16 / 9';
  return `${Math.max(1, Math.round(width))} / ${Math.max(1, Math.round(height))}`;
}

export const previewFileIdOf = (item) => item?.thumbnailFileId ?? item?.fileId;

export const buildImageCard = (item) => ({
  id: item.id, name: item.name, cardKind: 'image', previewFileId: previewFileIdOf(item), previewAspectRatio: aspectRatioOf(item),
  canPreview: false, tagIds: item.tagIds,
});

export const buildPendingImageCard = (entry) => ({ id: entry.id, name: entry.name, cardKind: 'image', isProcessing: true, isInteractive: false, canPreview: false });

const hasSize = (item) => typeof item?.width === 'number' && typeof item?.height === 'number';

export function buildImageDetailFields(item) {
  return [
    { type: 'slot', slot: 'image-file-id' },
    { type: 'description', value: item.description ?? '' },
    { type: 'slot', slot: 'image-tags', label: 'Tags' },
    { type: 'text', label: 'File Type', value: item.fileType ?? '' },
    { type: 'text', label: 'File Size', value: formatFileSize(item.fileSize) ?? '' },
    { type: 'text', label: 'Dimensions', value: hasSize(item) ? `${item.width} × ${item.height}` : '' },
  ];
}

/** The fields a newly uploaded picture sets on an image record. */
export const imageFileFieldsOf = (upload) => ({
  fileId: upload.fileId, thumbnailFileId: upload.thumbnailFileId, width: upload.dimensions?.width, height: upload.dimensions?.height,
});
