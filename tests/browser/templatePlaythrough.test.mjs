// The default template played whole, as a reader plays it, through the real engine and renderer: a project
// created from the template through the host, a few lines written into its Prologue (dialogue by a character
// shown over a full-screen background, a choice, an NVL line), played in the editor's full preview and then in
// an exported build served by the web-server page. The reader's clicks reach every layout of the template; each
// page draws without a render error and differs from the page before it, and every drawn element lies on screen.
// In the preview, the options' value texts follow their dragged sliders, and slot actions written as the
// editor's slot picker writes them (no slot: the one clicked) save with a thumbnail and load.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { canvasShot } from './canvasShot.mjs';
import { openResourcePageHost } from './resourcePageHost.mjs';

const TEMPLATE = JSON.parse(fs.readFileSync(new URL('../../web/templates/default/repository.json', import.meta.url), 'utf8'));
const SCREEN = { width: 1920, height: 1080 };
const RENDER_FAILURE = /render failed|Failed to render/i;

const imageId = (name) => Object.values(TEMPLATE.images.items).find((image) => image.name === name).id;
const layoutId = (name) => Object.values(TEMPLATE.layouts.items).find((layout) => layout.name === name).id;

/** The id of the element `name` of the template layout `layout`. */
function elementId(layout, name) {
  const items = TEMPLATE.layouts.items[layoutId(layout)].elements.items;
  const found = Object.values(items).find((item) => item.name === name);
  assert.ok(found, `${layout} has an element named ${name}`);
  return found.id;
}

const prologue = Object.values(TEMPLATE.scenes.items).find((scene) => scene.name === 'Prologue');
const prologueLines = Object.values(prologue.sections.items)[0].lines;
const lineIds = prologueLines.tree.map(({ id }) => id);
const control = prologueLines.items[lineIds[0]].actions.control;
const transformId = (name) => Object.values(TEMPLATE.transforms.items).find((transform) => transform.name === name).id;
const say = (text, layout = 'Default ADV', mode = 'adv') => ({ dialogue: { ui: { resourceId: layoutId(layout) }, mode, content: [{ text }] } });

/**
 * The lines a writer types into the Prologue: two lines over a full-screen background, the first by the character
 * `characterId` standing where the reader clicks, a choice and an NVL line.
 */
const written = (characterId) => [
  {
    ...say('Hello there, reader.'), control, background: { resourceId: imageId('menu_background') },
    character: { items: [{ id: characterId, transformId: transformId('Bottom Center'), sprites: [{ id: 'body', resourceId: 'body' }] }] },
  },
  say('A second line.'),
  { choice: { resourceId: layoutId('Default Choice'), items: [{ content: 'Go on', events: { click: { actions: { nextLine: {} } } } }] } },
  say('A line in the NVL box.', 'Default NVL', 'nvl'),
];

let host;
let page;
const failures = [];

before(async () => {
  host = await openResourcePageHost({ prefix: 'playthrough', projectName: 'Playthrough', viewport: { width: 640, height: 480 } });
  ({ page } = host);
  page.on('console', (message) => { if (RENDER_FAILURE.test(message.text())) failures.push(message.text()); });
  // A tall sprite stands under the middle of the screen, where the reader clicks.
  const characterId = await page.evaluate((body) => window.__velmora.projectService.createCharacter({ position: 'last', data: {
    type: 'character', name: 'Ari', fileId: body.fileId,
    sprites: { items: { body: { id: 'body', type: 'image', name: 'Body', fileId: body.fileId, width: body.width, height: body.height } }, tree: [{ id: 'body' }] },
  } }), TEMPLATE.images.items[imageId('dialogue_box_nvl')]);
  for (const [index, data] of written(characterId).entries()) {
    const result = await page.evaluate(({ lineId, data }) => window.__velmora.projectService.updateLineActions({ lineId, data }), { lineId: lineIds[index], data });
    assert.notEqual(result?.valid, false, JSON.stringify(result));
  }
});
after(() => host?.close());

/** Canvas shots until two in a row agree: the page has finished drawing. */
async function settled(target, selector) {
  let last = await canvasShot(target, selector);
  for (let i = 0; i < 60; i += 1) {
    await target.waitForTimeout(150);
    const next = await canvasShot(target, selector);
    if (next.data.equals(last.data)) return next;
    last = next;
  }
  assert.fail('the canvas never settled');
}

