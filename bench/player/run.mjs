// Player start-up benchmark: an export of 104 images in 8 size groups of 13 (1280x720, 1280x719, ...), stored as
// uncompressed PNGs that share most of their pixels, so the export dices them all. Times page load to
// "Click to start" and samples the peak JS heap, beside createImageBitmap of the same 104 source PNGs in the
// same page (the work a player that shipped the PNGs as they are would do).
// Run: node bench/player/run.mjs (needs build/velmora-host and Debian's chromium)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchBrowser, startHttpHost } from '../../tests/browser/browser.mjs';
import { pngFromRows } from '../../tests/browser/rawPng.mjs';
import { buildBundleInstructions, buildRuntimeProjectData } from '../../web/export/index.js';
import { PLAYER_INDEX_HTML } from '../../web/player/playerPage.js';
import { createEmptyRepositoryState } from '../../web/store/model/projectState.js';

const GROUPS = 8;
const PER_GROUP = 13;
const WIDTH = 1280;

/** Shared pattern everywhere but the top-left 64x64 cell, which tells the images apart. */
function image(height, group, index) {
  const stride = WIDTH * 4 + 1;
  const rows = Buffer.alloc(stride * height);
  const row = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < WIDTH; x++) row.set([(x * 7 + y) & 255, (y * 3) & 255, (x ^ y) & 255, 255], 1 + x * 4);
    row.copy(rows, y * stride);
    if (y < 64) for (let x = 0; x < 64; x++) rows.set([index * 19, group * 31, 200, 255], y * stride + 1 + x * 4);
  }
  return pngFromRows(WIDTH, height, rows);
}

const collection = (items) => ({ items: Object.fromEntries(items.map((item) => [item.id, item])), tree: items.map(({ id }) => ({ id })) });

function projectState(ids) {
  const state = createEmptyRepositoryState();
  state.project.resolution = { width: 1280, height: 720 };
  state.story.initialSceneId = 'scene';
  state.files = collection(ids.map(({ id }) => ({ id: `f-${id}`, mimeType: 'image/png', size: 1 })));
  state.images = collection(ids.map(({ id, height }) => ({ id, type: 'image', name: id, fileId: `f-${id}`, width: WIDTH, height })));
  const lines = collection(ids.map(({ id }, index) => ({ id: `l${index}`, actions: { background: { resourceId: id } } })));
  state.scenes = collection([{ id: 'scene', type: 'scene', name: 'Scene', sections: collection([{ id: 'sec', name: 'Main', lines }]) }]);
  return state;
}

const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-bench-player-'));
const served = await startHttpHost({ grants: [folder] });
const browser = await launchBrowser();
try {
  const files = path.join(folder, 'project', 'files');
  const sources = path.join(folder, 'build', 'sources');
  fs.mkdirSync(files, { recursive: true });
  fs.mkdirSync(sources, { recursive: true });
  fs.writeFileSync(path.join(folder, 'project', 'project.db'), '');
  const ids = [];
  for (let group = 0; group < GROUPS; group++) {
    for (let index = 0; index < PER_GROUP; index++) {
      const id = `img-${group}-${index}`;
      const bytes = image(720 - group, group, index);
      fs.writeFileSync(path.join(files, `f-${id}`), bytes);
      fs.writeFileSync(path.join(sources, `${id}.png`), bytes);
      ids.push({ id, height: 720 - group });
    }
  }
  const mainJs = await (await fetch(`${served.origin}/bundle/main.js`)).text();
  const instructions = buildBundleInstructions({ projectData: buildRuntimeProjectData(projectState(ids)), project: { namespace: 'bench' } });
  const zip = path.join(folder, 'build.zip');
  const stats = await served.host.invoke('create_distribution_zip_streamed', {
    outputPath: zip,
    assets: ids.map(({ id }) => ({ id: `f-${id}`, path: path.join(files, `f-${id}`), mime: 'image/png' })),
    instructionsJson: JSON.stringify(instructions), indexHtml: PLAYER_INDEX_HTML, mainJs,
  });
  execFileSync('unzip', ['-q', zip, '-d', path.join(folder, 'build')]);
  const { url } = await served.host.invoke('start_static_web_server', { rootPath: path.join(folder, 'build') });
  console.log(`export: ${stats.assetCount} assets, ${stats.dicedAssetCount} diced into ${stats.atlasCount} atlases, package.bin ${(stats.packageBinBytes / 1e6).toFixed(1)} MB`);

  const page = await browser.newPage();
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  let peak = 0;
  let sampling = true;
  const sample = (async () => {
    while (sampling) {
      const { metrics } = await cdp.send('Performance.getMetrics');
      peak = Math.max(peak, metrics.find((metric) => metric.name === 'JSHeapUsedSize')?.value ?? 0);
      await new Promise((resolve) => { setTimeout(resolve, 20); });
    }
  })();
  const started = performance.now();
  await page.goto(url);
  await page.locator('#loading').filter({ hasText: /Click to start|Failed to load/ }).waitFor({ timeout: 300_000 });
  const playerMs = performance.now() - started;
  const state = await page.locator('#loading').textContent();
  sampling = false;
  await sample;
  const playerPeak = peak;

  peak = 0;
  sampling = true;
  const referenceSample = (async () => {
    while (sampling) {
      const { metrics } = await cdp.send('Performance.getMetrics');
      peak = Math.max(peak, metrics.find((metric) => metric.name === 'JSHeapUsedSize')?.value ?? 0);
      await new Promise((resolve) => { setTimeout(resolve, 20); });
    }
  })();
  const referenceMs = await page.evaluate(async (names) => {
    const start = performance.now();
    const bitmaps = [];
    for (const name of names) bitmaps.push(await createImageBitmap(await (await fetch(`./sources/${name}.png`)).blob()));
    const elapsed = performance.now() - start;
    bitmaps.forEach((bitmap) => bitmap.close());
    return elapsed;
  }, ids.map(({ id }) => id));
  sampling = false;
  await referenceSample;

  console.log(`player: "${state}" after ${playerMs.toFixed(0)} ms, peak JS heap ${(playerPeak / 1e6).toFixed(1)} MB`);
  console.log(`reference (createImageBitmap of the 104 PNGs): ${referenceMs.toFixed(0)} ms, peak JS heap ${(peak / 1e6).toFixed(1)} MB`);
  console.log(`ratio: ${(playerMs / referenceMs).toFixed(2)}x time`);
} finally {
  await browser.close();
  await served.host.close();
  fs.rmSync(folder, { recursive: true, force: true });
}
