// The layout editor's canvas component and its sprite and slider dialogs in headless Chromium through the real
// bridge and SQLite: arrow keys store one update, a newer draw supersedes an older one, failed file loading is
// retried once, the selection is measured; the dialogs refuse a missing name or image with their texts and store what was chosen. Drafts are
// read from project.db.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { openResourcePageHost } from './resourcePageHost.mjs';

let host;
let page;
let layoutId;
let boxId;
let titleId;

const editor = () => page.locator('#under-test vlm-layout-editor');
const row = (elementId) => editor().locator(`vlm-base-file-explorer .row[data-id="${elementId}"]`);
const creates = () => host.draftsOf('layout.element.create').map((draft) => draft.payload);
const menuItem = (label) => page.locator('lmcr-global-ui .menuItem').filter({ has: page.getByText(label, { exact: true }) });
const imageIdNamed = (name) => page.evaluate((wanted) => Object.entries(window.__velmora.projectService.getRepositoryState().images.items)
  .find(([, image]) => image.name === wanted)?.[0], name);

async function openEditor() {
  await page.goto(`${host.origin}/project?p=${host.project.id}&l=${layoutId}`);
  await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
  await page.evaluate(() => window.__velmora.projectService.ensureRepository());
  await host.mount('vlm-layout-editor', '[data-testid=layout-editor-explorer-empty]');
}

async function openDialog(label, testId) {
  await editor().locator('[data-testid=layout-editor-explorer-empty]').click({ button: 'right' });
  await menuItem(label).click();
  const dialog = editor().locator(`[data-testid=${testId}]`);
  await dialog.locator('[data-testid=create-dialog-submit]').waitFor();
  return dialog;
}

const pickImage = (dialog, name) => dialog.locator('vlm-image-selector .card').filter({ has: page.getByText(name, { exact: true }) }).click();

async function submitRefused(dialog, text) {
  const before = creates().length;
  await dialog.locator('[data-testid=create-dialog-submit]').click();
  assert.equal(await dialog.locator('[data-testid=create-dialog-error]').textContent(), text);
  assert.equal(creates().length, before);
}

async function submitted(dialog) {
  const before = creates().length;
  await dialog.locator('[data-testid=create-dialog-submit]').click();
  await dialog.waitFor({ state: 'detached' });
  await page.waitForTimeout(300);
  return creates().slice(before);
}

before(async () => {
  host = await openResourcePageHost({ prefix: 'layout-editor-create', projectName: 'Creations' });
  ({ page } = host);
  ({ layoutId, boxId, titleId } = await page.evaluate(async () => {
    const { projectService } = window.__velmora;
    const id = await projectService.createLayoutItem({ name: 'Canvas', layoutType: 'general' });
    const box = await projectService.createLayoutElement({
      layoutId: id, data: { type: 'rect', name: 'Box', x: 100, y: 100, width: 400, height: 200, fill: '#3366cc' }, parentId: null, position: 'last',
    });
    const title = await projectService.createLayoutElement({
      layoutId: id, data: { type: 'text', name: 'Title', x: 600, y: 100, text: 'A title' }, parentId: null, position: 'last',
    });
    return { layoutId: id, boxId: box, titleId: title };
  }));
});
after(() => host?.close());

