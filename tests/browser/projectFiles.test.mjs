// Uploads through the project file service in headless Chromium at the test host's origin: the bytes reach
// files/{id} through the real native commands, and each kind gets its thumbnail, waveform or font type.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser, startHttpHost } from './browser.mjs';

const ROOT = fileURLToPath(new URL('../..', import.meta.url));
const FONT = '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf';

let browser;
let served;
let folder;
let page;
before(async () => {
  folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-files-'));
  // Files are stored only in a folder that holds its project's database.
  fs.writeFileSync(path.join(folder, 'project.db'), '');
  served = await startHttpHost({ grants: [folder] });
  browser = await launchBrowser();
  page = await browser.newPage();
  // The page and the raw web modules are served at the host's own origin, so the bridge is the host's.
  await page.route(`${served.origin}/test/**`, (route) => route.fulfill({ contentType: 'text/html', body: '<!doctype html><meta charset="utf-8"><title>files</title>' }));
  await page.route(`${served.origin}/web/**`, (route) => {
    const file = path.join(ROOT, decodeURIComponent(new URL(route.request().url()).pathname));
    route.fulfill({ contentType: 'text/javascript', body: fs.readFileSync(file) });
  });
  await page.goto(`${served.origin}/test/files.html`);
});
after(async () => {
  await browser?.close();
  await served?.host.close();
  fs.rmSync(folder, { recursive: true, force: true });
});

const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');
const stored = (fileId) => fs.readFileSync(path.join(folder, 'files', fileId));

// Runs the uploads in the page; `spec` lists how each file is made there.
function upload(specs, options = {}) {
  return page.evaluate(async ({ specs, options, projectPath }) => {
    const { invoke } = await import('/web/native/invoke.js');
    const { createDesktopFileAdapter } = await import('/web/project/files/desktopFileAdapter.js');
    const { createProjectFileService } = await import('/web/project/files/projectFileService.js');
    let next = 0;
    const service = createProjectFileService({
      idGenerator: () => `f${Date.now().toString(36)}${next++}`,
      fileAdapter: createDesktopFileAdapter({ invoke }),
      getCurrentReference: () => ({ projectPath, cacheKey: projectPath }),
    });
    window.fileService = service;
    const png = async (width, height) => {
      const canvas = document.createElement('canvas');
      Object.assign(canvas, { width, height });
      const context = canvas.getContext('2d');
      context.fillStyle = '#c33';
      context.fillRect(0, 0, width, height);
      return new Promise((resolve) => { canvas.toBlob(resolve, 'image/png'); });
    };
    const wav = (samples, rate) => {
      const view = new DataView(new ArrayBuffer(44 + samples * 2));
      const text = (at, value) => [...value].forEach((c, i) => view.setUint8(at + i, c.charCodeAt(0)));
      text(0, 'RIFF'); view.setUint32(4, 36 + samples * 2, true); text(8, 'WAVEfmt ');
      view.setUint32(16, 16, true); view.setUint16(20, 1, true); view.setUint16(22, 1, true);
      view.setUint32(24, rate, true); view.setUint32(28, rate * 2, true); view.setUint16(32, 2, true); view.setUint16(34, 16, true);
      text(36, 'data'); view.setUint32(40, samples * 2, true);
      for (let i = 0; i < samples; i += 1) view.setInt16(44 + i * 2, Math.round(Math.sin(i / 20) * 12000 * (i / samples)), true);
      return new Blob([view.buffer], { type: 'audio/wav' });
    };
    // One second of H.264 from a canvas: a colour sweep with a moving square.
    const mp4 = async () => {
      const canvas = document.createElement('canvas');
      Object.assign(canvas, { width: 160, height: 90 });
      const context = canvas.getContext('2d');
      const recorder = new MediaRecorder(canvas.captureStream(30), { mimeType: 'video/mp4;codecs=avc1' });
      const chunks = [];
      recorder.ondataavailable = (event) => chunks.push(event.data);
      const stopped = new Promise((resolve) => { recorder.onstop = resolve; });
      recorder.start();
      for (let i = 0; i < 30; i += 1) {
        context.fillStyle = `hsl(${i * 12}, 80%, 50%)`;
        context.fillRect(0, 0, 160, 90);
        context.fillStyle = '#000';
        context.fillRect(i * 4, 20, 30, 30);
        await new Promise((resolve) => { setTimeout(resolve, 33); });
      }
      recorder.stop();
      await stopped;
      return new Blob(chunks);
    };
    const files = await Promise.all(specs.map(async ({ kind, name, type, width, height, bytes }) => {
      if (kind === 'mp4') return new File([await mp4()], name, { type: '' });
      if (kind === 'png') return new File([await png(width, height)], name, { type: 'image/png' });
      if (kind === 'wav') return new File([wav(8000, 8000)], name, { type: 'audio/wav' });
      return new File([new Uint8Array(bytes)], name, { type });
    }));
    const results = await service.uploadFiles(files, options);
    return results.map(({ file: _file, thumbnailData, ...rest }) => ({
      ...rest,
      keys: Object.keys(rest),
      thumbnail: thumbnailData && { width: thumbnailData.width, height: thumbnailData.height, format: thumbnailData.format, selectedTime: thumbnailData.selectedTime },
      fileRecords: rest.fileRecords,
      waveformLength: rest.waveformData?.amplitudes.length,
      waveformPeak: rest.waveformData && Math.max(...rest.waveformData.amplitudes),
    }));
  }, { specs, options, projectPath: folder });
}

