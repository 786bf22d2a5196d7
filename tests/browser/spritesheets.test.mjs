// The sprite sheets page in headless Chromium at the test host's origin, through the real bridge and SQLite: an
// atlas without named frames is refused and stores nothing; a frame tag walking pingpong is stored as a looping
// 24 FPS clip, and a clip named "__proto__" stays an ordinary key of the stored item; the detail plays the first
// clip, and another once it is chosen in the detail's clip list.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { rawPng } from './rawPng.mjs';
import { openResourcePageHost } from './resourcePageHost.mjs';

let host;
let page;
let root;

const draftsOf = (type) => host.draftsOf(type);
const messages = () => host.messages();
const closeAlerts = () => host.closeAlerts();
const sheetsPage = () => page.locator('#under-test vlm-spritesheets');
const mountSheetsPage = () => host.mount('vlm-spritesheets', 'vlm-media-resources-view .uploadButton');

async function choose(testId, file) {
  const chooser = page.waitForEvent('filechooser');
  await sheetsPage().locator(`[data-testid=${testId}]`).click();
  await (await chooser).setFiles(file);
}

const previewPixels = (preview) => preview.evaluate((element) => {
  const canvas = element.shadowRoot.querySelector('canvas');
  const context = canvas.getContext('2d');
  const at = (x, y) => [...context.getImageData(x, y, 1, 1).data.slice(0, 3)];
  return { centre: at(Math.floor(canvas.width / 2), Math.floor(canvas.height / 2)), corner: at(2, 2) };
});

const FRAME_COLOURS = [[255, 0, 0, 255], [0, 255, 0, 255], [0, 0, 255, 255], [255, 255, 255, 255]];
const frame = (i) => ({ frame: { x: i * 16, y: 0, w: 16, h: 24 } });

before(async () => {
  host = await openResourcePageHost({
    prefix: 'sheets', projectName: 'Sheets', files: {
      'hero.png': rawPng(64, 24, (x) => FRAME_COLOURS[Math.floor(x / 16)]),
      'unnamed.json': JSON.stringify({ frames: Array.from({ length: 8 }, (_, i) => frame(i)) }),
      'walk.json': `{"frames":{"a":${JSON.stringify(frame(0))},"b":${JSON.stringify(frame(1))},"c":${JSON.stringify(frame(2))},"d":${JSON.stringify(frame(3))}},`
        + '"animations":{"__proto__":["d","a"]},"meta":{"frameTags":[{"name":"walk","from":0,"to":3,"direction":"pingpong"}]}}',
    },
  });
  ({ page, root } = host);
});
after(() => host?.close());

