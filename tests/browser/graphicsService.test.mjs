// The editor's graphics service at the test host's origin: project media load through the media server once,
// draw with their own colours, and fonts added while loading are gone again after destroy.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import * as esbuild from 'esbuild';
import { launchBrowser, startHttpHost } from './browser.mjs';

const ROOT = fileURLToPath(new URL('../..', import.meta.url));
const FONT = '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf';
// The service and its packages bundled into one module, served at the host's origin beside its own page.
async function bundleService() {
  const result = await esbuild.build({
    stdin: {
      contents: "export { createGraphicsService } from './web/graphics/service/graphicsService.js';"
        + "export { invoke } from './web/native/invoke.js';"
        + "export { createPresentationProjectData } from './web/runtime/presentationStory.fixture.js';",
      resolveDir: ROOT,
    },
    bundle: true, format: 'esm', write: false, logLevel: 'error',
  });
  return result.outputFiles[0].text;
}
// A 4x4 PNG of pure red (#ff0000), made once so the bytes need no canvas.
const RED_PNG = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAIAAAAmkwkpAAAAEElEQVR4nGP4z8AARwzEcQCukw/x0F8jngAAAABJRU5ErkJggg==', 'base64');

let browser;
let served;
let folder;
let page;
const requests = [];

before(async () => {
  folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-graphics-service-'));
  fs.mkdirSync(path.join(folder, 'files'));
  fs.writeFileSync(path.join(folder, 'project.db'), '');
  fs.writeFileSync(path.join(folder, 'files', 'red'), RED_PNG);
  fs.copyFileSync(FONT, path.join(folder, 'files', 'font'));
  served = await startHttpHost({ grants: [folder] });
  browser = await launchBrowser();
  page = await browser.newPage();
  const bundle = await bundleService();
  await page.route(`${served.origin}/graphics-service-test.js`, (route) => route.fulfill({ contentType: 'text/javascript', body: bundle }));
  // The editor's own start-up runs in the host's page too: its bridge calls are not asset loads.
  page.on('request', (request) => { if (!request.url().includes('/ipc/')) requests.push(request.url()); });
  await page.goto(`${served.origin}/`);
  await page.evaluate(async () => {
    const { createGraphicsService, invoke } = await import('/graphics-service-test.js');
    const stage = document.createElement('div');
    stage.id = 'stage';
    document.body.append(stage);
    const origin = await invoke('get_project_media_server_origin');
    window.mediaOrigin = origin;
    window.service = createGraphicsService({ subject: { dispatch() {} }, projectMediaOrigin: origin });
    await window.service.init({ canvas: document.getElementById('stage'), width: 4, height: 4 });
  });
});
after(async () => {
  await browser?.close();
  await served?.host.close();
  fs.rmSync(folder, { recursive: true, force: true });
});

const assetUrl = (file) => `asset://localhost/${encodeURIComponent(path.join(folder, 'files', file))}`;
// Fonts are not media: they come through the file-serving scheme, under the host's origin here.
const hostFileUrl = (file) => `${served.origin}/asset/${encodeURIComponent(path.join(folder, 'files', file))}`;

test('a stored image loads once through the media server and draws its own colour', async () => {
  const mediaOrigin = await page.evaluate(() => window.mediaOrigin);
  const expected = `${mediaOrigin}/pixi-asset.png?path=${encodeURIComponent(path.join(folder, 'files', 'red'))}`;
  const load = () => page.evaluate((url) => window.service.loadAssets({ red: { url, type: 'image/png' } }), assetUrl('red'));
  requests.length = 0;
  await load();
  assert.deepEqual(requests, [expected]);
  requests.length = 0;
  await load();
  assert.deepEqual(requests, []);

  const rgb = await page.evaluate(async () => {
    window.service.render({
      id: 'r1', elements: [{ id: 'pic', type: 'sprite', x: 0, y: 0, width: 4, height: 4, src: 'red' }],
      animations: [], audio: [], audioEffects: [], global: {},
    });
    const image = new Image();
    image.src = await window.service.extractBase64();
    await image.decode();
    const canvas = new OffscreenCanvas(4, 4);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    return [...context.getImageData(2, 2, 1, 1).data.slice(0, 3)];
  });
  assert.deepEqual(rgb, [255, 0, 0]);
});

