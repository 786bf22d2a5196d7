// The layout editor's edit panel in headless Chromium through the real bridge and SQLite: a text's width
// mode, a slider's direction round trip, a sprite's conditional override and a click action set from the
// panel, each read back from the drafts of project.db.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { openResourcePageHost } from './resourcePageHost.mjs';

let host;
let page;
let layoutId;
let ids;

const updates = () => host.draftsOf('layout.element.update').map((draft) => draft.payload);
const editor = () => page.locator('#under-test vlm-layout-editor');
const panel = () => editor().locator('vlm-layout-edit-panel');
const row = (elementId) => editor().locator(`vlm-base-file-explorer .row[data-id="${elementId}"]`);
const storedElement = (id) => page.evaluate(({ layout, element }) => window.__velmora.projectService.getRepositoryState().layouts.items[layout].elements.items[element], { layout: layoutId, element: id });

async function openEditor() {
  await page.goto(`${host.origin}/project?p=${host.project.id}&l=${layoutId}`);
  await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
  await page.evaluate(() => window.__velmora.projectService.ensureRepository());
  await host.mount('vlm-layout-editor', '[data-testid=layout-editor-explorer-empty]');
}

// Waits until the repository holds the element with `field` at `value`; resolves the element.
async function storedWith(id, field, value) {
  await page.waitForFunction(({ layout, element, key, wanted }) => window.__velmora.projectService.getRepositoryState()
    .layouts.items[layout].elements.items[element][key] === wanted, { layout: layoutId, element: id, key: field, wanted: value }, { timeout: 10_000 });
  return storedElement(id);
}

async function selectElement(id) {
  await row(id).click();
  await panel().locator('.elementName').waitFor();
}

const choose = (field, value) => panel().locator(`select.field[data-field="${field}"]`).selectOption(value);

// Waits (in real time) until project.db holds more than `count` updates; resolves the new ones.
async function updatesAfter(count) {
  for (let tries = 0; tries < 100; tries++) {
    const sent = updates();
    if (sent.length > count) return sent.slice(count);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  return [];
}

async function submitForm(button = 'Save') {
  await page.locator('lmcr-global-ui lmcr-form').getByText(button, { exact: true }).last().click();
}

async function chooseInForm(field, label) {
  const form = page.locator('lmcr-global-ui lmcr-form');
  await form.locator(`lmcr-select[data-field="${field}"] #trigger`).click();
  await form.locator(`lmcr-select[data-field="${field}"] .option`, { hasText: label }).first().click();
}

before(async () => {
  host = await openResourcePageHost({ prefix: 'layout-edit-panel', projectName: 'Panel' });
  ({ page } = host);
  ({ layoutId, ids } = await page.evaluate(async () => {
    const { projectService } = window.__velmora;
    const images = Object.entries(projectService.getRepositoryState().images.items).filter(([, item]) => item.type === 'image').map(([id]) => id);
    const id = await projectService.createLayoutItem({ name: 'Panel Fields', layoutType: 'general' });
    const create = (data) => projectService.createLayoutElement({ layoutId: id, data, parentId: null, position: 'last' });
    return {
      layoutId: id,
      ids: {
        text: await create({ type: 'text', name: 'Caption', x: 10, y: 10, width: 300, text: 'Hello', textStyle: { align: 'left' } }),
        slider: await create({
          type: 'slider', name: 'Volume', x: 100, y: 600, width: 400, height: 20, direction: 'horizontal', min: 0, max: 100, step: 1, initialValue: 0,
          barImageId: images[0], thumbImageId: images[1],
        }),
        sprite: await create({ type: 'sprite', name: 'Badge', x: 100, y: 100, width: 200, height: 100 }),
      },
    };
  }));
});
after(() => host?.close());

describe('layout edit panel', () => {
  test('a text shows its own sections and the width mode "auto" clears its width', async () => {
    await openEditor();
    await selectElement(ids.text);
    const sections = await panel().locator('.section').evaluateAll((nodes) => nodes.map((node) => node.dataset.section));
    assert.deepEqual(sections, ['layout', 'appearance', 'visibility', 'text', 'textStyles', 'actions']);
    const before = updates().length;
    await choose('widthMode', 'auto');
    const [sent] = await updatesAfter(before);
    assert.equal(sent.replace, true);
    assert.equal(Object.hasOwn(sent.data, 'width'), false);
    assert.equal(Object.hasOwn(await storedWith(ids.text, 'width', undefined), 'width'), false);
  });

  test('switching a slider horizontal, vertical and back restores its images and size', async () => {
    await openEditor();
    const original = await storedElement(ids.slider);
    await selectElement(ids.slider);
    await choose('direction', 'vertical');
    const vertical = await storedWith(ids.slider, 'direction', 'vertical');
    assert.deepEqual([vertical.direction, vertical.width, vertical.height], ['vertical', 20, 400]);
    await choose('direction', 'horizontal');
    const back = await storedWith(ids.slider, 'direction', 'horizontal');
    for (const field of ['direction', 'width', 'height', 'barImageId', 'thumbImageId', 'hoverBarImageId', 'hoverThumbImageId']) {
      assert.equal(back[field], original[field], field);
    }
  });

  test('a conditional override built through its dialogs is stored on the sprite', async () => {
    await openEditor();
    await selectElement(ids.sprite);
    const before = updates().length;
    await panel().locator('#addRule').click();
    await chooseInForm('target', 'Auto Mode');
    await submitForm();
    await chooseInForm('value', 'True');
    await submitForm();
    await chooseInForm('attribute', 'Opacity');
    await submitForm();
    await page.locator('lmcr-global-ui lmcr-form lmcr-input-number[data-field="value"] input').fill('0.5');
    await submitForm();
    const [sent] = await updatesAfter(before);
    assert.deepEqual(sent.data.conditionalOverrides, [{ when: { target: 'runtime.autoMode', op: 'eq', value: true }, set: { opacity: 0.5 } }]);
    await panel().locator('.ruleRow').filter({ hasText: 'Auto Mode = true' }).filter({ hasText: 'Opacity: 0.5' }).waitFor();
  });

  test('the wheel over a position field steps it, by 10 with Shift', async () => {
    await openEditor();
    await selectElement(ids.sprite);
    const x = (await storedElement(ids.sprite)).x;
    await panel().locator('input.field[data-field="x"]').hover();
    await page.mouse.wheel(0, -100);
    await storedWith(ids.sprite, 'x', x + 1);
    await page.keyboard.down('Shift');
    await page.mouse.wheel(0, 100);
    await page.keyboard.up('Shift');
    await storedWith(ids.sprite, 'x', x - 9);
  });

  test('a click action chosen from the panel is stored at once, without the debounce', async () => {
    await openEditor();
    await selectElement(ids.sprite);
    await panel().locator('.actionRow[data-interaction="click"]').click();
    const dialog = panel().locator('vlm-system-actions');
    await dialog.locator('#add').click();
    await dialog.locator('vlm-command-line-actions .pick', { hasText: 'Next Line' }).first().click();
    const submit = dialog.locator('vlm-command-line-next-line lmcr-form lmcr-button').last();
    await submit.waitFor();
    // With the page's timers stopped, only an immediate save can reach project.db.
    await page.clock.install();
    await page.clock.pauseAt(Date.now() + 60_000);
    const before = updates().length;
    await submit.click();
    const [sent] = await updatesAfter(before);
    assert.deepEqual(sent?.data.click, { payload: { actions: { nextLine: {} } } });
  });
});
