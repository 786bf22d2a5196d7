// Transforms in headless Chromium at the test host's origin, through the real bridge and SQLite: the preview of
// a 1280 by 720 project drawn on the real graphics service, captured, stored with the transform and read back
// with the expected pixels; a transform saved without images has no preview key; on the page, the preview
// image choices are kept on confirm, undone on cancel, and stored as the transform's preview.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import * as esbuild from 'esbuild';
import { openResourcePageHost, png } from './resourcePageHost.mjs';

const ROOT = fileURLToPath(new URL('../..', import.meta.url));

async function bundle() {
  const result = await esbuild.build({
    stdin: {
      contents: "export { createGraphicsService } from './web/graphics/service/graphicsService.js';"
        + "export { invoke } from './web/native/invoke.js';"
        + "export * from './web/editor/resources/transforms/transformCapture.js';"
        + "export { capturedImageFile } from './web/editor/resources/transforms/transformPreview.js';"
        + "export * from './web/editor/resources/transforms/transformValues.js';",
      resolveDir: ROOT,
    },
    bundle: true, format: 'esm', write: false, logLevel: 'error',
  });
  return result.outputFiles[0].text;
}

let host;
let page;

before(async () => {
  host = await openResourcePageHost({ prefix: 'transforms', projectName: 'Places', projectResolution: { width: 1280, height: 720 } });
  ({ page } = host);
  const code = await bundle();
  await page.route(`${host.origin}/transforms-test.js`, (route) => route.fulfill({ contentType: 'text/javascript', body: code }));
  await page.evaluate(async () => {
    const modules = await import('/transforms-test.js');
    window.transformsTest = modules;
    const origin = await modules.invoke('get_project_media_server_origin');
    window.service = modules.createGraphicsService({ subject: { dispatch() {} }, projectMediaOrigin: origin });
  });
});
after(() => host?.close());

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
    const store = (dataUrl, name) => {
      const file = t.capturedImageFile(dataUrl);
      return projectService.storeFile({ file: new File([file.bytes], name, { type: file.mimeType }) });
    };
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

const mountTransformsPage = () => host.mount('vlm-transforms', 'vlm-catalog-resources-view .addButton');

/** The transforms collection as stored in project.db: the page is reloaded and the repository read afresh. */
async function storedTransforms() {
  await page.evaluate(() => window.__velmora.flushPending());
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
  return page.evaluate(async () => {
    await window.__velmora.projectService.ensureRepository();
    return window.__velmora.projectService.getRepositoryState().transforms;
  });
}

test('the page: Add opens the preview at 1280 by 720, a save stores the captures, Duplicate from the card lands right after its source', async () => {
  const transformsPage = await mountTransformsPage();
  const formOf = () => transformsPage.locator('#transformForm');
  await transformsPage.locator('vlm-catalog-resources-view .addButton').first().click();
  await transformsPage.locator('[data-testid=transform-preview-canvas] canvas').waitFor({ state: 'attached' });
  assert.equal(await formOf().locator('[data-field="x"]').evaluate((field) => field.max), 1280);
  assert.equal(await formOf().locator('[data-field="y"]').evaluate((field) => field.max), 720);
  assert.equal(await transformsPage.locator('[data-testid=transform-preview-canvas]').evaluate((canvas) => canvas.style.getPropertyValue('aspect-ratio')), '1280 / 720');

  await formOf().getByText('Add Transform', { exact: true }).last().click();
  await host.messages().first().waitFor();
  assert.equal(await host.messages().first().textContent(), 'Transform name is required.');
  await host.closeAlerts();

  await formOf().locator('[data-field="name"] input').fill(' Stage Left ');
  await formOf().getByText('Add Transform', { exact: true }).last().click();
  await transformsPage.locator('.detailName', { hasText: 'Stage Left' }).waitFor();
  // The card draws the placement itself; its menu offers Edit, Duplicate and Delete.
  const card = transformsPage.locator('.card', { hasText: 'Stage Left' });
  await card.locator('vlm-transform-thumbnail canvas').waitFor({ state: 'attached' });
  await card.click({ button: 'right' });
  const menu = transformsPage.locator('lmcr-dropdown-menu');
  assert.deepEqual(await menu.locator('.menuItem').allTextContents(), ['Edit', 'Duplicate', 'Delete']);
  await menu.getByText('Duplicate', { exact: true }).click();
  await page.waitForFunction(() => Object.values(window.__velmora.projectService.getRepositoryState().transforms.items)
    .filter((item) => item.name === 'Stage Left').length === 2);

  const stored = await storedTransforms();
  const order = [];
  const visit = (nodes) => nodes.forEach((node) => {
    order.push(node.id);
    visit(node.children ?? []);
  });
  visit(stored.tree);
  const named = order.filter((id) => stored.items[id].name === 'Stage Left');
  assert.equal(named.length, 2);
  assert.equal(order.indexOf(named[1]), order.indexOf(named[0]) + 1);
  const [source, copy] = named.map((id) => stored.items[id]);
  assert.equal(Object.hasOwn(source, 'preview'), false);
  assert.ok(source.previewFileId && source.thumbnailFileId);
  assert.deepEqual([copy.previewFileId, copy.thumbnailFileId, copy.x, copy.scaleX], [source.previewFileId, source.thumbnailFileId, 0, 1]);
});

