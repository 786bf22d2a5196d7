// The layouts and controls pages in headless Chromium at the test host's origin, through the real bridge and
// SQLite: guarded deletes (the last NVL layout, a menu layout the title layout pushes), a new control's sprite
// and the key bindings' limit. Drafts are read from project.db with Python's sqlite3.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { openResourcePageHost } from './resourcePageHost.mjs';

let host;
let page;

const draftsOf = (type) => host.draftsOf(type);

const pageOf = (name) => page.locator(`#under-test vlm-${name}`);
const messages = () => page.locator('lmcr-global-ui .message');
const closeAlerts = () => page.evaluate(() => window.__velmora.appService.closeAll());
const repositoryState = () => page.evaluate(() => window.__velmora.projectService.getRepositoryState());

async function mount(name) {
  await page.evaluate((tag) => {
    document.querySelector('#under-test')?.remove();
    const holder = document.createElement('div');
    holder.id = 'under-test';
    holder.style.cssText = 'position: fixed; inset: 0; z-index: 1';
    holder.append(document.createElement(tag));
    document.body.append(holder);
  }, `vlm-${name}`);
  await pageOf(name).locator('vlm-media-resources-view .uploadButton').first().waitFor();
}

async function idByName(collection, name) {
  const items = (await repositoryState())[collection].items;
  return Object.entries(items).find(([, item]) => item.name === name)?.[0];
}

async function deleteFromCard(name, itemName) {
  const card = pageOf(name).locator('vlm-media-resources-view .card', { hasText: itemName }).first();
  await card.click({ button: 'right' });
  await pageOf(name).locator('vlm-media-resources-view').getByText('Delete', { exact: true }).click();
}

before(async () => {
  host = await openResourcePageHost({ prefix: 'layouts', projectName: 'Screens' });
  ({ page } = host);
});
after(() => host?.close());

describe('layouts page deletes', () => {
  const cases = [
    ['the only NVL layout', 'Default NVL', 'Cannot delete the last Dialogue NVL layout. At least one Dialogue NVL layout must remain.'],
    ['the menu the title layout pushes', 'Menu Page', 'Cannot delete resource, it is currently in use.'],
  ];
  for (const [name, layoutName, message] of cases) {
    test(`${name} is kept with its reason`, async () => {
      await mount('layouts');
      const before = draftsOf('layout.delete').length;
      await deleteFromCard('layouts', layoutName);
      await messages().first().waitFor();
      assert.equal(await messages().first().textContent(), message);
      await closeAlerts();
      assert.equal(draftsOf('layout.delete').length, before);
      assert.ok(await idByName('layouts', layoutName));
    });
  }

  test('with a second NVL layout, one of them can go', async () => {
    await page.evaluate(() => window.__velmora.projectService.createLayoutItem({ name: 'Second NVL', layoutType: 'dialogue-nvl' }));
    await mount('layouts');
    await deleteFromCard('layouts', 'Second NVL');
    await page.waitForFunction(() => !Object.values(window.__velmora.projectService.getRepositoryState().layouts.items).some((item) => item.name === 'Second NVL'));
    assert.equal(draftsOf('layout.delete').length, 1);
  });
});

describe('controls page', () => {
  test('a new control stores one full-screen sprite whose click runs the next line', async () => {
    await mount('controls');
    await pageOf('controls').locator('vlm-media-resources-view .uploadButton').first().click();
    await pageOf('controls').locator('#editForm [data-field="name"] input').fill('Tap Anywhere');
    await pageOf('controls').locator('#editForm').getByText('Add Control', { exact: true }).last().click();
    await pageOf('controls').locator('.detailName', { hasText: 'Tap Anywhere' }).waitFor();
    const [{ payload }] = draftsOf('control.create').filter((draft) => draft.payload.data.name === 'Tap Anywhere');
    const sprites = Object.values(payload.data.elements.items);
    assert.equal(sprites.length, 1);
    const [sprite] = sprites;
    assert.deepEqual([sprite.type, sprite.name, sprite.x, sprite.y, sprite.width, sprite.height], ['sprite', 'Control Sprite', 0, 0, 1920, 1080]);
    assert.deepEqual(sprite.click, { payload: { actions: { nextLine: {} } } });
    assert.deepEqual(payload.data.elements.tree, [{ id: sprite.id }]);
  });

  test('the key chosen in the key dialog survives the page drawing again before Continue', async () => {
    await mount('controls');
    await pageOf('controls').locator('vlm-media-resources-view .card', { hasText: 'Tap Anywhere' }).click();
    await pageOf('controls').locator('.keyAdd[data-list="keyboard"]').click();
    const form = pageOf('controls').locator('#keyForm');
    await form.locator('lmcr-select[data-field="key"] #trigger').click();
    await form.locator('lmcr-select[data-field="key"] .option', { hasText: 'Down Arrow' }).first().click();
    await page.evaluate(() => document.querySelector('#under-test vlm-controls').deps.render());
    await form.getByText('Continue', { exact: true }).last().click();
    const editing = await page.evaluate(() => document.querySelector('#under-test vlm-controls').deps.store.getState().editingKey);
    assert.equal(editing, 'down');
  });

  test('with all eight keys bound, adding a ninth warns and opens nothing', async () => {
    const controlId = await idByName('controls', 'Tap Anywhere');
    const keyboard = Object.fromEntries(['enter', 'space', 'esc', 'ctrl', 'left', 'right', 'up', 'down'].map((key) => [key, { payload: { actions: { nextLine: {} } } }]));
    await page.evaluate((options) => window.__velmora.projectService.updateControlItem(options), { controlId, data: { keyboard } });
    await mount('controls');
    await pageOf('controls').locator('vlm-media-resources-view .card', { hasText: 'Tap Anywhere' }).click();
    assert.deepEqual(await pageOf('controls').locator('.bindingList[data-list="keyboard"] .keyLabel').allTextContents(),
      ['Enter', 'Space', 'Escape', 'Ctrl', 'Left Arrow', 'Right Arrow', 'Up Arrow', 'Down Arrow']);
    await pageOf('controls').locator('.keyAdd[data-list="keyboard"]').click();
    await messages().first().waitFor();
    assert.equal(await messages().first().textContent(), 'All available keyboard keys are already assigned');
    await closeAlerts();
    assert.equal(await pageOf('controls').locator('#keyForm').count(), 0);
  });
});
