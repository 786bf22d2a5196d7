// A render the renderer refuses is shown to the author over the canvas it was meant for, as text, and the
// message leaves once a render succeeds: the scene editor's live canvas (a visual without a transform) and the
// layout editor's canvas (a slider whose max is not above its min). The full preview: scenePreviewComponents.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { openResourcePageHost } from './resourcePageHost.mjs';

let host;
let page;

before(async () => {
  host = await openResourcePageHost({ prefix: 'render-errors', projectName: 'Errors' });
  ({ page } = host);
});
after(() => host?.close());

/** Mounts the page `tagName` alone over the shell, with `query` in the address. */
async function openPage(tagName, query) {
  await page.goto(`${host.origin}/project?${new URLSearchParams({ p: host.project.id, ...query })}`);
  await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
  await page.evaluate(() => window.__velmora.projectService.ensureRepository());
  await page.evaluate((name) => {
    const holder = document.createElement('div');
    holder.id = 'under-test';
    holder.style.cssText = 'position: fixed; inset: 0; z-index: 1; background: #fff';
    holder.append(document.createElement(name));
    document.body.append(holder);
  }, tagName);
  return page.locator(`#under-test ${tagName}`);
}

test('the live canvas shows why a line cannot be drawn until another line draws', async () => {
  const scene = await page.evaluate(async () => {
    const service = window.__velmora.projectService;
    const state = service.getRepositoryState();
    const ui = Object.values(state.layouts.items).find((item) => item.layoutType === 'dialogue-adv');
    const image = Object.values(state.images.items).find((item) => item.type === 'image');
    const say = (text, extra = {}) => ({ data: { actions: { dialogue: { ui: { resourceId: ui.id }, mode: 'adv', content: [{ text }] }, ...extra } } });
    return service.createSceneWithInitialContent({
      name: 'Unplaced', sectionName: 'Only',
      lines: [say('plain'), say('unplaced', { visual: { items: [{ id: 'cloud', resourceId: image?.id ?? 'none' }] } })],
    });
  });
  const editor = await openPage('vlm-scene-editor-lexical', { s: scene.sceneId });
  await page.waitForFunction(() => document.querySelector('#under-test vlm-scene-editor-lexical')?.deps?.store.getState().lines.length === 2);
  const overlay = editor.locator('vlm-scene-editor-preview-canvas [data-testid="render-error"]');
  const select = (lineId) => editor.locator('vlm-scene-document-editor-lexical').evaluate((element, id) => element.focusLine({ lineId: id, cursorPosition: 0 }), lineId);
  await editor.locator('vlm-scene-editor-preview-canvas canvas').waitFor();
  assert.equal(await overlay.count(), 0);
  await select(scene.lineIds[1]);
  await overlay.waitFor();
  assert.equal(await overlay.textContent(), 'Visual item "cloud" requires transformId');
  await select(scene.lineIds[0]);
  await overlay.waitFor({ state: 'detached' });
});

test('the layout editor canvas shows why its layout cannot be drawn until it can', async () => {
  const { layoutId, sliderId } = await page.evaluate(async () => {
    const service = window.__velmora.projectService;
    const id = await service.createLayoutItem({ name: 'Volume', layoutType: 'general' });
    const slider = await service.createLayoutElement({
      layoutId: id, data: { type: 'slider', name: 'Level', x: 100, y: 100, width: 400, height: 40, direction: 'horizontal', min: 0, max: 10, step: 1, initialValue: 3 },
      parentId: null, position: 'last',
    });
    return { layoutId: id, sliderId: slider };
  });
  const editor = await openPage('vlm-layout-editor', { l: layoutId });
  const overlay = editor.locator('vlm-layout-editor-canvas [data-testid="render-error"]');
  await editor.locator('vlm-layout-editor-canvas canvas').waitFor();
  await editor.locator(`vlm-base-file-explorer .row[data-id="${sliderId}"]`).click();
  const setMax = async (value) => {
    const input = editor.locator('.field[data-field="max"]');
    await input.fill(String(value));
    await input.dispatchEvent('change');
  };
  assert.equal(await overlay.count(), 0);
  await setMax(0);
  await overlay.waitFor();
  assert.match(await overlay.textContent(), /slider\.max must be greater than slider\.min/);
  await setMax(20);
  await overlay.waitFor({ state: 'detached' });
});