describe('sprite sheets page', () => {
  test('eight unnamed frames give the alert and store nothing', async () => {
    await mountSheetsPage();
    await sheetsPage().locator('vlm-media-resources-view .uploadButton').first().click();
    await choose('image-source', path.join(root, 'hero.png'));
    await choose('atlas-source', path.join(root, 'unnamed.json'));
    await messages().first().waitFor();
    assert.equal(await messages().first().textContent(), 'Spritesheet JSON does not contain any frames.');
    await closeAlerts();
    assert.equal(draftsOf('spritesheet.create').length + draftsOf('file.create').length, 0);
  });

  test('a pingpong walk is stored as frames 0 1 2 3 2 1 at 24 FPS, looping; "__proto__" stays a clip', async () => {
    await mountSheetsPage();
    await sheetsPage().locator('vlm-media-resources-view .uploadButton').first().click();
    await choose('image-source', path.join(root, 'hero.png'));
    await choose('atlas-source', path.join(root, 'walk.json'));
    await sheetsPage().locator('.clip', { hasText: 'walk' }).waitFor();
    assert.equal(await sheetsPage().locator('.clip', { hasText: 'walk' }).locator('.clipFps').textContent(), 'Clip FPS: 24');
    await sheetsPage().locator('#dialogForm').getByText('Add Spritesheet', { exact: true }).last().click();
    await sheetsPage().locator('.detailName', { hasText: 'hero' }).waitFor();
    const [{ payload }] = draftsOf('spritesheet.create');
    assert.deepEqual(payload.data.animations.walk, { frames: [0, 1, 2, 3, 2, 1], fps: 24, loop: true });
    assert.deepEqual(Object.keys(payload.data.animations), ['walk', '__proto__']);
    assert.deepEqual(payload.data.animations.__proto__, { frames: [3, 0], fps: 24, loop: true });
    assert.deepEqual([payload.data.name, payload.data.width, payload.data.height, payload.data.sheetWidth, payload.data.frameCount], ['hero', 16, 24, 64, 4]);
    const stored = await page.evaluate((id) => {
      const item = window.__velmora.projectService.getRepositoryState().spritesheets.items[id];
      return { own: Object.hasOwn(item.animations, '__proto__'), proto: Object.getPrototypeOf(item.animations) === Object.prototype };
    }, payload.spritesheetId);
    assert.deepEqual(stored, { own: true, proto: true });
  });

  test('the detail plays the first clip: frame after frame at 24 FPS on black', async () => {
    await page.clock.install({ time: 0 });
    await page.clock.pauseAt(1000);
    await mountSheetsPage();
    await sheetsPage().locator('vlm-media-resources-view .card', { hasText: 'hero' }).click();
    const preview = sheetsPage().locator('vlm-spritesheet-preview');
    await page.waitForFunction(() => {
      const element = document.querySelector('#under-test vlm-spritesheets').shadowRoot.querySelector('vlm-spritesheet-preview');
      const canvas = element?.shadowRoot?.querySelector('canvas');
      if (!canvas) return false;
      const [red] = canvas.getContext('2d').getImageData(Math.floor(canvas.width / 2), Math.floor(canvas.height / 2), 1, 1).data;
      return red === 255;
    });
    const pixels = () => previewPixels(preview);
    // Sampled half way through each frame: the first at once, then every 1/24 s.
    const frameMs = 1000 / 24;
    const seen = [(await pixels()).centre];
    await page.clock.runFor(frameMs / 2);
    for (let step = 1; step < 6; step += 1) {
      await page.clock.runFor(frameMs);
      seen.push((await pixels()).centre);
    }
    const [r, g, b, w] = FRAME_COLOURS.map((colour) => colour.slice(0, 3));
    assert.deepEqual(seen, [r, g, b, w, b, g]);
    assert.deepEqual((await pixels()).corner, [0, 0, 0]);
  });

  test('choosing the second clip in the detail plays its frames: d, then a', async () => {
    const detailClips = sheetsPage().locator('[id^=detailClip]');
    await detailClips.filter({ hasText: '__proto__' }).click();
    await detailClips.filter({ hasText: '__proto__' }).and(sheetsPage().locator('[data-selected="true"]')).waitFor();
    const preview = sheetsPage().locator('vlm-spritesheet-preview');
    const frameMs = 1000 / 24;
    const seen = [(await previewPixels(preview)).centre];
    await page.clock.runFor(frameMs / 2);
    for (let step = 1; step < 3; step += 1) {
      await page.clock.runFor(frameMs);
      seen.push((await previewPixels(preview)).centre);
    }
    const [r, , , w] = FRAME_COLOURS.map((colour) => colour.slice(0, 3));
    assert.deepEqual(seen, [w, r, w]);
    assert.deepEqual(await detailClips.evaluateAll((rows) => rows.map((row) => row.dataset.selected)), ['false', 'true']);
  });

  test('the detail names the PNG\'s file type and size; a double click opens the sheet for viewing only', async () => {
    await mountSheetsPage();
    const card = sheetsPage().locator('vlm-media-resources-view .card', { hasText: 'hero' });
    await card.click();
    const { fileType, fileSize } = await page.evaluate(() => {
      const state = window.__velmora.projectService.getRepositoryState();
      const sheet = Object.values(state.spritesheets.items).find((item) => item.name === 'hero');
      const record = state.files.items[sheet.fileId];
      return { fileType: record.mimeType, fileSize: record.size };
    });
    const texts = await sheetsPage().locator('vlm-detail-view lmcr-text').allTextContents();
    const valueOf = (label) => texts[texts.indexOf(label) + 1];
    assert.equal(fileType, 'image/png');
    assert.ok(fileSize > 1024 && fileSize < 1024 * 1024);
    assert.deepEqual([valueOf('File Type'), valueOf('File Size')], ['image/png', `${Number((fileSize / 1024).toFixed(2))} KB`]);
    await card.dblclick();
    const dialog = sheetsPage().locator('[data-testid=spritesheet-preview-dialog]');
    await dialog.locator('vlm-spritesheet-preview canvas').waitFor({ state: 'attached' });
    assert.equal(await sheetsPage().locator('#dialogForm').count(), 0);
    assert.deepEqual(await dialog.locator('.clipName').allTextContents(), ['walk', '__proto__']);
  });
});
