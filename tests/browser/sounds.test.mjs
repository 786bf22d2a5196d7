// The sounds and videos pages in headless Chromium at the test host's origin, through the real bridge and
// SQLite: a WAV uploaded into a folder is stored with its waveform file and length and shown on its card; a
// double click plays it in the bar at the bottom, which keeps clear of the explorer as it is resized; files of
// other formats are refused before anything is stored.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { openResourcePageHost } from './resourcePageHost.mjs';
import { mp4, wavFile } from './soundsFixtures.mjs';
import { parseWaveform } from '../../web/editor/resources/sounds/soundValues.js';

let host;
let page;

/**
 * A mono 16-bit WAV of one second at the decoder's 44,100 Hz (so nothing is resampled): silence, then a
 * constant level from sample 22,000, where the 500th of the 1,000 waveform blocks of 44 samples begins.
 */
const wav = () => wavFile({ rate: 44100, count: 44100, sampleAt: (index) => (index < 22000 ? 0 : 16000) });

const storedFileCount = () => (fs.existsSync(path.join(host.storyPath, 'files')) ? fs.readdirSync(path.join(host.storyPath, 'files')).length : 0);

async function uploadThroughButton(view, groupId, files) {
  const chooser = page.waitForEvent('filechooser');
  await view.locator(`vlm-media-resources-view .uploadButton[data-group-id="${groupId}"]`).click();
  await (await chooser).setFiles(files);
}

async function alertText() {
  await host.messages().first().waitFor();
  const text = await host.messages().first().textContent();
  await host.closeAlerts();
  return text;
}

const createFolder = (collection, name) => page.evaluate(async ({ collection: kind, name: folderName }) => {
  const { projectService } = window.__velmora;
  const id = projectService.createId();
  const create = kind === 'sounds' ? projectService.createSound : projectService.createVideo;
  await create({ [kind === 'sounds' ? 'soundId' : 'videoId']: id, data: { type: 'folder', name: folderName }, parentId: null, position: 'last' });
  return id;
}, { collection, name });

before(async () => {
  host = await openResourcePageHost({ prefix: 'sounds', projectName: 'Sounds' });
  page = host.page;
});
after(() => host?.close());

describe('sounds page', () => {
  let folderId;
  let view;
  let created;

  before(async () => {
    folderId = await createFolder('sounds', 'Rain');
    view = await host.mount('vlm-sounds', 'vlm-base-file-explorer .row');
  });

  test('a WAV is stored with its length and a waveform of 0 then 255, and its card shows 0:01', async () => {
    await uploadThroughButton(view, folderId, [{ name: 'step.WAV', mimeType: 'audio/wav', buffer: wav() }]);
    await view.locator('.card .cardCaption', { hasText: '0:01' }).waitFor();
    while (!created) {
      [created] = host.draftsOf('sound.create').map((draft) => draft.payload).filter((payload) => payload.data.type === 'sound');
      await page.waitForTimeout(100);
    }
    assert.equal(created.parentId, folderId);
    assert.deepEqual([created.data.name, created.data.duration, created.data.description], ['step', 1, '']);
    const waveformText = await page.evaluate(async (fileId) => {
      const { url } = await window.__velmora.projectService.getFileContent(fileId);
      return (await fetch(url)).text();
    }, created.data.waveformDataFileId);
    const amplitudes = parseWaveform(waveformText);
    assert.equal(amplitudes.length, 1000);
    assert.deepEqual([...new Set(amplitudes.slice(0, 500))], [0]);
    assert.deepEqual([...new Set(amplitudes.slice(500))], [255]);
  });

  test('a double click plays the sound in a bar at the bottom between the explorer and the detail column, which closes', async () => {
    await view.locator(`.card[data-id="${created.soundId}"]`).dblclick();
    const bar = view.locator('#audioBar');
    await bar.locator('vlm-audio-player .time', { hasText: '/ 0:01' }).waitFor();
    assert.equal(await bar.locator('vlm-audio-player .title').textContent(), 'step');
    const [box, explorer, detail] = await Promise.all([bar.boundingBox(), view.locator('#keyboardScope').boundingBox(), view.locator('.detail').boundingBox()]);
    assert.deepEqual([box.height, box.y + box.height], [72, 900]);
    assert.deepEqual([box.x, box.x + box.width], [explorer.x + explorer.width, detail.x], 'the bar covers neither column');
    assert.equal(explorer.y + explorer.height, 900, 'the explorer reaches the bottom');
    await bar.locator('vlm-audio-player .close').click();
    await bar.waitFor({ state: 'detached' });
  });

  test('the card and the detail draw the stored waveform', async () => {
    await view.locator(`.card[data-id="${created.soundId}"]`).click();
    await view.locator('.detail vlm-waveform-visualizer lmcr-waveform canvas').waitFor();
    await view.locator(`.card[data-id="${created.soundId}"] vlm-waveform-visualizer lmcr-waveform canvas`).waitFor();
  });

  test('a FLAC is refused before anything is stored', async () => {
    const drafts = host.draftsOf('sound.create').length;
    const files = storedFileCount();
    await uploadThroughButton(view, folderId, [{ name: 'take.flac', mimeType: 'audio/flac', buffer: wav() }]);
    assert.equal(await alertText(), 'The audio file format is not supported. Please use MP3, WAV, or OGG (Windows only) files.');
    assert.equal(host.draftsOf('sound.create').length, drafts);
    assert.equal(storedFileCount(), files);
  });
});

describe('videos page', () => {
  let folderId;
  let view;

  before(async () => {
    folderId = await createFolder('videos', 'Clips');
    view = await host.mount('vlm-videos', 'vlm-base-file-explorer .row');
  });

  test('an MP4 is stored with its thumbnail, size and length, and a double click plays it in the preview', async () => {
    await uploadThroughButton(view, folderId, [{ name: 'clip.mp4', mimeType: 'video/mp4', buffer: mp4(host.root) }]);
    let created;
    while (!created) {
      [created] = host.draftsOf('video.create').map((draft) => draft.payload).filter((payload) => payload.data.type === 'video');
      await page.waitForTimeout(100);
    }
    assert.deepEqual([created.data.name, created.data.width, created.data.height, Math.round(created.data.duration)], ['clip', 64, 48, 1]);
    assert.ok(created.data.thumbnailFileId);
    await view.locator(`.card[data-id="${created.videoId}"]`).dblclick();
    const video = view.locator('lmcr-dialog#videoDialog video.videoPlayer');
    await video.waitFor();
    await page.waitForFunction((element) => element.readyState >= 2, await video.elementHandle());
    assert.equal(await video.evaluate((element) => element.muted), false);
    await view.locator('lmcr-dialog#videoDialog').evaluate((dialog) => dialog.dispatchEvent(new CustomEvent('close')));
    await video.waitFor({ state: 'detached' });
  });

  test('a file other than MP4 is refused before anything is stored', async () => {
    const files = storedFileCount();
    const drafts = host.draftsOf('video.create').length;
    await uploadThroughButton(view, folderId, [{ name: 'clip.mov', mimeType: 'video/quicktime', buffer: Buffer.from('not stored') }]);
    assert.equal(await alertText(), 'Only MP4 videos are supported.');
    assert.equal(host.draftsOf('video.create').length, drafts);
    assert.equal(storedFileCount(), files);
  });
});