test('the page: a chosen background is kept on confirm and stored as the preview; a cancelled choice is undone', async () => {
  await page.evaluate(async (bytes) => {
    const file = new File([new Uint8Array(bytes)], 'Backdrop.png', { type: 'image/png' });
    await window.__velmora.projectService.importImageFile({ file, parentId: null, imageId: 'backdrop' });
  }, [...png(32, 18, [0, 128, 0])]);
  const transformsPage = await mountTransformsPage();
  const entry = (target) => transformsPage.locator(`.previewImage[data-target=${target}] .previewImageName`);
  const pickIn = async (target) => {
    await transformsPage.locator(`.previewImage[data-target=${target}]`).click();
    await transformsPage.locator('.imageChoice', { hasText: 'Backdrop' }).click();
  };
  await transformsPage.locator('vlm-catalog-resources-view .addButton').first().click();
  await transformsPage.locator('#transformForm [data-field="name"] input').fill('Framed');
  await pickIn('preview-target');
  assert.equal(await entry('preview-target').textContent(), 'Backdrop');
  await transformsPage.locator('#imageChoiceCancel').click();
  assert.equal(await entry('preview-target').textContent(), 'None');
  await pickIn('preview-background');
  await transformsPage.locator('#imageChoiceSubmit').click();
  assert.equal(await entry('preview-background').textContent(), 'Backdrop');
  await transformsPage.locator('#transformForm').getByText('Add Transform', { exact: true }).last().click();
  await transformsPage.locator('.detailName', { hasText: 'Framed' }).waitFor();
  const created = host.draftsOf('transform.create').map((draft) => draft.payload.data).find((data) => data.name === 'Framed');
  assert.deepEqual(created.preview, { background: { imageId: 'backdrop' } });
});

test('the page: a double click on an image in the selector shows it full size until clicked', async () => {
  const transformsPage = await mountTransformsPage();
  await transformsPage.locator('vlm-catalog-resources-view .addButton').first().click();
  await transformsPage.locator('.previewImage[data-target=preview-background]').click();
  await transformsPage.locator('.imageChoice', { hasText: 'Backdrop' }).dblclick();
  const full = transformsPage.locator('[data-testid=full-image-preview]');
  await full.waitFor();
  const backdropFile = await page.evaluate(() => window.__velmora.projectService.getRepositoryState().images.items.backdrop.fileId);
  assert.equal(await full.locator('vlm-file-image').evaluate((image) => image.fileId ?? image.getAttribute('fileId')), backdropFile);
  await full.click();
  await full.waitFor({ state: 'detached' });
  assert.equal(await transformsPage.locator('.imageChoice').first().isVisible(), true);
  await transformsPage.locator('#imageChoiceCancel').click();
});

describe('the page: a failed capture or store alerts and stores nothing', () => {
  const cases = [
    ['a capture that cannot be decoded', 'graphicsService', 'extractBase64', 'Failed to capture transform thumbnail.'],
    ['a file store that fails', 'projectService', 'storeFile', 'Failed to save transform thumbnail.'],
  ];
  for (const [label, service, method, message] of cases) {
    test(`${label}: "${message}"`, async () => {
      const transformsPage = await mountTransformsPage();
      await transformsPage.locator('vlm-catalog-resources-view .addButton').first().click();
      await transformsPage.locator('#transformForm [data-field="name"] input').fill('Broken');
      const before = host.draftsOf('transform.create').length;
      // The real service method is swapped for one that fails the way a broken encoder or disk would.
      await page.evaluate(({ name, key }) => {
        const target = window.__velmora[name];
        window.realMethod = target[key];
        target[key] = key === 'extractBase64' ? async () => 'data:image/png;base64' : async () => { throw new Error('disk full'); };
      }, { name: service, key: method });
      try {
        await transformsPage.locator('#transformForm').getByText('Add Transform', { exact: true }).last().click();
        await host.messages().first().waitFor();
        assert.equal(await host.messages().first().textContent(), message);
      } finally {
        await page.evaluate(({ name, key }) => { window.__velmora[name][key] = window.realMethod; }, { name: service, key: method });
        await host.closeAlerts();
      }
      assert.equal(host.draftsOf('transform.create').length, before);
    });
  }
});

test('the page: editing a turned transform keeps its rotation, which the form has no field for', async () => {
  const transformId = await page.evaluate(async () => {
    const { projectService } = window.__velmora;
    const id = projectService.createId();
    await projectService.createTransform({ transformId: id, parentId: null, position: 'last', data: {
      type: 'transform', name: 'Tilted', description: '', x: 640, y: 360, scaleX: 1, scaleY: 1, anchorX: 0.5, anchorY: 0.5, rotation: 30,
    } });
    return id;
  });
  const transformsPage = await mountTransformsPage();
  const card = transformsPage.locator('.card', { hasText: 'Tilted' });
  await card.click({ button: 'right' });
  await transformsPage.locator('lmcr-dropdown-menu').getByText('Edit', { exact: true }).click();
  const form = transformsPage.locator('#transformForm');
  await form.locator('[data-field="name"] input').fill('Tilted Left');
  await form.getByText('Update Transform', { exact: true }).last().click();
  await transformsPage.locator('.detailName', { hasText: 'Tilted Left' }).waitFor();
  const updated = host.draftsOf('transform.update').map((draft) => draft.payload).filter((payload) => payload.transformId === transformId).at(-1);
  assert.deepEqual([updated.data.name, updated.data.rotation, updated.data.x], ['Tilted Left', 30, 640]);
});
