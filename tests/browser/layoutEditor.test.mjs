// The layout editor in headless Chromium through the real bridge and SQLite: quick edits of two elements both
// survive a reload, a nested field is sent as a replace and a position as a patch, a canvas drag stores one
// update and the explorer's menus create elements (the preview panel: layoutEditorPreview.test.mjs). Drafts
// are read from project.db with Python's sqlite3.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { openResourcePageHost } from './resourcePageHost.mjs';

let host;
let page;
let layoutId;
let textIds;
let boxId;

const draftsOf = (type) => host.draftsOf(type).map((draft) => draft.payload);

const editor = () => page.locator('#under-test vlm-layout-editor');
const storedElement = (id) => page.evaluate(({ layout, element }) => window.__velmora.projectService.getRepositoryState().layouts.items[layout].elements.items[element], { layout: layoutId, element: id });

async function openEditor() {
  await page.goto(`${host.origin}/project?p=${host.project.id}&l=${layoutId}`);
  await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
  await page.evaluate(() => window.__velmora.projectService.ensureRepository());
  await page.evaluate(() => {
    document.querySelector('#under-test')?.remove();
    const holder = document.createElement('div');
    holder.id = 'under-test';
    holder.style.cssText = 'position: fixed; inset: 0; z-index: 1; background: #fff';
    holder.append(document.createElement('vlm-layout-editor'));
    document.body.append(holder);
  });
  await editor().locator('[data-testid=layout-editor-explorer-empty]').waitFor({ state: 'attached' });
}

const row = (elementId) => editor().locator(`vlm-base-file-explorer .row[data-id="${elementId}"]`);

async function setField(elementId, field, value) {
  await row(elementId).click();
  const input = editor().locator(`.field[data-field="${field}"]`);
  if (field === 'textStyle.align') await input.selectOption(value);
  else await input.fill(String(value));
  await input.dispatchEvent('change');
}

before(async () => {
  host = await openResourcePageHost({ prefix: 'layout-editor', projectName: 'Boxes' });
  ({ page } = host);
  ({ layoutId, textIds, boxId } = await page.evaluate(async () => {
    const { projectService } = window.__velmora;
    const id = await projectService.createLayoutItem({ name: 'Two Texts', layoutType: 'general' });
    const ids = [];
    for (const name of ['First', 'Second']) {
      ids.push(await projectService.createLayoutElement({ layoutId: id, data: { type: 'text', name, x: 0, y: 0, text: name, textStyle: { align: 'left' } }, parentId: null, position: 'last' }));
    }
    const box = await projectService.createLayoutElement({
      layoutId: id, data: { type: 'sprite', name: 'Box', x: 100, y: 100, anchorX: 0, anchorY: 0, width: 400, height: 200 }, parentId: null, position: 'last',
    });
    return { layoutId: id, textIds: ids, boxId: box };
  }));
});
after(() => host?.close());

describe('layout editor saves', () => {
  test('x of one element and y of another within 200 ms both survive a reload', async () => {
    await openEditor();
    await page.evaluate(() => {
      window.__published = [];
      window.__velmora.subject.pipe().subscribe(({ action, payload }) => {
        if (action === 'layoutEditor.updateElement') window.__published.push(payload.elementId);
      });
    });
    const [first, second] = textIds;
    await setField(first, 'x', 120);
    await setField(second, 'y', 340);
    await page.waitForTimeout(1500);
    // The debounced saves went out on the application event bus.
    assert.deepEqual([...new Set(await page.evaluate(() => window.__published))].sort(), [first, second].sort());
    await openEditor();
    assert.equal((await storedElement(first)).x, 120);
    assert.equal((await storedElement(second)).y, 340);
    assert.equal(await row(second).count(), 1);
  });

  test('a nested field is sent whole with replace, a position as a patch', async () => {
    const [first] = textIds;
    await openEditor();
    const before = draftsOf('layout.element.update').length;
    await setField(first, 'textStyle.align', 'center');
    await page.waitForTimeout(1500);
    await setField(first, 'x', 64);
    await page.waitForTimeout(1500);
    const sent = draftsOf('layout.element.update').slice(before);
    assert.equal(sent.length, 2);
    assert.equal(sent[0].replace, true);
    assert.deepEqual(sent[0].data.textStyle, { align: 'center' });
    assert.equal(sent[0].data.name, 'First');
    assert.deepEqual([sent[1].replace, sent[1].data], [false, { x: 64 }]);
  });
});

