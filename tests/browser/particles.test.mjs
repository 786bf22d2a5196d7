// Particle effects in headless Chromium at the test host's origin: a preset laid out for 1280 by 720, and its
// thumbnail rendered through the real graphics service with a stored texture, captured and turned into a PNG
// of the effect's size; a missing canvas stops at its named stage.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import * as esbuild from 'esbuild';
import { launchBrowser, startHttpHost } from './browser.mjs';

const ROOT = fileURLToPath(new URL('../..', import.meta.url));
const RED_PNG = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAIAAAAmkwkpAAAAEElEQVR4nGP4z8AARwzEcQCukw/x0F8jngAAAABJRU5ErkJggg==', 'base64');

async function bundle() {
  const result = await esbuild.build({
    stdin: {
      contents: "export { createGraphicsService } from './web/graphics/service/graphicsService.js';"
        + "export { invoke } from './web/native/invoke.js';"
        + "export { buildPreset } from './web/editor/resources/particles/presets.js';"
        + "export { renderParticleThumbnail } from './web/editor/resources/particles/particleThumbnail.js';",
      resolveDir: ROOT,
    },
    bundle: true, format: 'esm', write: false, logLevel: 'error',
  });
  return result.outputFiles[0].text;
}

let browser;
let served;
let folder;
let page;

before(async () => {
  folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-particles-'));
  fs.mkdirSync(path.join(folder, 'files'));
  fs.writeFileSync(path.join(folder, 'project.db'), '');
  fs.writeFileSync(path.join(folder, 'files', 'red'), RED_PNG);
  served = await startHttpHost({ grants: [folder] });
  browser = await launchBrowser();
  page = await browser.newPage();
  const code = await bundle();
  await page.route(`${served.origin}/particles-test.js`, (route) => route.fulfill({ contentType: 'text/javascript', body: code }));
  await page.goto(`${served.origin}/`);
  await page.evaluate(async () => {
    const modules = await import('/particles-test.js');
    window.particlesTest = modules;
    const origin = await modules.invoke('get_project_media_server_origin');
    window.service = modules.createGraphicsService({ subject: { dispatch() {} }, projectMediaOrigin: origin });
  });
});
after(async () => {
  await browser?.close();
  await served?.host.close();
  fs.rmSync(folder, { recursive: true, force: true });
});

test('Rain for a 1280 by 720 project spans from x -120, 1520 wide', async () => {
  const source = await page.evaluate(() => window.particlesTest.buildPreset('rain', { width: 1280, height: 720 }).modules.emission.source);
  assert.deepEqual(source, { kind: 'rect', data: { x: -120, y: -80, width: 1520, height: 48 } });
});

test('the thumbnail renders at the effect size and is stored as a PNG; no canvas stops at its stage', async () => {
  const redUrl = `asset://localhost/${encodeURIComponent(path.join(folder, 'files', 'red'))}`;
  const result = await page.evaluate(async (url) => {
    const { buildPreset, renderParticleThumbnail } = window.particlesTest;
    const preset = buildPreset('snow', { width: 64, height: 36 });
    const particle = { ...preset, modules: { ...preset.modules, appearance: { ...preset.modules.appearance, texture: 'img1' } } };
    const images = { items: { img1: { type: 'image', fileId: 'red' } }, tree: [] };
    const stage = document.createElement('div');
    document.body.append(stage);
    let stored;
    const options = {
      graphicsService: window.service, particle, images,
      textureUrls: () => ({ red: { url, type: 'image/png' } }),
      storeFile: (file) => { stored = file; return { fileId: 'thumb' }; },
    };
    const done = await renderParticleThumbnail({ ...options, canvas: stage });
    const bitmap = await createImageBitmap(new Blob([stored.bytes], { type: stored.mimeType }));
    let failure;
    try {
      await renderParticleThumbnail({ ...options, canvas: undefined });
    } catch (error) {
      failure = { message: error.message, stage: error.stage };
    }
    return { store: done.store, mimeType: stored.mimeType, size: [bitmap.width, bitmap.height], failure };
  }, redUrl);
  assert.deepEqual(result.store, { fileId: 'thumb' });
  assert.equal(result.mimeType, 'image/png');
  assert.deepEqual(result.size, [64, 36]);
  assert.deepEqual(result.failure, { message: 'Failed to save particle thumbnail: preview canvas unavailable.', stage: 'canvas' });
});
