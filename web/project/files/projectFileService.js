// The project file service: stores the bytes of every added file with its digest, and derives what each kind of
// media needs (image size and thumbnail, audio waveform, video size, duration and thumbnail, font family).
// Every record's size and digest come from the very bytes that were stored.
import * as browserMedia from './browserMedia.js';
import {
  assertProjectFileId, detectFileType, displayNameOf, fontFamilyFromName, recordMimeType,
} from './fileKinds.js';
import { waveformAmplitudes, waveformFileText } from './mediaMath.js';
import { createDesktopFileAdapter } from './desktopFileAdapter.js';
import { assertImageSizeWithinLimit } from './imageHeader.js';

export async function sha256Hex(bytes) {
  const subtle = globalThis.crypto?.subtle;
  if (!subtle) throw new Error('SHA-256 hashing is unavailable in this runtime.');
  const digest = new Uint8Array(await subtle.digest('SHA-256', bytes));
  return Array.from(digest, (byte) => byte.toString(16).padStart(2, '0')).join('');
}

const bytesOf = async (file, bytes) => bytes ?? new Uint8Array(await file.arrayBuffer());
const isPlayableVideo = (metadata) => metadata?.width > 0 && metadata.height > 0 && Number.isFinite(metadata.duration) && metadata.duration > 0;
const defined = (object) => Object.fromEntries(Object.entries(object).filter(([, value]) => value !== undefined));

/**
 * `getCurrentReference()` gives {projectPath, cacheKey} of the current project; `media` is the web view's
 * decoding side (browserMedia by default).
 */