// The reader's road: each step names what is clicked (an element of a layout, or the screen's middle), or where
// the wheel turns (`wheel`, up below zero), and the page it leads to (`line`: the Prologue's line it shows).
const MIDDLE = { point: { x: 960, y: 400 } };
const STEPS = [
  { page: 'title' },
  { page: 'ADV dialogue', click: ['Title', 'START'], completes: true },
  { page: 'menu with its options', click: MIDDLE, button: 'right' },
  { page: 'story again', click: ['Menu Page', 'Return'] },
  { page: 'save page from the quick menu', click: ['Dialogue Menu', 'Save Button'] },
  { page: 'save page with the saved slot', click: ['Save', 'Slot'] },
  { page: 'options page', click: ['Menu Page', 'Options'] },
  { page: 'load page', click: ['Menu Page', 'Load'] },
  { page: 'save page', click: ['Menu Page', 'Save'] },
  { page: 'story again', click: ['Menu Page', 'Return'] },
  { page: 'menu again', click: MIDDLE, button: 'right' },
  { page: 'confirmation', click: ['Menu Page', 'Title'] },
  { page: 'title again', click: ['Confirm go to title', 'Yes'] },
  { page: 'load page from the title', click: ['Title', 'LOAD'] },
  { page: 'the saved line', click: ['Load', 'Slot'], completes: true },
  { page: 'second line', click: MIDDLE, completes: true },
  { page: 'first line again, by the wheel over the character', click: MIDDLE, wheel: -100, line: 0 },
  { page: 'second line again, by the wheel', click: MIDDLE, wheel: 100, completes: true, line: 1 },
  { page: 'choice', click: MIDDLE },
  { page: 'NVL dialogue', click: ['Default Choice', 'Choice Item'] },
];

/**
 * The drawn bounds (canvas pixels) of the first element drawn from the layout element `id`: the id itself, or
 * within a fragment ("fragment--id") or a repeated item ("id-instance-n").
 */
function locate(id) {
  return page.evaluate((wanted) => {
    const service = window.__velmora.graphicsService;
    const found = [];
    const drawnFrom = new RegExp(`(^|--)${wanted}($|-instance-)`);
    const walk = (elements) => {
      for (const element of elements ?? []) {
        if (drawnFrom.test(element.id)) found.push(element.id);
        walk(element.children);
      }
    };
    walk(service.engineSelectRenderState().elements);
    return found.length ? service.elementBounds(found[0]) : null;
  }, id);
}

/** Every drawn element outside the screen, except those a scrolling container clips. */
function offScreen() {
  return page.evaluate((screen) => {
    const service = window.__velmora.graphicsService;
    const outside = [];
    const walk = (elements, clipped) => {
      for (const element of elements ?? []) {
        const box = service.elementBounds(element.id);
        const inside = !box || box.width === 0 || box.height === 0
          || (box.x >= -1 && box.y >= -1 && box.x + box.width <= screen.width + 1 && box.y + box.height <= screen.height + 1);
        if (!inside && !clipped) outside.push(`${element.id} ${JSON.stringify(box)}`);
        walk(element.children, clipped || element.scroll === true || element.anchorToBottom === true);
      }
    };
    walk(service.engineSelectRenderState().elements, false);
    return outside;
  }, SCREEN);
}

/** Where the canvas pixel {x, y} of the canvas `selector` lies on the page. */
async function pagePoint(target, selector, { x, y }) {
  const box = await target.locator(selector).boundingBox();
  return { x: box.x + (x * box.width) / SCREEN.width, y: box.y + (y * box.height) / SCREEN.height };
}

/** Clicks the canvas pixel `point`, or turns the wheel by `wheel` over it. */
async function clickAt(target, selector, point, button = 'left', wheel = 0) {
  const { x, y } = await pagePoint(target, selector, point);
  if (!wheel) {
    await target.mouse.click(x, y, { button });
    return;
  }
  await target.mouse.move(x, y);
  await target.mouse.wheel(0, wheel);
}

const PREVIEW_CANVAS = '#under-test vlm-vn-preview #previewHost canvas';

async function openPreview() {
  await host.mount('vlm-vn-preview', '#previewHost', { sceneId: TEMPLATE.story.initialSceneId, muted: true });
  await page.waitForFunction(() => !document.querySelector('#under-test vlm-vn-preview').shadowRoot.textContent.includes('Loading preview...'));
}

/** Clicks in the full preview what `step` names and resolves the point clicked, in canvas pixels. */
async function clickStep(step) {
  let point = step.click?.point;
  if (Array.isArray(step.click)) {
    const box = await locate(elementId(...step.click));
    assert.ok(box, `${step.click.join(' / ')} is drawn before "${step.page}"`);
    point = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  }
  if (point) await clickAt(page, PREVIEW_CANVAS, point, step.button, step.wheel);
  return point;
}