function assertRecordsMatchDisk(result) {
  for (const record of result.fileRecords) {
    const bytes = stored(record.id);
    assert.equal(record.sha256, sha256(bytes), `digest of ${record.id}`);
    assert.equal(record.size, bytes.length, `size of ${record.id}`);
  }
}

test('images get a thumbnail within 320 pixels, never enlarged; records match the stored bytes', async () => {
  const [wide, small] = await upload([
    { kind: 'png', name: 'wide.png', width: 4000, height: 1000 },
    { kind: 'png', name: 'small.png', width: 100, height: 50 },
  ]);
  const table = [[wide, { width: 4000, height: 1000 }, { width: 320, height: 80 }], [small, { width: 100, height: 50 }, { width: 100, height: 50 }]];
  for (const [result, dimensions, thumbnail] of table) {
    assert.equal(result.type, 'image');
    assert.deepEqual(result.dimensions, dimensions);
    assert.deepEqual({ width: result.thumbnail.width, height: result.thumbnail.height }, thumbnail);
    assert.match(result.thumbnail.format, /^image\/(webp|png)$/);
    assert.deepEqual(result.fileRecords.map((record) => record.id), [result.fileId, result.thumbnailFileId]);
    assertRecordsMatchDisk(result);
  }
  assert.equal(wide.displayName, 'wide');
  const [plain] = await upload([{ kind: 'png', name: 'plain.png', width: 10, height: 10 }], { skipImageThumbnail: true });
  assert.deepEqual([plain.thumbnailFileId, plain.fileRecords.length], [undefined, 1]);
});

test('a sound gets a stored waveform of 1000 amplitudes', async () => {
  const [sound] = await upload([{ kind: 'wav', name: 'tone.wav' }]);
  assert.equal(sound.type, 'audio');
  assert.equal(sound.waveformLength, 1000);
  assert.equal(sound.waveformPeak, 1);
  assert.equal(sound.duration, 1);
  const waveform = JSON.parse(stored(sound.waveformDataFileId));
  assert.equal(waveform.amplitudes.length, 1000);
  assert.ok(waveform.amplitudes.every((value) => Number.isInteger(value) && value >= 0 && value <= 255));
  assert.equal(sound.fileRecords[1].mimeType, 'application/json');
  assertRecordsMatchDisk(sound);
});

test('fonts and other files', async () => {
  const flac = [...Buffer.from('fLaC'), 0, 0, 0, 34, ...new Array(34).fill(0)];
  const [font, other] = await upload([
    { kind: 'raw', name: 'DejaVuSans.TTF', type: '', bytes: [...fs.readFileSync(FONT)] },
    { kind: 'raw', name: 'song.flac', type: 'audio/flac', bytes: flac },
  ]);
  assert.deepEqual([font.type, font.fontName, font.fileRecord.mimeType], ['font', 'DejaVuSans', 'font/ttf']);
  assert.match(font.fontUrl, /^blob:/);
  assertRecordsMatchDisk(font);

  assert.deepEqual([other.type, other.fileRecords], ['generic', []]);
  assert.deepEqual([...stored(other.fileId)], flac);
});