// Drags the selected element's frame (or one of its edges) by (dx, dy) screen pixels in a few steps.
async function dragFrame(target, dx, dy) {
  const box = await target.boundingBox();
  const x = box.x + box.width / 2;
  const y = box.y + box.height / 2;
  await page.mouse.move(x, y);
  await page.mouse.down();
  for (let step = 1; step <= 4; step += 1) await page.mouse.move(x + (dx * step) / 4, y + (dy * step) / 4);
  await page.mouse.up();
}

// Waits until the stored element has the position and size the page shows.
const storedAsShown = (id) => page.waitForFunction(({ layout, element }) => {
  const shown = document.querySelector('#under-test vlm-layout-editor').deps.store.getState().elements[element];
  const stored = window.__velmora.projectService.getRepositoryState().layouts.items[layout].elements.items[element];
  return ['x', 'y', 'width', 'height'].every((key) => stored[key] === shown[key]);
}, { layout: layoutId, element: id });

async function canvasScale() {
  const box = await editor().locator('[data-testid=layout-editor-canvas]').boundingBox();
  return 1920 / box.width;
}

describe('layout editor canvas', () => {
  test('a drag released within 500 ms stores one update with the new position', async () => {
    await openEditor();
    await row(boxId).click();
    const before = draftsOf('layout.element.update').length;
    const scale = await canvasScale();
    // Press, four steps and release in one task: released well within the 500 ms debounce however busy the machine.
    await editor().locator('[data-testid=layout-editor-frame]').evaluate((frame) => {
      const box = frame.getBoundingClientRect();
      const at = (type, dx, dy, target = window) => target.dispatchEvent(new PointerEvent(type, {
        bubbles: true, composed: true, button: 0, clientX: box.x + box.width / 2 + dx, clientY: box.y + box.height / 2 + dy,
      }));
      at('pointerdown', 0, 0, frame);
      for (let step = 1; step <= 4; step += 1) at('pointermove', (50 * step) / 4, (25 * step) / 4);
      at('pointerup', 50, 25);
    });
    await page.waitForTimeout(1500);
    const sent = draftsOf('layout.element.update').slice(before);
    assert.equal(sent.length, 1);
    assert.equal(sent[0].replace, false);
    assert.ok(Math.abs(sent[0].data.x - (100 + 50 * scale)) <= scale + 1, JSON.stringify(sent[0].data));
    assert.ok(Math.abs(sent[0].data.y - (100 + 25 * scale)) <= scale + 1, JSON.stringify(sent[0].data));
  });

  test('the left edge widens the box and keeps its right edge; Shift+Right moves it by 10', async () => {
    await openEditor();
    await row(boxId).click();
    const start = await storedElement(boxId);
    await dragFrame(editor().locator('.selected-border-resize-left'), -40, 0);
    await page.waitForTimeout(100);
    await storedAsShown(boxId);
    const resized = await storedElement(boxId);
    assert.ok(resized.width > start.width);
    assert.equal(resized.x + resized.width, start.x + start.width);
    assert.equal(resized.height, start.height);
    await editor().locator('[data-testid=layout-editor-canvas]').click({ position: { x: 2, y: 2 } });
    await page.keyboard.press('Shift+ArrowRight');
    await page.waitForTimeout(100);
    await storedAsShown(boxId);
    assert.equal((await storedElement(boxId)).x, resized.x + 10);
  });
});

