// An exported build plays in Chromium: a project's runtime instructions and two diced images are exported
// through the real host, unzipped, served by a preview server and opened; keys move the story and save it.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { buildBundleInstructions, buildRuntimeProjectData } from '../../web/export/index.js';
import { PLAYER_INDEX_HTML } from '../../web/player/playerPage.js';
import { createEmptyRepositoryState } from '../../web/store/model/projectState.js';
import { launchBrowser, startHttpHost } from './browser.mjs';
import { canvasShot, colourAt } from './canvasShot.mjs';
import { rawPng } from './rawPng.mjs';

const NAMESPACE = 'ns-player-test';
const WIDTH = 160;
const HEIGHT = 90;

// The two images share their top-left cell (blue); elsewhere a is red and b is green.
const picture = (rest) => rawPng(WIDTH, HEIGHT, (x, y) => (x < 64 && y < 64 ? [0, 0, 255, 255] : rest));

const collection = (items) => ({ items: Object.fromEntries(items.map((item) => [item.id, item])), tree: items.map(({ id }) => ({ id })) });

function projectState() {
  const state = createEmptyRepositoryState();
  state.project.resolution = { width: WIDTH, height: HEIGHT };
  state.story.initialSceneId = 'scene';
  state.files = collection([
    { id: 'f-a', mimeType: 'image/png', size: 1 }, { id: 'f-b', mimeType: 'image/png', size: 1 },
  ]);
  state.images = collection([
    { id: 'img-a', type: 'image', name: 'A', fileId: 'f-a', width: WIDTH, height: HEIGHT },
    { id: 'img-b', type: 'image', name: 'B', fileId: 'f-b', width: WIDTH, height: HEIGHT },
  ]);
  state.controls = collection([{
    id: 'keys', type: 'control', name: 'Keys', elements: collection([]),
    keyboard: {
      enter: { payload: { actions: { nextLine: {} } } },
      s: { payload: { actions: { saveSlot: { slotId: 1 } } } },
    },
  }]);
  const lines = collection([
    { id: 'l1', actions: { background: { resourceId: 'img-a' }, control: { resourceId: 'keys' } } },
    { id: 'l2', actions: { background: { resourceId: 'img-b' } } },
  ]);
  state.scenes = collection([{ id: 'scene', type: 'scene', name: 'Scene', sections: collection([{ id: 'sec', name: 'Main', lines }]) }]);
  return state;
}

let served;
let browser;
let folder;
let buildUrl;
let brokenUrl;
let stats;

async function exportBuild(name, mainJs) {
  const projectData = buildRuntimeProjectData(projectState());
  const instructions = buildBundleInstructions({ projectData, project: { namespace: NAMESPACE } });
  const zip = path.join(folder, `${name}.zip`);
  const result = await served.host.invoke('create_distribution_zip_streamed', {
    outputPath: zip,
    assets: ['f-a', 'f-b'].map((id) => ({ id, path: path.join(folder, 'project', 'files', id), mime: 'image/png' })),
    instructionsJson: JSON.stringify(instructions),
    indexHtml: PLAYER_INDEX_HTML,
    mainJs,
  });
  const out = path.join(folder, name);
  execFileSync('unzip', ['-q', zip, '-d', out]);
  return { out, result };
}

before(async () => {
  folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-player-'));
  const files = path.join(folder, 'project', 'files');
  fs.mkdirSync(files, { recursive: true });
  fs.writeFileSync(path.join(folder, 'project', 'project.db'), '');
  fs.writeFileSync(path.join(files, 'f-a'), picture([255, 0, 0, 255]));
  fs.writeFileSync(path.join(files, 'f-b'), picture([0, 255, 0, 255]));
  served = await startHttpHost({ grants: [folder] });
  const player = await fetch(`${served.origin}/bundle/main.js`);
  assert.equal(player.status, 200);
  const mainJs = await player.text();

  const good = await exportBuild('build', mainJs);
  stats = good.result;
  buildUrl = (await served.host.invoke('start_static_web_server', { rootPath: good.out })).url;

  const broken = await exportBuild('broken', mainJs);
  const bin = path.join(broken.out, 'package.bin');
  const bytes = fs.readFileSync(bin);
  fs.writeFileSync(bin, bytes.subarray(0, Math.floor(bytes.length / 2)));
  brokenUrl = (await served.host.invoke('start_static_web_server', { rootPath: broken.out })).url;
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await served?.host.close();
  fs.rmSync(folder, { recursive: true, force: true });
});


async function waitForColour(page, expected) {
  let seen;
  for (let i = 0; i < 50; i += 1) {
    seen = colourAt(await canvasShot(page), 0.8, 0.8);
    if (seen.every((value, index) => Math.abs(value - expected[index]) < 8)) return seen;
    await page.waitForTimeout(100);
  }
  return seen;
}

test('the diced build plays: click to start, Enter moves on, S saves under the namespace', async () => {
  assert.equal(stats.dicedAssetCount, 2);
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(buildUrl);
  const loading = page.locator('#loading');
  await loading.filter({ hasText: 'Click to start' }).waitFor();
  await loading.click();
  await page.locator('#loading.hidden').waitFor({ state: 'attached' });
  assert.deepEqual(await waitForColour(page, [255, 0, 0]), [255, 0, 0]);
  assert.deepEqual(colourAt(await canvasShot(page), 0.1, 0.1), [0, 0, 255]);

  await page.keyboard.press('Enter');
  assert.deepEqual(await waitForColour(page, [0, 255, 0]), [0, 255, 0]);

  await page.keyboard.press('s');
  const saved = await page.evaluate(async (namespace) => {
    for (let i = 0; i < 50; i += 1) {
      const record = await new Promise((resolve, reject) => {
        const open = indexedDB.open('velmora-engine');
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const request = open.result.transaction('projectPersistence').objectStore('projectPersistence').get(namespace);
          request.onsuccess = () => resolve(request.result);
        };
      });
      const slot = record?.saveSlots?.[1] ?? record?.saveSlots?.['1'];
      if (slot) return { slotId: slot.slotId, hasImage: typeof slot.image === 'string' };
      await new Promise((resolve) => { setTimeout(resolve, 100); });
    }
    return null;
  }, NAMESPACE);
  assert.deepEqual(saved, { slotId: 1, hasImage: true });
  assert.deepEqual(errors, []);
  await page.close();
});

test('a package cut in half shows "Failed to load"', async () => {
  const page = await browser.newPage();
  await page.goto(brokenUrl);
  await page.locator('#loading').filter({ hasText: 'Failed to load' }).waitFor();
  await page.close();
});
