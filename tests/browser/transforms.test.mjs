// Transforms in headless Chromium at the test host's origin, through the real bridge and SQLite: the preview of
// a 1280 by 720 project drawn on the real graphics service, captured, stored with the transform and read back
// with the expected pixels; a transform saved without images has no preview key.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import * as esbuild from 'esbuild';
import { launchBrowser, startHttpHost } from './browser.mjs';

const ROOT = fileURLToPath(new URL('../..', import.meta.url));

async function bundle() {
  const result = await esbuild.build({
    stdin: {
      contents: "export { createGraphicsService } from './web/graphics/service/graphicsService.js';"
        + "export { invoke } from './web/native/invoke.js';"
        + "export * from './web/editor/resources/transforms/transformCapture.js';"
        + "export * from './web/editor/resources/transforms/transformValues.js';",
      resolveDir: ROOT,
    },
    bundle: true, format: 'esm', write: false, logLevel: 'error',
  });
  return result.outputFiles[0].text;
}

let browser;
let served;
let root;
let page;

before(async () => {
  root = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-transforms-'));
  const storyPath = path.join(root, 'story');
  fs.mkdirSync(storyPath);
  served = await startHttpHost({ grants: [root] });
  browser = await launchBrowser();
  page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  const code = await bundle();
  await page.route(`${served.origin}/transforms-test.js`, (route) => route.fulfill({ contentType: 'text/javascript', body: code }));
  await page.goto(`${served.origin}/`);
  await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
  const project = await page.evaluate((projectPath) => window.__velmora.appService.createNewProject({
    name: 'Places', description: '', projectPath, template: 'default', projectResolution: { width: 1280, height: 720 },
  }), storyPath);
  await page.goto(`${served.origin}/project?p=${project.id}`);
  await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
  await page.evaluate(async () => {
    await window.__velmora.projectService.ensureRepository();
    const modules = await import('/transforms-test.js');
    window.transformsTest = modules;
    const origin = await modules.invoke('get_project_media_server_origin');
    window.service = modules.createGraphicsService({ subject: { dispatch() {} }, projectMediaOrigin: origin });
  });
});
after(async () => {
  await browser?.close();
  await served?.host.close();
  fs.rmSync(root, { recursive: true, force: true });
});

test('at 1280 by 720: Position X runs to 1280, the saved preview reads back its pixels and has no preview key', async () => {
  const result = await page.evaluate(async () => {
    const { projectService } = window.__velmora;
    const t = window.transformsTest;
    const resolution = t.projectResolution(projectService.getRepositoryState().project);
    const form = t.buildTransformForm({ resolution });
    const canvas = document.createElement('div');
    document.body.append(canvas);
    await window.service.init({ canvas, width: resolution.width, height: resolution.height });
    const fields = t.formValuesToTransform({ name: 'Left', x: '640', y: '360', scaleX: '1', scaleY: '1', anchor: { anchorX: 0, anchorY: 0 } });
    await t.drawTransformPreview({ graphicsService: window.service, canvas, transform: fields, resolution });
    const { preview, thumbnail } = await t.captureTransformPreview({ graphicsService: window.service, canvas, resolution });
    const store = (file, name) => projectService.storeFile({ file: new File([file.bytes], name, { type: file.mimeType }) });
    const full = await store(preview, 'preview.png');
    const small = await store(thumbnail, 'thumbnail.png');
    const transformId = projectService.createId();
    const data = { type: 'transform', ...fields, ...t.transformSaveFields({ previewFileId: full.fileId, thumbnailFileId: small.fileId }) };
    const created = await projectService.createTransform({ transformId, data, fileRecords: [...full.fileRecords, ...small.fileRecords], parentId: null, position: 'last' });
    const item = projectService.getRepositoryState().transforms.items[transformId];
    const read = async (fileId) => {
      const { url } = await projectService.getFileContent(fileId);
      const bitmap = await createImageBitmap(await (await fetch(url)).blob());
      const probe = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = probe.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      const at = (x, y) => [...context.getImageData(x, y, 1, 1).data.slice(0, 3)];
      return { size: [bitmap.width, bitmap.height], bg: at(10, 10), marker: at(640, 360), target: at(800, 500) };
    };
    return {
      xMax: form.fields.find((field) => field.name === 'x').max, created: created === transformId,
      hasPreviewKey: Object.hasOwn(item, 'preview'), full: await read(item.previewFileId), thumbSize: (await read(item.thumbnailFileId)).size,
    };
  });
  assert.equal(result.xMax, 1280);
  assert.equal(result.created, true);
  assert.equal(result.hasPreviewKey, false);
  assert.deepEqual(result.full, { size: [1280, 720], bg: [0x4a, 0x4a, 0x4a], marker: [255, 0, 0], target: [255, 255, 255] });
  assert.deepEqual(result.thumbSize, [400, 225]);
});