describe('layout editor canvas component', () => {
  test('three arrow keys store one update; the drawn selection is measured into the page state', async () => {
    await openEditor();
    await row(boxId).click();
    const before = host.draftsOf('layout.element.update').length;
    // The three keys in one task: well within the 500 ms debounce however busy the machine.
    await page.evaluate(() => [['ArrowRight', false], ['ArrowRight', false], ['ArrowDown', true]].forEach(([key, shiftKey]) => {
      document.body.dispatchEvent(new KeyboardEvent('keydown', { key, shiftKey, bubbles: true, composed: true, cancelable: true }));
    }));
    await page.waitForTimeout(1600);
    const sent = host.draftsOf('layout.element.update').slice(before).map((draft) => draft.payload);
    assert.deepEqual(sent.map((update) => update.data), [{ x: 102, y: 110 }]);
    await row(titleId).click();
    const measured = await page.waitForFunction((id) => {
      const size = document.querySelector('#under-test vlm-layout-editor').deps.store.getState().measuredSize;
      return size?.id === id && size.measuredWidth > 0 ? size : null;
    }, titleId);
    assert.equal((await measured.jsonValue()).type, 'text');
  });

  test('a newer draw supersedes one still waiting', async () => {
    await openEditor();
    const outcomes = await editor().locator('vlm-layout-editor-canvas').evaluate((canvas) => {
      const state = { elements: [], animations: [], audio: [], audioEffects: [], global: {} };
      return Promise.all([canvas.draw({ renderState: () => state }), canvas.draw({ renderState: () => state })]);
    });
    assert.deepEqual(outcomes, [false, true]);
  });

  test('files that fail to load are asked for again once, after the file URL cache is cleared', async () => {
    await openEditor();
    const outcome = await editor().locator('vlm-layout-editor-canvas').evaluate(async (canvas) => {
      const asked = [];
      const loaded = [];
      const { graphicsService } = window.__velmora;
      const loadAssets = graphicsService.loadAssets;
      graphicsService.loadAssets = async (assets) => { loaded.push(Object.keys(assets)); };
      canvas.invalidateFiles();
      try {
        const drawn = await canvas.draw({
          renderState: () => ({ elements: [], animations: [], audio: [], audioEffects: [], global: {} }),
          assetsOf: async (fileUrl) => ({ f: { url: await fileUrl('f'), type: 'image/png' } }),
          fileUrl: async (fileId) => {
            asked.push(fileId);
            if (asked.length === 1) throw new Error('stale file URL');
            return 'data:image/png;base64,';
          },
        });
        return { drawn, asked, loaded };
      } finally {
        graphicsService.loadAssets = loadAssets;
      }
    });
    assert.deepEqual(outcome, { drawn: true, asked: ['f', 'f'], loaded: [['f']] });
  });
});

describe('layout editor creation dialogs', () => {
  test('a sprite needs a name and an image, and takes the image size with its ratio locked', async () => {
    await openEditor();
    const dialog = await openDialog('Sprite', 'sprite-create-dialog');
    assert.ok(await dialog.getByText('Choose the sprite image before inserting it into the layout').isVisible());
    assert.equal(await dialog.locator('lmcr-input[data-field=name]').evaluate((input) => input.value), 'Sprite');
    await dialog.locator('lmcr-input[data-field=name] input').fill(' ');
    await submitRefused(dialog, 'Sprite name is required.');
    await dialog.locator('lmcr-input[data-field=name] input').fill('Choice Box');
    await submitRefused(dialog, 'Image is required.');
    await pickImage(dialog, 'choice_box');
    const [created] = await submitted(dialog);
    const imageId = await imageIdNamed('choice_box');
    const { type, name, width, height, aspectRatioLock } = created.data;
    assert.deepEqual({ type, name, imageId: created.data.imageId, width, height, aspectRatioLock },
      { type: 'sprite', name: 'Choice Box', imageId, width: 1420, height: 80, aspectRatioLock: 1420 / 80 });
    assert.equal(await row(created.elementId).getAttribute('data-selected'), 'true');
  });

  test('a slider needs its bar and thumb images and keeps a hover image only when one was chosen; Cancel stores nothing', async () => {
    await openEditor();
    let dialog = await openDialog('Slider', 'slider-create-dialog');
    await submitRefused(dialog, 'Bar image is required.');
    await pickImage(dialog, 'slider_bar');
    await submitRefused(dialog, 'Thumb image is required.');
    await dialog.locator('[data-testid=create-dialog-slot-thumbImageId]').click();
    await pickImage(dialog, 'slider_thumb');
    await dialog.locator('[data-testid=create-dialog-slot-hoverBarImageId]').click();
    await pickImage(dialog, 'slider_bar_hover');
    const [created] = await submitted(dialog);
    const ids = Object.fromEntries(await Promise.all(['slider_bar', 'slider_thumb', 'slider_bar_hover'].map(async (name) => [name, await imageIdNamed(name)])));
    assert.equal(created.data.type, 'slider');
    assert.equal(created.data.name, 'Slider');
    assert.deepEqual([created.data.barImageId, created.data.thumbImageId, created.data.hoverBarImageId], [ids.slider_bar, ids.slider_thumb, ids.slider_bar_hover]);
    assert.equal('hoverThumbImageId' in created.data, false);

    const before = creates().length;
    dialog = await openDialog('Sprite', 'sprite-create-dialog');
    await dialog.locator('[data-testid=create-dialog-cancel]').click();
    await dialog.waitFor({ state: 'detached' });
    assert.equal(creates().length, before);
  });
});
