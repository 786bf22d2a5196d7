// The layouts and controls pages in headless Chromium at the test host's origin, through the real bridge and
// SQLite: guarded deletes (the last NVL layout, a menu layout the title layout pushes), a new control's sprite
// and the key bindings' limit, the cards of both pages. Drafts are read from project.db with Python's sqlite3.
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
  await pageOf(name).locator('vlm-catalog-resources-view .addButton').first().waitFor();
}

async function idByName(collection, name) {
  const items = (await repositoryState())[collection].items;
  return Object.entries(items).find(([, item]) => item.name === name)?.[0];
}

async function deleteFromCard(name, itemName) {
  const card = pageOf(name).locator('vlm-catalog-resources-view .card', { hasText: itemName }).first();
  await card.click({ button: 'right' });
  await pageOf(name).locator('vlm-catalog-resources-view').getByText('Delete', { exact: true }).click();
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
    await pageOf('controls').locator('vlm-catalog-resources-view .addButton').first().click();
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
    await pageOf('controls').locator('vlm-catalog-resources-view .card', { hasText: 'Tap Anywhere' }).click();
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
    await pageOf('controls').locator('vlm-catalog-resources-view .card', { hasText: 'Tap Anywhere' }).click();
    assert.deepEqual(await pageOf('controls').locator('.bindingList[data-list="keyboard"] .keyLabel').allTextContents(),
      ['Enter', 'Space', 'Escape', 'Ctrl', 'Left Arrow', 'Right Arrow', 'Up Arrow', 'Down Arrow']);
    await pageOf('controls').locator('.keyAdd[data-list="keyboard"]').click();
    await messages().first().waitFor();
    assert.equal(await messages().first().textContent(), 'All available keyboard keys are already assigned');
    await closeAlerts();
    assert.equal(await pageOf('controls').locator('#keyForm').count(), 0);
  });
});

describe('card menus', () => {
  const cases = [
    { name: 'layouts', collection: 'layouts', type: 'layout.create', source: 'Default ADV', labels: ['Duplicate', 'Delete'] },
    { name: 'animations', collection: 'animations', type: 'animation.create', labels: ['Edit', 'Duplicate', 'Delete'] },
  ];
  for (const { name, collection, type, source: given, labels } of cases) {
    test(`Duplicate on a card of the ${name} page stores a copy right after it and selects it`, async () => {
      const state = await repositoryState();
      const source = given ?? Object.values(state[collection].items).find((item) => item.type !== 'folder').name;
      const sourceId = await idByName(collection, source);
      await mount(name);
      await pageOf(name).locator('.card', { hasText: source }).first().click({ button: 'right' });
      assert.deepEqual(await pageOf(name).locator('lmcr-dropdown-menu .menuItem').allTextContents(), labels);
      await pageOf(name).locator('lmcr-dropdown-menu').getByText('Duplicate', { exact: true }).click();
      await page.waitForFunction(({ list, itemName }) => Object.values(window.__velmora.projectService.getRepositoryState()[list].items)
        .filter((item) => item.name === itemName).length === 2, { list: collection, itemName: source });
      const after = await repositoryState();
      const copyId = Object.entries(after[collection].items).find(([id, item]) => item.name === source && id !== sourceId)[0];
      const stored = draftsOf(type).map((draft) => draft.payload).filter((payload) => Object.values(payload).includes(copyId));
      assert.equal(stored.length, 1);
      assert.equal(stored[0].data.name, source);
      // Placed directly after its source, in the same folder.
      const siblings = (function find(nodes) {
        for (const node of nodes) {
          if (node.id === sourceId) return nodes;
          const inner = find(node.children ?? []);
          if (inner) return inner;
        }
        return null;
      }(after[collection].tree)).map((node) => node.id);
      assert.equal(siblings[siblings.indexOf(sourceId) + 1], copyId);
      assert.equal(await page.evaluate((tag) => document.querySelector(`#under-test ${tag}`).deps.store.getState().selectedItemId, `vlm-${name}`), copyId);
    });
  }
});

describe('controls detail', () => {
  test("a control's card is a plain card with its name; a layout's card shows its preview and type", async () => {
    const card = (name, itemName) => pageOf(name).locator('vlm-catalog-resources-view .card', { hasText: itemName }).first();
    await mount('controls');
    assert.equal(await card('controls', 'Tap Anywhere').locator('.cardName').textContent(), 'Tap Anywhere');
    assert.equal(await card('controls', 'Tap Anywhere').locator('.preview, .layoutType').count(), 0);
    await mount('layouts');
    assert.equal(await card('layouts', 'Default ADV').locator('.preview').count(), 1);
    assert.equal(await card('layouts', 'Default ADV').locator('.layoutType').textContent(), 'Dialogue ADV');
  });

  test('a right click on a key binding offers Delete, which stores the list without that key', async () => {
    const controlId = await idByName('controls', 'Tap Anywhere');
    const keyup = { enter: { payload: { actions: { nextLine: {} } } }, space: { payload: { actions: { toggleAutoMode: {} } } } };
    await page.evaluate((options) => window.__velmora.projectService.updateControlItem(options), { controlId, data: { keyup } });
    await mount('controls');
    await pageOf('controls').locator('.card', { hasText: 'Tap Anywhere' }).click();
    const before = draftsOf('control.update').length;
    await pageOf('controls').locator('.keyRow[data-list="keyup"][data-key="enter"]').click({ button: 'right' });
    assert.equal(draftsOf('control.update').length, before);
    await pageOf('controls').locator('lmcr-dropdown-menu').getByText('Delete', { exact: true }).click();
    await pageOf('controls').locator('.keyRow[data-list="keyup"][data-key="enter"]').waitFor({ state: 'detached' });
    const sent = draftsOf('control.update').slice(before).map((draft) => draft.payload);
    assert.equal(sent.length, 1);
    assert.deepEqual(Object.keys(sent[0].data.keyup), ['space']);
  });

  test("the detail's Delete removes the selected control", async () => {
    await page.evaluate(() => window.__velmora.projectService.createControlItem({ name: 'Spare Control' }));
    await mount('controls');
    await pageOf('controls').locator('.card', { hasText: 'Spare Control' }).click();
    const spareId = await idByName('controls', 'Spare Control');
    await pageOf('controls').locator('#deleteItem').click();
    await page.waitForFunction(() => !Object.values(window.__velmora.projectService.getRepositoryState().controls.items).some((item) => item.name === 'Spare Control'));
    assert.deepEqual(draftsOf('control.delete').map((draft) => draft.payload.controlIds), [[spareId]]);
  });
});