export function createProjectFileService({ idGenerator, fileAdapter, getCurrentReference, media = browserMedia, logger = console }) {
  async function storeBytes({ file, bytes, kind = 'generic', projectPath }) {
    const content = await bytesOf(file, bytes);
    const [stored, sha256] = await Promise.all([
      fileAdapter.storeFile({ file, bytes: content, projectPath, idGenerator, getCurrentReference }),
      sha256Hex(content),
    ]);
    const fileRecord = { id: stored.fileId, mimeType: recordMimeType(kind, content, file), size: content.byteLength, sha256 };
    return { ...stored, fileRecord, bytes: content };
  }

  async function storeFile({ file, bytes }) {
    const { bytes: _bytes, ...stored } = await storeBytes({ file, bytes });
    return { ...stored, fileRecords: [stored.fileRecord] };
  }

  async function storeFileForProject({ projectPath, file, bytes }) {
    const { bytes: _bytes, ...stored } = await storeBytes({ file, bytes, projectPath });
    return stored;
  }

  const storeBlob = (blob, name) => storeBytes({ file: new File([blob], name, { type: blob.type }) });

  // Every upload reads its media before storing anything, so a file the web view cannot read leaves
  // files/ as it was.
  async function uploadImage(file, { skipImageThumbnail }) {
    const content = await bytesOf(file);
    assertImageSizeWithinLimit(content);
    const bitmap = await media.loadImage(new Blob([content], { type: file.type })).catch(() => null);
    const thumbnailData = skipImageThumbnail ? undefined : await media.imageThumbnail(bitmap);
    const stored = await storeBytes({ file, bytes: content, kind: 'image' });
    const dimensions = bitmap ? { width: bitmap.width, height: bitmap.height } : null;
    const base = { fileId: stored.fileId, downloadUrl: stored.downloadUrl, fileRecord: stored.fileRecord, dimensions, type: 'image' };
    if (skipImageThumbnail) return { ...base, fileRecords: [stored.fileRecord] };
    const thumbnail = await storeBlob(thumbnailData.blob, `thumbnail_${file.name}`);
    return { ...base, thumbnailFileId: thumbnail.fileId, thumbnailData, fileRecords: [stored.fileRecord, thumbnail.fileRecord] };
  }

  async function uploadAudio(file) {
    const content = await bytesOf(file);
    const buffer = await media.decodeAudio(content);
    const stored = await storeBytes({ file, bytes: content, kind: 'audio' });
    const waveformData = {
      amplitudes: waveformAmplitudes(buffer.getChannelData(0)),
      duration: Math.round(buffer.duration * 100) / 100,
      sampleRate: buffer.sampleRate,
      channels: buffer.numberOfChannels,
    };
    const text = waveformFileText(waveformData);
    const waveform = await storeBytes({ file: new File([text], `metadata_${idGenerator()}.json`, { type: 'application/json' }) });
    return {
      fileId: stored.fileId, downloadUrl: stored.downloadUrl, fileRecord: stored.fileRecord,
      waveformDataFileId: waveform.fileId, waveformData, duration: waveformData.duration, type: 'audio',
      fileRecords: [stored.fileRecord, waveform.fileRecord],
    };
  }

  // A video must show its size and duration; a thumbnail that cannot be made only warns, and the video is
  // stored without one.
  async function uploadVideo(file) {
    const content = await bytesOf(file);
    const url = URL.createObjectURL(new Blob([content], { type: file.type || 'video/mp4' }));
    try {
      const metadata = await media.videoMetadata(url);
      if (!isPlayableVideo(metadata)) throw new Error('Failed to decode video file: Unsupported format');
      const [stored, thumbnailData] = await Promise.all([
        storeBytes({ file, bytes: content, kind: 'video' }),
        media.videoThumbnail(url).catch((error) => {
          logger.warn('[videoUpload] thumbnail.failed', { fileName: file.name, fileSize: content.byteLength, fileType: file.type, error: error?.message ?? String(error) });
          return undefined;
        }),
      ]);
      const thumbnail = thumbnailData ? await storeBlob(thumbnailData.blob, `thumbnail_${file.name}`) : undefined;
      return defined({
        fileId: stored.fileId, downloadUrl: stored.downloadUrl, fileRecord: stored.fileRecord,
        thumbnailFileId: thumbnail?.fileId, thumbnailData,
        dimensions: { width: metadata.width, height: metadata.height },
        duration: metadata.duration, type: 'video',
        fileRecords: thumbnail ? [stored.fileRecord, thumbnail.fileRecord] : [stored.fileRecord],
      });
    } finally {
      URL.revokeObjectURL(url);
    }
  }

  async function uploadFont(file) {
    const content = await bytesOf(file);
    const fontName = fontFamilyFromName(file.name);
    const fontUrl = URL.createObjectURL(new Blob([content], { type: file.type }));
    try {
      await media.loadFontFamily(fontName, content);
    } catch (error) {
      URL.revokeObjectURL(fontUrl);
      throw new Error(`Invalid font file: ${error?.message ?? error}`, { cause: error });
    }
    const stored = await storeBytes({ file, bytes: content, kind: 'font' });
    return { fileId: stored.fileId, downloadUrl: stored.downloadUrl, fileRecord: stored.fileRecord, fontName, fontUrl, type: 'font', fileRecords: [stored.fileRecord] };
  }

  async function uploadGeneric(file) {
    const stored = await fileAdapter.storeFile({ file, bytes: await bytesOf(file), idGenerator, getCurrentReference });
    return { fileId: stored.fileId, downloadUrl: stored.downloadUrl, type: 'generic', fileRecords: [] };
  }

  const UPLOADERS = { image: uploadImage, audio: uploadAudio, video: uploadVideo, font: uploadFont, generic: uploadGeneric };

  async function uploadFiles(files, options = {}) {
    const results = [];
    for (const file of files ?? []) {
      try {
        const result = await UPLOADERS[detectFileType(file)](file, options);
        results.push({ ...result, success: true, file, displayName: displayNameOf(file.name) });
      } catch (error) {
        if (fileAdapter.continueOnUploadError === false) throw error;
        logger.error(`Failed to upload ${file.name}:`, error);
      }
    }
    return results;
  }

  async function getFileContent(fileId) {
    const id = assertProjectFileId(fileId);
    return fileAdapter.getFileContent({ fileId: id, getCurrentReference });
  }

  async function downloadMetadata(fileId) {
    try {
      const { url } = await getFileContent(fileId);
      const response = await fetch(url);
      if (!response.ok) {
        logger.error('Failed to download metadata:', response.statusText);
        return null;
      }
      return await response.json();
    } catch (error) {
      logger.error('Failed to download metadata:', error);
      return null;
    }
  }

  async function loadFontFile({ fontName, fileId } = {}) {
    if (!fontName || !fileId || fileId === 'undefined') throw new Error('Invalid font parameters: fontName and fileId are required.');
    try {
      const { url } = await getFileContent(fileId);
      const response = await fetch(url);
      await media.loadFontFamily(fontName, new Uint8Array(await response.arrayBuffer()));
      return { success: true };
    } catch (error) {
      logger.error('Failed to load font file:', error);
      return { success: false, error: error?.message ?? String(error) };
    }
  }

  return {
    storeFile,
    storeFileForProject,
    uploadFiles,
    getFileContent,
    downloadMetadata,
    loadFontFile,
    detectFileType,
    getFileByProjectId: (projectId, fileId) => fileAdapter.getFileByProjectId(projectId, fileId),
  };
}

/** Uploads one image and creates its image item with the upload's file records. */
export async function importImageFile({ uploadFiles, createImage }, { file, parentId, imageId }) {
  const [upload] = await uploadFiles([file]);
  if (!upload) return { valid: false, error: { code: 'upload_failed', message: 'Failed to upload image.' } };
  const created = await createImage({
    imageId,
    data: defined({
      type: 'image', fileId: upload.fileId, thumbnailFileId: upload.thumbnailFileId, name: upload.displayName,
      width: upload.dimensions?.width, height: upload.dimensions?.height,
    }),
    fileRecords: upload.fileRecords,
    parentId,
    position: 'last',
  });
  if (typeof created !== 'string') return created;
  return { valid: true, imageId: created, uploadResult: upload };
}

/** The file operations of the desktop project service over the native fs commands. */
export function desktopFileOperations({ invoke, convert, media }) {
  return ({ getCurrentProjectPath, idGenerator, createImage }) => {
    const getCurrentReference = () => {
      const projectPath = getCurrentProjectPath();
      if (!projectPath) throw new Error('No project selected (missing ?p= in URL)');
      return { projectPath, cacheKey: projectPath };
    };
    const fileAdapter = createDesktopFileAdapter({ invoke, convert });
    const service = createProjectFileService({ idGenerator, fileAdapter, getCurrentReference, media });
    return { ...service, importImageFile: (options) => importImageFile({ uploadFiles: service.uploadFiles, createImage }, options) };
  };
}