describe('layout editor explorer', () => {
  const menuItem = (label) => page.locator('lmcr-global-ui .menuItem').filter({ has: page.getByText(label, { exact: true }) });

  test('the empty area offers the add entries; a container is created at the top level and selected', async () => {
    await openEditor();
    const before = draftsOf('layout.element.create').length;
    await editor().locator('[data-testid=layout-editor-explorer-empty]').click({ button: 'right' });
    await menuItem('Container').click();
    await page.waitForTimeout(500);
    const created = draftsOf('layout.element.create').slice(before);
    assert.equal(created.length, 1);
    assert.equal(created[0].data.type, 'container');
    assert.equal(await row(created[0].elementId).getAttribute('data-selected'), 'true');
  });

  test('a fragment is inserted through its form with the chosen fragment layout', async () => {
    await openEditor();
    const before = draftsOf('layout.element.create').length;
    await editor().locator('[data-testid=layout-editor-explorer-empty]').click({ button: 'right' });
    await menuItem('Fragment').click();
    await page.getByText('Choose which fragment layout to insert into this layout').waitFor();
    await page.locator('lmcr-global-ui').getByText('Insert Fragment', { exact: true }).last().click();
    await page.waitForTimeout(500);
    const created = draftsOf('layout.element.create').slice(before);
    assert.equal(created.length, 1);
    const fragments = await page.evaluate(() => Object.values(window.__velmora.projectService.getRepositoryState().layouts.items)
      .filter((item) => item.isFragment === true).map((item) => item.name).sort());
    assert.equal(created[0].data.type, 'fragment-ref');
    assert.equal(created[0].data.name, fragments[0]);
    assert.ok(created[0].data.fragmentLayoutId);
  });
});

// The frame's place on the canvas in project pixels, read from its style (percentages of the 1920 x 1080 canvas).
const framedBox = () => editor().locator('[data-testid=layout-editor-frame]').evaluate((frame) => {
  const part = (name, total) => (parseFloat(frame.style[name]) / 100) * total;
  return frame.style.display === 'none' ? null : {
    x: part('left', 1920), y: part('top', 1080), width: part('width', 1920), height: part('height', 1080),
  };
});

const near = (actual, expected, label) => {
  for (const key of ['x', 'y', 'width', 'height']) assert.ok(Math.abs(actual[key] - expected[key]) < 0.5, `${label}.${key}: ${JSON.stringify({ actual, expected })}`);
};

describe('layout editor frames', () => {
  test('a text and two children of a vertical flow inside a centred parent are framed where they are drawn', async () => {
    const ids = await page.evaluate(async () => {
      const { projectService } = window.__velmora;
      const imageId = Object.values(projectService.getRepositoryState().images.items).find((item) => item.type === 'image').id;
      const owner = await projectService.createLayoutItem({ name: 'Frames', layoutType: 'general' });
      const create = (data, parentId = null) => projectService.createLayoutElement({ layoutId: owner, data, parentId, position: 'last' });
      const text = await create({ type: 'text', name: 'Caption', x: 100, y: 200, anchorX: 0, anchorY: 0, text: 'Framed caption' });
      const column = await create({ type: 'container', name: 'Column', x: 960, y: 540, anchorX: 0.5, anchorY: 0.5, direction: 'vertical', gapY: 20 });
      const upper = await create({ type: 'sprite', name: 'Upper', x: 0, y: 0, width: 200, height: 100, imageId }, column);
      const lower = await create({ type: 'sprite', name: 'Lower', x: 0, y: 0, width: 300, height: 50, imageId }, column);
      return { owner, text, upper, lower };
    });
    layoutId = ids.owner;
    await openEditor();
    const framed = async (id) => {
      await row(id).click();
      await editor().locator('[data-testid=layout-editor-frame]').waitFor({ state: 'visible' });
      return framedBox();
    };
    // The column is 300 x 170 (its children and the gap), centred on (960, 540): its top left is (810, 455).
    near(await framed(ids.upper), { x: 810, y: 455, width: 200, height: 100 }, 'upper');
    near(await framed(ids.lower), { x: 810, y: 575, width: 300, height: 50 }, 'lower');
    const drawn = await page.evaluate((id) => window.__velmora.graphicsService.measureElement(id), ids.text);
    assert.ok(drawn.width > 0 && drawn.height > 0);
    near(await framed(ids.text), { x: 100, y: 200, ...drawn }, 'text');
  });
});
