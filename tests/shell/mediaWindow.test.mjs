// Project media in the real window: the graphics service draws a stored image loaded from the media server,
// and, when the media server could not bind, through the project-file scheme.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { build } from 'esbuild';
import { runWindow } from './windowDriver.mjs';

const BIND_FAILS = path.resolve(path.dirname(process.env.VLM_SHELL_TEST ?? 'build/velmora-shell-test'), 'libvlm_bind_fails.so');
// A 4x4 PNG of pure red.
const RED_PNG = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAIAAAAmkwkpAAAAEElEQVR4nGP4z8AARwzEcQCukw/x0F8jngAAAABJRU5ErkJggg==', 'base64');

let folder;
let bundle;
before(async () => {
  folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-media-window-'));
  fs.mkdirSync(path.join(folder, 'files'));
  fs.writeFileSync(path.join(folder, 'project.db'), '');
  fs.writeFileSync(path.join(folder, 'files', 'red'), RED_PNG);
  const result = await build({
    stdin: {
      contents: "export { createGraphicsService } from './web/graphics/service/graphicsService.js';"
        + "export { invoke } from './web/native/invoke.js';",
      resolveDir: process.cwd(),
    },
    bundle: true, format: 'iife', globalName: 'MediaTest', write: false, minify: true, logLevel: 'error',
  });
  bundle = result.outputFiles[0].text;
});
after(() => fs.rmSync(folder, { recursive: true, force: true }));

const drawStoredImage = (file) => `${bundle}
  const origin = await MediaTest.invoke('get_project_media_server_origin').catch(() => null);
  const service = MediaTest.createGraphicsService({ subject: { dispatch() {} }, projectMediaOrigin: origin ?? undefined });
  const stage = document.createElement('div');
  document.body.append(stage);
  await service.init({ canvas: stage, width: 4, height: 4 });
  const requested = [];
  const observer = new PerformanceObserver((list) => list.getEntries().forEach((entry) => requested.push(entry.name)));
  observer.observe({ type: 'resource', buffered: false });
  await service.loadAssets({ red: { url: 'asset://localhost/' + encodeURIComponent(${JSON.stringify(file)}), type: 'image/png' } });
  service.render({ id: 'r', elements: [{ id: 'pic', type: 'sprite', x: 0, y: 0, width: 4, height: 4, src: 'red' }], animations: [], audio: [], audioEffects: [], global: {} });
  const image = new Image();
  image.src = await service.extractBase64();
  await image.decode();
  const canvas = document.createElement('canvas');
  canvas.width = 4;
  canvas.height = 4;
  const context = canvas.getContext('2d');
  context.drawImage(image, 0, 0);
  await new Promise((resolve) => setTimeout(resolve, 100));
  observer.disconnect();
  return { origin, colour: [...context.getImageData(2, 2, 1, 1).data.slice(0, 3)], requested };`;

test('a stored image draws through the media server', async () => {
  const [step] = await runWindow([{ eval: drawStoredImage(path.join(folder, 'files', 'red')) }]);
  assert.ok(step.ok, step.error);
  assert.match(step.value.origin, /^http:\/\/127\.0\.0\.1:\d+$/);
  assert.deepEqual(step.value.colour, [255, 0, 0]);
  assert.ok(step.value.requested.some((url) => url.startsWith(`${step.value.origin}/pixi-asset.png?path=`)), step.value.requested.join());
});

test('without a media origin the same image comes through the project-file scheme', async () => {
  const [step] = await runWindow([{ eval: drawStoredImage(path.join(folder, 'files', 'red')) }], {
    env: { LD_PRELOAD: BIND_FAILS },
  });
  assert.ok(step.ok, step.error);
  assert.equal(step.value.origin, null);
  assert.deepEqual(step.value.colour, [255, 0, 0]);
});