test('a video gets its size, duration and a thumbnail from a chosen frame', async () => {
  const [video] = await upload([{ kind: 'mp4', name: 'scene.mp4' }]);
  assert.equal(video.type, 'video');
  assert.deepEqual(video.dimensions, { width: 160, height: 90 });
  assert.ok(video.duration > 0.5 && video.duration < 2, `duration ${video.duration}`);
  assert.deepEqual([video.thumbnail.width, video.thumbnail.height, video.thumbnail.format], [160, 90, 'image/jpeg']);
  assert.ok(video.thumbnail.selectedTime > 0, 'a frame away from the very start');
  assert.deepEqual(video.fileRecords.map((record) => record.id), [video.fileId, video.thumbnailFileId]);
  assert.equal(video.fileRecords[1].mimeType, 'image/jpeg');
  assertRecordsMatchDisk(video);
});

test('media the web view cannot read, and images too large to load, fail the upload and leave files/ as it was', async () => {
  const mp4Header = [0, 0, 0, 24, ...Buffer.from('ftypisom'), 0, 0, 2, 0, ...Buffer.from('isomiso2')];
  // A PNG head that describes 20,000 x 20,000 pixels: refused from its header, before any decoding.
  const hugePng = [0x89, ...Buffer.from('PNG\r\n\x1a\n'), 0, 0, 0, 13, ...Buffer.from('IHDR'), 0, 0, 0x4e, 0x20, 0, 0, 0x4e, 0x20, 8, 2, 0, 0, 0];
  const cases = [
    [{ kind: 'raw', name: 'broken.wav', type: 'audio/wav', bytes: [1, 2, 3, 4] }, /Error: Failed to decode audio file: /],
    [{ kind: 'raw', name: 'notes.mp3', type: 'audio/mpeg', bytes: [...Buffer.from('just text, renamed')] }, /Error: Failed to decode audio file: /],
    [{ kind: 'raw', name: 'broken.ttf', type: 'font/ttf', bytes: [0, 1, 0, 0, 9, 9] }, /Error: Invalid font file: /],
    [{ kind: 'raw', name: 'notes.png', type: 'image/png', bytes: [...Buffer.from('just text, renamed')] }, /Error: Unable to load image/],
    [{ kind: 'raw', name: 'huge.png', type: 'image/png', bytes: hugePng }, /Error: This image is 20000 x 20000 pixels; images may be at most 16384 pixels on a side\./],
    [{ kind: 'raw', name: 'notes.mp4', type: 'video/mp4', bytes: [...Buffer.from('just text, renamed')] }, /Error: Failed to decode video file: Unsupported format/],
    [{ kind: 'raw', name: 'empty.mp4', type: '', bytes: [] }, /Error: Failed to decode video file: Unsupported format/],
    [{ kind: 'raw', name: 'noise.mp4', type: 'video/mp4', bytes: Array.from({ length: 4096 }, (_, i) => (i * 7919) % 251) }, /Error: Failed to decode video file: Unsupported format/],
    [{ kind: 'raw', name: 'CLIP.MP4', type: '', bytes: mp4Header }, /Error: Failed to decode video file: Unsupported format/],
  ];
  await upload([{ kind: 'png', name: 'first.png', width: 4, height: 4 }]);
  const before = fs.readdirSync(path.join(folder, 'files')).sort();
  for (const [spec, message] of cases) {
    await assert.rejects(upload([spec]), message, spec.name);
    assert.deepEqual(fs.readdirSync(path.join(folder, 'files')).sort(), before, spec.name);
  }
});

test('a stored file is read back by id; an id that leaves the files folder is refused', async () => {
  const answers = await page.evaluate(async () => Promise.all(['abc_DEF-1', 'a/b', ' ', 'x'.repeat(129)].map(
    (id) => window.fileService.getFileContent(id).then(({ url }) => url, (error) => error.message),
  )));
  // At the host's origin the file-serving scheme is the host's own "/asset/" path.
  assert.equal(answers[0], `${served.origin}/asset/${encodeURIComponent(path.join(folder, 'files', 'abc_DEF-1'))}`);
  assert.deepEqual(answers.slice(1), new Array(3).fill('Project file id is invalid.'));
});
