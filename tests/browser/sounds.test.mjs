// The sounds and videos pages in headless Chromium at the test host's origin, through the real bridge and
// SQLite: a WAV uploaded into a folder is stored with its waveform file and length and shown on its card; files
// of other formats are refused before anything is stored. Drafts are read from project.db with Python's sqlite3.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchBrowser, startHttpHost } from './browser.mjs';
import { parseWaveform } from '../../web/editor/resources/sounds/soundValues.js';

let browser;
let served;
let root;
let page;
let storyPath;

/**
 * A mono 16-bit WAV of one second at the decoder's 44,100 Hz (so nothing is resampled): silence, then a
 * constant level from sample 22,000, where the 500th of the 1,000 waveform blocks of 44 samples begins.
 */
function wav(rate = 44100) {
  const count = rate;
  const data = Buffer.alloc(count * 2);
  for (let index = 22000; index < count; index += 1) data.writeInt16LE(16000, index * 2);
  const header = Buffer.alloc(44);
  header.write('RIFF', 0);
  header.writeUInt32LE(36 + data.length, 4);
  header.write('WAVEfmt ', 8);
  header.writeUInt32LE(16, 16);
  header.writeUInt16LE(1, 20);
  header.writeUInt16LE(1, 22);
  header.writeUInt32LE(rate, 24);
  header.writeUInt32LE(rate * 2, 28);
  header.writeUInt16LE(2, 32);
  header.writeUInt16LE(16, 34);
  header.write('data', 36);
  header.writeUInt32LE(data.length, 40);
  return Buffer.concat([header, data]);
}

function draftsOf(type) {
  const script = `
import json, sqlite3, sys, zlib, gzip
con = sqlite3.connect(sys.argv[1])
out = []
for kind, payload, compression in con.execute('SELECT type, payload, payload_compression FROM local_drafts WHERE type = ? ORDER BY draft_clock', (sys.argv[2],)):
    data = bytes(payload) if not isinstance(payload, str) else payload.encode()
    if compression == 'gzip': data = gzip.decompress(data)
    elif compression: data = zlib.decompress(data)
    out.append(json.loads(data))
print(json.dumps(out))`;
  return JSON.parse(execFileSync('python3', ['-c', script, path.join(storyPath, 'project.db'), type], { encoding: 'utf8' }));
}

const soundsPage = () => page.locator('#under-test vlm-sounds');
const groupView = () => soundsPage().locator('vlm-media-resources-view');
const messages = () => page.locator('lmcr-global-ui .message');
const storedFileCount = () => (fs.existsSync(path.join(storyPath, 'files')) ? fs.readdirSync(path.join(storyPath, 'files')).length : 0);

async function mountPage(tag) {
  await page.evaluate((name) => {
    document.querySelector('#under-test')?.remove();
    const holder = document.createElement('div');
    holder.id = 'under-test';
    holder.style.cssText = 'position: fixed; inset: 0; z-index: 1';
    holder.append(document.createElement(name));
    document.body.append(holder);
  }, tag);
  await page.locator(`#under-test ${tag} vlm-base-file-explorer .row`).first().waitFor();
}

async function uploadThroughButton(groupId, files, view = groupView()) {
  const chooser = page.waitForEvent('filechooser');
  await view.locator(`.uploadButton[data-group-id="${groupId}"]`).click();
  await (await chooser).setFiles(files);
}

before(async () => {
  root = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-sounds-'));
  storyPath = path.join(root, 'story');
  fs.mkdirSync(storyPath);
  served = await startHttpHost({ grants: [root] });
  browser = await launchBrowser();
  page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  await page.goto(`${served.origin}/`);
  await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
  const project = await page.evaluate((projectPath) => window.__velmora.appService.createNewProject({
    name: 'Sounds', description: '', projectPath, template: 'default',
  }), storyPath);
  await page.goto(`${served.origin}/project?p=${project.id}`);
  await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
  await page.evaluate(() => window.__velmora.projectService.ensureRepository());
});
after(async () => {
  await browser?.close();
  await served?.host.close();
  fs.rmSync(root, { recursive: true, force: true });
});

describe('sound uploads', () => {
  let folderId;

  test('a WAV is stored with its length and a waveform of 0 then 255, and its card shows 0:01', async () => {
    folderId = await page.evaluate(async () => {
      const { projectService } = window.__velmora;
      const soundId = projectService.createId();
      await projectService.createSound({ soundId, data: { type: 'folder', name: 'Rain' }, parentId: null, position: 'last' });
      return soundId;
    });
    await mountPage('vlm-sounds');
    await uploadThroughButton(folderId, [{ name: 'step.WAV', mimeType: 'audio/wav', buffer: wav() }]);
    await groupView().locator('.card .cardCaption', { hasText: '0:01' }).waitFor();

    let created;
    while (!created) {
      [created] = draftsOf('sound.create').filter((payload) => payload.data.type === 'sound');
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

  test('a FLAC is refused before anything is stored', async () => {
    const drafts = draftsOf('sound.create').length;
    const files = storedFileCount();
    await uploadThroughButton(folderId, [{ name: 'take.flac', mimeType: 'audio/flac', buffer: wav() }]);
    await messages().first().waitFor();
    assert.equal(await messages().first().textContent(), 'The audio file format is not supported. Please use MP3, WAV, or OGG (Windows only) files.');
    await page.evaluate(() => window.__velmora.appService.closeAll());
    assert.equal(draftsOf('sound.create').length, drafts);
    assert.equal(storedFileCount(), files);
  });
});

describe('video uploads', () => {
  test('a file other than MP4 is refused before anything is stored', async () => {
    const folderId = await page.evaluate(async () => {
      const { projectService } = window.__velmora;
      const videoId = projectService.createId();
      await projectService.createVideo({ videoId, data: { type: 'folder', name: 'Clips' }, parentId: null, position: 'last' });
      return videoId;
    });
    await mountPage('vlm-videos');
    const files = storedFileCount();
    await uploadThroughButton(folderId, [{ name: 'clip.mov', mimeType: 'video/quicktime', buffer: Buffer.from('not stored') }],
      page.locator('#under-test vlm-videos vlm-media-resources-view'));
    await messages().first().waitFor();
    assert.equal(await messages().first().textContent(), 'Only MP4 videos are supported.');
    await page.evaluate(() => window.__velmora.appService.closeAll());
    assert.deepEqual(draftsOf('video.create').filter((payload) => payload.data.type === 'video'), []);
    assert.equal(storedFileCount(), files);
  });
});