/** The element drawn from the layout element `id` in the current render state, without its children. */
function drawn(id) {
  return page.evaluate((wanted) => {
    let found;
    const walk = (elements) => (elements ?? []).forEach((element) => {
      if (found === undefined && new RegExp(`(^|--)${wanted}($|-instance-)`).test(element.id)) found = { ...element, children: undefined };
      walk(element.children);
    });
    walk(window.__velmora.graphicsService.engineSelectRenderState().elements);
    return found;
  }, id);
}

/** Clicks through `steps` in the full preview, each drawn before the next. */
async function play(steps) {
  for (const step of steps) {
    await clickStep(step);
    await settled(page, PREVIEW_CANVAS);
  }
}

describe('the default template played whole', () => {
  const points = [];

  test('in the editor\'s full preview', async () => {
    await openPreview();
    let previous = null;
    for (const step of STEPS) {
      points.push(await clickStep(step));
      const shot = await settled(page, PREVIEW_CANVAS);
      if (previous) assert.ok(!shot.data.equals(previous.data), `"${step.page}" differs from the page before it`);
      assert.deepEqual(await offScreen(), [], `every element of "${step.page}" lies on screen`);
      assert.deepEqual(failures, [], `"${step.page}" draws without a render failure`);
      if (step.completes) assert.ok(await locate(elementId('Default ADV', 'Continue Hint')), `the line of "${step.page}" completes by itself`);
      if (step.line !== undefined) {
        assert.equal(await page.evaluate(() => window.__velmora.graphicsService.engineSelectCurrentLine()?.lineId), lineIds[step.line], step.page);
      }
      previous = shot;
    }
  });

  test('in an exported build served by the web-server page, and its save survives a reload', async () => {
    // The versions page lays out its two side panels beside the list: it needs a desktop window's width.
    await page.setViewportSize({ width: 1024, height: 768 });
    await host.mount('vlm-versions', '#addButton');
    const versions = page.locator('#under-test vlm-versions');
    await versions.locator('#addButton').click();
    await versions.locator('[data-field="name"] input').fill('v1');
    await versions.getByText('Create Version', { exact: true }).last().click();
    await versions.locator('.versionName', { hasText: 'v1' }).click();
    await versions.locator('#exportButton').click();
    await host.messages().filter({ hasText: 'ZIP export completed.' }).waitFor();
    await host.closeAlerts();
    await page.setViewportSize({ width: 640, height: 480 });
    const site = path.join(host.root, 'site');
    execFileSync('python3', ['-c', 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])', path.join(host.root, 'Playthrough_ v1.zip'), site]);
    const server = await page.evaluate((rootPath) => window.__velmora.appService.startStaticWebServer({ rootPath }), site);

    const player = await page.context().browser().newPage({ viewport: { width: 640, height: 360 } });
    const errors = [];
    player.on('console', (message) => { if (RENDER_FAILURE.test(message.text())) errors.push(message.text()); });
    player.on('pageerror', (error) => errors.push(error.message));
    const start = async () => {
      await player.goto(server.url);
      await player.locator('#loading.ready', { hasText: 'Click to start' }).click();
      await player.locator('#loading.hidden').waitFor({ state: 'attached' });
      return settled(player, '#canvas canvas');
    };
    let previous = await start();
    assert.equal(await player.title(), 'Playthrough', 'the page is titled with the project\'s name');
    const shots = new Map();
    for (const [index, step] of STEPS.entries()) {
      if (index === 0) continue;
      await clickAt(player, '#canvas canvas', points[index], step.button, step.wheel);
      const shot = await settled(player, '#canvas canvas');
      assert.ok(!shot.data.equals(previous.data), `"${step.page}" differs from the page before it`);
      assert.deepEqual(errors, [], `"${step.page}" draws without a render failure`);
      shots.set(step.page, shot);
      previous = shot;
    }

    // A reload starts again at the title; its Load page shows the slot saved before and loads its line.
    await start();
    for (const name of ['load page from the title', 'the saved line']) {
      const index = STEPS.findIndex((step) => step.page === name);
      await clickAt(player, '#canvas canvas', points[index], STEPS[index].button);
      const shot = await settled(player, '#canvas canvas');
      assert.ok(shot.data.equals(shots.get(name).data), `"${name}" after a reload shows what it showed before`);
    }
    assert.deepEqual(errors, []);
    await player.close();
  });

  test('in the full preview, the menu keeps clicks from the story, and each option\'s value text lies under its slider and follows its drags', async () => {
    await openPreview();
    await play([{ click: ['Title', 'START'] }, { click: MIDDLE, button: 'right' }]);
    // The menu's blocker keeps a click on its empty part from the story below.
    const empty = await pagePoint(page, PREVIEW_CANVAS, { x: 1880, y: 600 });
    await page.mouse.move(empty.x, empty.y);
    const menu = await settled(page, PREVIEW_CANVAS);
    await page.mouse.click(empty.x, empty.y);
    assert.ok((await settled(page, PREVIEW_CANVAS)).data.equals(menu.data), 'a click beside the menu changes nothing');
    assert.equal(await page.evaluate(() => window.__velmora.graphicsService.engineSelectCurrentLine()?.lineId), lineIds[0]);
    const SLIDERS = [['Text Speed', 0.2], ['Music Volume', 0.35], ['Sound Volume', 0.85]];
    const valueText = async (name) => (await drawn(elementId('Options', `${name} Value`)))?.content;
    const shown = Object.fromEntries(await Promise.all(SLIDERS.map(async ([name]) => [name, await valueText(name)])));
    for (const [name, fraction] of SLIDERS) {
      const bar = await locate(elementId('Options', `${name} Slider`));
      const value = await locate(elementId('Options', `${name} Value`));
      assert.ok(Math.abs(value.x - bar.x) <= 1 && value.y >= bar.y + bar.height, `${name}'s value lies under its slider: ${JSON.stringify({ bar, value })}`);
      const from = await pagePoint(page, PREVIEW_CANVAS, { x: bar.x + 4, y: bar.y + bar.height / 2 });
      const to = await pagePoint(page, PREVIEW_CANVAS, { x: bar.x + bar.width * fraction, y: bar.y + bar.height / 2 });
      await page.mouse.move(from.x, from.y);
      await page.mouse.down();
      await page.mouse.move(to.x, to.y, { steps: 6 });
      await page.mouse.up();
      await settled(page, PREVIEW_CANVAS);
      const text = await valueText(name);
      assert.match(String(text), /^\d+$/, `${name} shows its value as text`);
      assert.ok(Math.abs(Number(text) - fraction * 100) <= 3, `${name} shows ${text} after a drag to ${fraction * 100}`);
      shown[name] = text;
      for (const [other] of SLIDERS) assert.equal(await valueText(other), shown[other], `${other} after dragging ${name}`);
    }
    assert.deepEqual(failures, []);
  });

  test('in the full preview, slot actions as the slot picker writes them save with a thumbnail and load', async () => {
    // The picker writes no slot when its field is left empty: the clicked slot is the one.
    await page.evaluate(async (slots) => {
      for (const { layoutId, elementId, action } of slots) {
        const stored = window.__velmora.projectService.getRepositoryState().layouts.items[layoutId].elements.items[elementId];
        const { id: _id, ...data } = { ...stored, click: { payload: { actions: { [action]: {} } } } };
        const result = await window.__velmora.projectService.updateLayoutElement({ layoutId, elementId, data });
        if (result?.valid === false) throw new Error(JSON.stringify(result));
      }
    }, [['Save', 'saveSlot'], ['Load', 'loadSlot']].map(([layout, action]) => ({ layoutId: layoutId(layout), elementId: elementId(layout, 'Slot'), action })));
    await openPreview();
    await play([{ click: ['Title', 'START'] }, { click: MIDDLE, button: 'right' }, { click: ['Menu Page', 'Save'] }]);
    assert.equal((await drawn(elementId('Save', 'Slot Date')))?.content, '', 'the slot is empty before the save');
    await play([{ click: ['Save', 'Slot'] }]);
    assert.match(JSON.stringify(await drawn(elementId('Save', 'Slot Image'))), /"data:image\/jpeg;base64,/, 'the slot shows the thumbnail');
    assert.ok((await drawn(elementId('Save', 'Slot Date')))?.content, 'the slot shows its date');
    const line = () => page.evaluate(() => window.__velmora.graphicsService.engineSelectCurrentLine()?.lineId);
    await play([{ click: ['Menu Page', 'Return'] }, { click: MIDDLE }]);
    assert.equal(await line(), lineIds[1]);
    await play([{ click: MIDDLE, button: 'right' }, { click: ['Menu Page', 'Load'] }, { click: ['Load', 'Slot'] }]);
    assert.equal(await line(), lineIds[0], 'the slot loads the saved line');
    assert.deepEqual(failures, []);
  });
});