test('fonts added while loading are removed on destroy', async () => {
  const counts = await page.evaluate(async (url) => {
    const before = document.fonts.size;
    await window.service.loadAssets({ DejaVuProbe: { url, type: 'font/ttf' } });
    const loaded = document.fonts.size;
    await window.service.destroy();
    return { before, loaded, after: document.fonts.size };
  }, hostFileUrl('font'));
  assert.equal(counts.loaded, counts.before + 1);
  assert.equal(counts.after, counts.before);
});

test('a story runs on the service: a drawn line completes by itself, then the next line follows', async () => {
  const result = await page.evaluate(async () => {
    const { createPresentationProjectData } = await import('/graphics-service-test.js');
    const service = window.service;
    await service.init({ canvas: document.getElementById('stage'), width: 4, height: 4 });
    const renders = [];
    const engine = service.initVelmoraEngine(createPresentationProjectData(), {
      persistence: false,
      onRenderState: ({ renderState }) => renders.push(renderState.id),
    });
    const completed = () => engine.selectSystemState().global.isLineCompleted === true;
    const waitFor = async (check) => {
      for (let i = 0; i < 100 && !check(); i += 1) await new Promise((resolve) => { setTimeout(resolve, 50); });
      return check();
    };
    const firstCompleted = await waitFor(completed);
    service.engineHandleActions({ nextLine: {} }, {});
    return { firstCompleted, current: engine.selectCurrentLine()?.id, renders };
  });
  assert.equal(result.firstCompleted, true);
  assert.equal(result.current, 'l2');
  assert.equal(new Set(result.renders).size, result.renders.length);
});

test('a save clicked in a running story stores the story\'s thumbnail in the slot', async () => {
  const box = await page.evaluate(async () => {
    const { createPresentationProjectData } = await import('/graphics-service-test.js');
    const service = window.service;
    const stage = document.getElementById('stage');
    Object.assign(stage.style, { position: 'fixed', left: '0', top: '0', width: '40px', height: '40px', zIndex: '10000' });
    await service.init({ canvas: stage, width: 4, height: 4 });
    const engine = service.initVelmoraEngine(createPresentationProjectData(), { persistence: false });
    for (let i = 0; i < 100 && engine.selectSystemState().global.isLineCompleted !== true; i += 1) {
      await new Promise((resolve) => { setTimeout(resolve, 50); });
    }
    // A whole-screen button with the save action a save page writes, drawn over the story.
    service.render({
      id: 'save-page', animations: [], audio: [], audioEffects: [], global: {},
      elements: [{ id: 'slot', type: 'rect', x: 0, y: 0, width: 4, height: 4, fill: '#ff0000',
        click: { payload: { actions: { saveSlot: { slotId: 3 } } } } }],
    });
    window.savingEngine = engine;
    const box = document.querySelector('#stage canvas').getBoundingClientRect();
    return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
  });
  await page.mouse.click(box.x, box.y);
  const saved = await page.evaluate(async () => {
    const engine = window.savingEngine;
    const centreColour = async (image) => {
      const context = new OffscreenCanvas(4, 4).getContext('2d');
      context.drawImage(image, 0, 0);
      return [...context.getImageData(2, 2, 1, 1).data.slice(0, 3)];
    };
    for (let i = 0; i < 100 && !engine.selectSystemState().global.saveSlots?.['3']; i += 1) {
      await new Promise((resolve) => { setTimeout(resolve, 50); });
    }
    const image = engine.selectSystemState().global.saveSlots?.['3']?.image;
    if (typeof image !== 'string') return { image };
    const decoded = new Image();
    decoded.src = image;
    await decoded.decode();
    return { type: image.slice(0, 23), size: [decoded.naturalWidth, decoded.naturalHeight], rgb: await centreColour(decoded) };
  });
  assert.equal(saved.type, 'data:image/jpeg;base64,');
  assert.deepEqual(saved.size, [4, 4]);
  const [red, green, blue] = saved.rgb;
  assert.ok(red > 200 && green < 60 && blue < 60, `the thumbnail shows the red story, got ${saved.rgb}`);
});

test('destroy releases the loaded textures and their bitmaps', async () => {
  const released = await page.evaluate(async (url) => {
    const service = window.service;
    await service.init({ canvas: document.getElementById('stage'), width: 4, height: 4 });
    await service.loadAssets({ red: { url, type: 'image/png' } });
    const bitmaps = [];
    const original = ImageBitmap.prototype.close;
    ImageBitmap.prototype.close = function close() {
      bitmaps.push(this);
      return original.call(this);
    };
    try {
      await service.destroy();
    } finally {
      ImageBitmap.prototype.close = original;
    }
    return bitmaps.length;
  }, assetUrl('red'));
  assert.equal(released, 1);
});
