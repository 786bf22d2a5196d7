import test from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { createProjectFileService, importImageFile } from './projectFileService.js';

// A file object whose claimed size differs from its bytes: records must follow the bytes.
const fileOf = (name, type, bytes) => ({ name, type, size: 999, arrayBuffer: async () => Uint8Array.from(bytes).buffer });

function setup(media = {}) {
  const written = new Map();
  let next = 0;
  const warnings = [];
  const service = createProjectFileService({
    idGenerator: () => `id${next++}`,
    fileAdapter: {
      continueOnUploadError: false,
      async storeFile({ file, bytes, idGenerator }) {
        const fileId = idGenerator();
        written.set(fileId, bytes ?? new Uint8Array(await file.arrayBuffer()));
        return { fileId, downloadUrl: `asset://localhost/${fileId}` };
      },
      getFileContent: async ({ fileId }) => ({ url: `asset://localhost/${fileId}` }),
    },
    getCurrentReference: () => ({ projectPath: '/p', cacheKey: '/p' }),
    media: {
      loadImage: async () => ({ width: 8, height: 4 }),
      imageThumbnail: async () => ({ blob: new Blob([new Uint8Array([7, 7])], { type: 'image/png' }), width: 8, height: 4, format: 'image/png' }),
      videoMetadata: async () => ({ width: 160, height: 90, duration: 1.5 }),
      videoThumbnail: async () => { throw new Error('no decoder'); },
      ...media,
    },
    logger: { warn: (...args) => warnings.push(args), error: () => {} },
  });
  return { service, written, warnings };
}

const digest = (bytes) => createHash('sha256').update(bytes).digest('hex');

test('records carry the size and digest of the stored bytes', async () => {
  const { service, written } = setup();
  const { fileRecord, fileRecords } = await service.storeFile({ file: fileOf('a.bin', '', [1, 2, 3]) });
  assert.deepEqual(fileRecord, { id: 'id0', mimeType: 'application/octet-stream', size: 3, sha256: digest(written.get('id0')) });
  assert.deepEqual(fileRecords, [fileRecord]);
});

test('a video whose thumbnail fails is kept, with the thumbnail keys left out and a warning', async () => {
  const { service, warnings } = setup();
  const [video] = await service.uploadFiles([fileOf('clip.mp4', 'video/mp4', [0, 1])]);
  assert.deepEqual(Object.keys(video).sort(), ['dimensions', 'displayName', 'downloadUrl', 'duration', 'file', 'fileId', 'fileRecord', 'fileRecords', 'success', 'type']);
  assert.equal(warnings[0][0], '[videoUpload] thumbnail.failed');
});

test('media the web view cannot read are refused before anything is stored', async () => {
  const unreadable = async () => { throw new Error('Unable to load image'); };
  const cases = [
    ['a video without size or duration', { videoMetadata: async () => undefined }, fileOf('clip.mp4', 'video/mp4', [1]), 'Failed to decode video file: Unsupported format'],
    ['a video of no length', { videoMetadata: async () => ({ width: 0, height: 0, duration: NaN }) }, fileOf('x.mp4', '', [1]), 'Failed to decode video file: Unsupported format'],
    ['a sound that does not decode', { decodeAudio: async () => { throw new Error('Failed to decode audio file: Unsupported format'); } }, fileOf('a.mp3', 'audio/mpeg', [1]), 'Failed to decode audio file: Unsupported format'],
    ['an image that does not load', { loadImage: unreadable, imageThumbnail: unreadable }, fileOf('a.png', 'image/png', [1]), 'Unable to load image'],
  ];
  for (const [name, media, file, message] of cases) {
    const { service, written } = setup(media);
    await assert.rejects(service.uploadFiles([file]), { message }, name);
    assert.equal(written.size, 0, name);
  }
});

test('the first failing file aborts the upload on the desktop', async () => {
  const { service } = setup({ decodeAudio: async () => { throw new Error('Failed to decode audio file: Unsupported format'); } });
  await assert.rejects(service.uploadFiles([fileOf('a.png', 'image/png', [1]), fileOf('b.wav', 'audio/wav', [2])]), { message: 'Failed to decode audio file: Unsupported format' });
});

test('importing an image creates the item with the upload records, last in its folder', async () => {
  const { service } = setup();
  const calls = [];
  const createImage = async (options) => { calls.push(options); return options.imageId; };
  const result = await importImageFile({ uploadFiles: service.uploadFiles, createImage }, { file: fileOf('Sky.png', 'image/png', [5]), parentId: 'f', imageId: 'img9' });
  assert.deepEqual([result.valid, result.imageId], [true, 'img9']);
  assert.deepEqual(calls[0].data, { type: 'image', fileId: 'id0', thumbnailFileId: 'id1', name: 'Sky', width: 8, height: 4 });
  assert.deepEqual([calls[0].parentId, calls[0].position, calls[0].fileRecords.length], ['f', 'last', 2]);
  const none = await importImageFile({ uploadFiles: async () => [], createImage }, { file: fileOf('x.png', 'image/png', [1]) });
  assert.deepEqual(none, { valid: false, error: { code: 'upload_failed', message: 'Failed to upload image.' } });
});
