// The scene map in headless Chromium through the real bridge and SQLite: the template's scenes and arrow,
// wheel and button zoom, dragging with stored positions, creating a scene in one batch and the guarded
// delete. Stored events are read back from project.db with Python's sqlite3.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { openStoryProject } from './storyProject.mjs';
import { minimapFit } from '../../web/editor/scenes/map/boardGeometry.js';

const TITLE = 'iRTgNydNpCf2';
const PROLOGUE = 'TCqgd9g8BGUq';

let story;
let page;
let project;
const pageErrors = [];
const lastClock = () => story.lastClock();
const waitForDrafts = (since, check) => story.waitForDrafts(since, check);

const board = () => page.locator('vlm-scenes vlm-whiteboard');
const box = (sceneId) => board().locator(`.item[data-item-id="${sceneId}"]`);
const setting = (key) => page.evaluate((name) => window.__velmora.appService.getUserConfig(name), key);
const zoomKey = () => `scenesMap.viewportByProject.${project.id}.zoomLevel`;

async function openMap() {
  await page.evaluate((p) => window.__velmora.appService.navigate('/project', { p }), project.id);
  await page.locator('vlm-project').waitFor({ state: 'attached' });
  await page.evaluate((p) => window.__velmora.appService.navigate('/project/scenes', { p }), project.id);
  await box(TITLE).waitFor();
}

before(async () => {
  story = await openStoryProject({ prefix: 'vlm-scenes-', viewport: { width: 1200, height: 800 } });
  ({ page, project } = story);
  page.on('pageerror', (error) => pageErrors.push(error.message));
  await openMap();
});
after(() => story?.close());

describe('the template project on the map', () => {
  test('"Title" sits at 200,200, marked initial, with an arrow to the next scene', async () => {
    await board().locator(`line[data-from="${TITLE}"][data-to="${PROLOGUE}"]`).waitFor({ state: 'attached' });
    const drawn = await box(TITLE).evaluate((element) => ({ left: element.style.left, top: element.style.top, initial: element.dataset.initial, name: element.textContent }));
    assert.deepEqual(drawn, { left: '200px', top: '200px', initial: 'true', name: 'TitleInitial' });
    assert.equal(await box(PROLOGUE).getAttribute('data-initial'), 'false');
  });

  const menuChoice = async (sceneId, label) => {
    await box(sceneId).click({ button: 'right' });
    await page.locator('lmcr-global-ui lmcr-dropdown-menu').getByText(label, { exact: true }).click();
  };

  test('deleting a scene another scene leads to is refused', async () => {
    await menuChoice(PROLOGUE, 'Delete');
    await page.locator('lmcr-global-ui [data-testid="confirm"]').click();
    await page.locator('lmcr-global-ui .message', { hasText: 'Cannot delete resource, it is currently in use.' }).waitFor();
    await page.evaluate(() => window.__velmora.appService.closeAll());
    assert.equal(await box(PROLOGUE).count(), 1);
  });

  test('a scene is deleted only once the writer confirms', async () => {
    const sceneId = await page.evaluate(() => window.__velmora.projectService.createSceneItem({ name: 'Scrap', position: 'last' }));
    await box(sceneId).waitFor();
    await menuChoice(sceneId, 'Delete');
    await page.locator('lmcr-global-ui [data-testid="cancel"]').click();
    assert.equal(await page.evaluate((id) => Boolean(window.__velmora.projectService.getDomainState().scenes[id]), sceneId), true);
    const since = lastClock();
    await menuChoice(sceneId, 'Delete');
    await page.locator('lmcr-global-ui [data-testid="confirm"]').click();
    await box(sceneId).waitFor({ state: 'detached' });
    const rows = await waitForDrafts(since, (list) => list.some((row) => row.type === 'scene.delete'));
    assert.deepEqual(rows.filter((row) => row.type === 'scene.delete').map((row) => row.payload), [{ sceneIds: [sceneId] }]);
  });

  test('"Preview" plays that scene over the map; Close or Escape leaves the map as it was', async () => {
    const closers = [['Close', () => page.locator('vlm-scenes #previewClose').click()], ['Escape', () => page.keyboard.press('Escape')]];
    for (const [what, close] of closers) {
      await menuChoice(PROLOGUE, 'Preview');
      const preview = page.locator('vlm-scenes vlm-vn-preview');
      await preview.locator('.loading').waitFor({ state: 'detached' });
      const playing = await page.evaluate(() => window.__velmora.graphicsService.engineSelectCurrentLine());
      const sections = await page.evaluate((id) => Object.keys(window.__velmora.projectService.getRepositoryState().scenes.items[id].sections.items), PROLOGUE);
      assert.ok(sections.includes(playing?.sectionId), `${what}: ${JSON.stringify(playing)}`);
      assert.equal(await page.locator('vlm-scene-editor-lexical').count(), 0, what);
      await close();
      await preview.waitFor({ state: 'detached' });
      assert.equal(await box(PROLOGUE).count(), 1, what);
    }
  });

  test('a double click on a scene box opens it in the scene editor', async () => {
    await box(PROLOGUE).dblclick();
    await page.locator('vlm-scene-editor-lexical .sectionTab').first().waitFor();
    assert.equal(await page.evaluate(() => window.__velmora.appService.getPayload().s), PROLOGUE);
    await openMap();
  });
});

describe('zoom and pan', () => {
  test('a wheel zoom keeps the point under the pointer fixed', async () => {
    const before = await box(TITLE).boundingBox();
    const pointer = { x: before.x + 40, y: before.y + 20 };
    await page.mouse.move(pointer.x, pointer.y);
    const zoomBefore = before.width / 160;
    await page.mouse.wheel(0, -100);
    await page.waitForFunction(([w]) => {
      const el = document.querySelector('vlm-app').shadowRoot.querySelector('vlm-scenes').shadowRoot.querySelector('vlm-whiteboard').shadowRoot.querySelector('.item');
      return el.getBoundingClientRect().width !== w;
    }, [before.width]);
    const after = await box(TITLE).boundingBox();
    const zoomAfter = after.width / 160;
    assert.ok(Math.abs(zoomAfter / zoomBefore - 1.1) < 1e-6);
    assert.ok(Math.abs((pointer.x - before.x) / zoomBefore - (pointer.x - after.x) / zoomAfter) < 0.5);
    assert.ok(Math.abs((pointer.y - before.y) / zoomBefore - (pointer.y - after.y) / zoomAfter) < 0.5);
  });

  test('the zoom buttons step through the levels, stop at the limits and are stored', async () => {
    const zoomIn = board().locator('.tool.zoomIn');
    const zoomOut = board().locator('.tool.zoomOut');
    const current = await setting(zoomKey());
    await zoomIn.click();
    assert.equal(await setting(zoomKey()), [0.2, 0.3, 0.5, 0.75, 1, 1.25, 1.5, 2].find((step) => step > current + 0.05) ?? 2);
    for (let i = 0; i < 9; i += 1) await zoomIn.click();
    assert.equal(await setting(zoomKey()), 2);
    for (let i = 0; i < 9; i += 1) await zoomOut.click();
    assert.equal(await setting(zoomKey()), 0.2);
    await zoomOut.click();
    assert.equal(await setting(zoomKey()), 0.2);
    for (let i = 0; i < 4; i += 1) await zoomIn.click();
    assert.equal(await setting(zoomKey()), 1);
  });
  test('the minimap\'s viewport rectangle, dragged, moves the board with the pointer at the minimap\'s scale, without a jump', async () => {
    const drawn = () => board().evaluate((element) => {
      const root = element.shadowRoot;
      const [, panX, panY, zoomLevel] = root.querySelector('.layer').style.transform.match(/translate\(([-\d.]+)px, ([-\d.]+)px\) scale\(([-\d.]+)\)/).map(Number);
      const items = [...root.querySelectorAll('.item')].map((node) => ({ x: parseFloat(node.style.left), y: parseFloat(node.style.top) }));
      const frame = root.querySelector('.board');
      return { view: { panX, panY, zoomLevel }, items, width: frame.clientWidth, height: frame.clientHeight };
    });
    const { view, items, width, height } = await drawn();
    const visible = { x: -view.panX / view.zoomLevel, y: -view.panY / view.zoomLevel, width: width / view.zoomLevel, height: height / view.zoomLevel };
    const fit = minimapFit(items, visible);
    const minimap = await board().locator('.minimap').boundingBox();
    // A point inside the drawn rectangle, off its centre.
    const grab = { x: minimap.x + (visible.x + visible.width / 3 - fit.minX) * fit.scale, y: minimap.y + (visible.y + visible.height / 3 - fit.minY) * fit.scale };
    await page.mouse.move(grab.x, grab.y);
    await page.mouse.down();
    try {
      assert.deepEqual((await drawn()).view, view, 'the press alone moves nothing');
      for (const [dx, dy] of [[10, 4], [30, 12], [-20, -6]]) {
        await page.mouse.move(grab.x + dx, grab.y + dy, { steps: 3 });
        const now = (await drawn()).view;
        const expected = { panX: view.panX - (dx / fit.scale) * view.zoomLevel, panY: view.panY - (dy / fit.scale) * view.zoomLevel };
        assert.ok(Math.abs(now.panX - expected.panX) < 0.5 && Math.abs(now.panY - expected.panY) < 0.5, JSON.stringify({ dx, dy, now, expected }));
      }
    } finally {
      await page.mouse.up();
    }
    const { view: left } = await drawn();
    assert.ok(Math.abs(await setting(`scenesMap.viewportByProject.${project.id}.panX`) - left.panX) < 0.01);
  });
});

describe('scenes on the board', () => {
  test('a drag stores the position; a drop in place stores nothing', async () => {
    const since = lastClock();
    const start = await box(PROLOGUE).boundingBox();
    await page.mouse.move(start.x + 20, start.y + 20);
    await page.mouse.down();
    await page.mouse.up();
    await page.mouse.move(start.x + 20, start.y + 20);
    await page.mouse.down();
    await page.mouse.move(start.x + 70, start.y + 50, { steps: 5 });
    await page.mouse.move(start.x + 120, start.y + 80, { steps: 5 });
    // The board is at zoom 1 here: 100 by 60 pixels are 100 by 60 board units.
    await page.mouse.up();
    const rows = await waitForDrafts(since, (list) => list.some((row) => row.type === 'scene.update'));
    const updates = rows.filter((row) => row.type === 'scene.update');
    assert.equal(updates.length, 1);
    assert.deepEqual(updates[0].payload.data?.position ?? updates[0].payload.position, { x: 550, y: 260 });
  });

  test('a drag cut short by leaving the window stores where the box was left', async () => {
    const since = lastClock();
    const stored = await page.evaluate((id) => window.__velmora.projectService.getDomainState().scenes[id].position, PROLOGUE);
    const start = await box(PROLOGUE).boundingBox();
    await page.mouse.move(start.x + 20, start.y + 20);
    await page.mouse.down();
    await page.mouse.move(start.x + 60, start.y + 40, { steps: 5 });
    await page.evaluate(() => window.dispatchEvent(new Event('blur')));
    await page.mouse.move(start.x + 200, start.y + 200, { steps: 3 });
    await page.mouse.up();
    const rows = await waitForDrafts(since, (list) => list.some((row) => row.type === 'scene.update'));
    const updates = rows.filter((row) => row.type === 'scene.update').map((row) => row.payload.data?.position);
    assert.deepEqual(updates, [{ x: stored.x + 40, y: stored.y + 20 }]);
    assert.deepEqual(await box(PROLOGUE).evaluate((element) => [element.style.left, element.style.top]), [`${stored.x + 40}px`, `${stored.y + 20}px`]);
  });

  test('Escape takes back "Add Scene": a click on the board then asks for nothing', async () => {
    await page.locator('vlm-scenes #addSceneButton').click();
    assert.equal(await board().evaluate((element) => element.shadowRoot.querySelector('.host').dataset.cursor), 'crosshair');
    await page.keyboard.press('Escape');
    const area = await page.locator('vlm-scenes .boardArea').boundingBox();
    await page.mouse.click(area.x + 600, area.y + 500);
    await page.waitForTimeout(300);
    assert.equal(await page.locator('lmcr-global-ui [data-field="name"]').count(), 0);
    assert.equal(await board().evaluate((element) => element.shadowRoot.querySelector('.host').dataset.cursor), '');
  });

  test('creating a scene stores the scene, its section and its line in one batch', async () => {
    const since = lastClock();
    await page.locator('vlm-scenes #addSceneButton').click();
    const area = await page.locator('vlm-scenes .boardArea').boundingBox();
    await page.mouse.click(area.x + 600, area.y + 500);
    await page.locator('lmcr-global-ui [data-field="name"] input').fill('Epilogue');
    await page.locator('lmcr-global-ui [data-testid="submit"]').click();
    await board().locator('.item', { hasText: 'Epilogue' }).waitFor();
    const rows = await waitForDrafts(since, (list) => list.length >= 3);
    assert.deepEqual(rows.map((row) => row.type), ['scene.create', 'section.create', 'line.create']);
    assert.equal(new Set(rows.map((row) => row.ts)).size, 1);
    const [scene, section, line] = rows.map((row) => row.payload);
    assert.match(scene.sceneId, /^scene-.{12}$/);
    assert.equal(scene.data.name, 'Epilogue');
    assert.equal(section.data.name, 'Section 1');
    assert.equal(line.lines[0].data.actions.dialogue.mode, 'adv');
    assert.deepEqual(line.lines[0].data.actions.dialogue.content, [{ text: '' }]);
  });
});

describe('touch', () => {
  const view = () => board().evaluate((element) => {
    const layer = element.shadowRoot.querySelector('.layer').style.getPropertyValue('transform');
    const [, x, y, zoom] = layer.match(/translate\(([-\d.]+)px, ([-\d.]+)px\) scale\(([-\d.]+)\)/).map(Number);
    return { x, y, zoom };
  });
  /** Sends touch pointer events to the board: each step is [type, pointerId, x, y] in board-area pixels. */
  const touch = (steps) => board().evaluate((element, list) => {
    const root = element.shadowRoot.querySelector('.board');
    const rect = root.getBoundingClientRect();
    for (const [type, pointerId, x, y] of list) {
      root.dispatchEvent(new PointerEvent(type, {
        bubbles: true, composed: true, pointerType: 'touch', pointerId, isPrimary: pointerId === 1, button: type === 'pointermove' ? -1 : 0,
        buttons: type === 'pointerup' ? 0 : 1, clientX: rect.left + x, clientY: rect.top + y,
      }));
    }
  }, steps);

  test('a pinch zooms about the fingers within the limits; one finger pans; both are stored', async () => {
    await page.evaluate(() => window.__velmora.appService.closeAll());
    const before = await view();
    const boardPoint = { x: (500 - before.x) / before.zoom, y: (300 - before.y) / before.zoom };
    await touch([['pointerdown', 1, 450, 300], ['pointerdown', 2, 550, 300], ['pointermove', 1, 425, 300], ['pointermove', 2, 575, 300], ['pointerup', 1, 425, 300], ['pointerup', 2, 575, 300]]);
    const pinched = await view();
    assert.ok(Math.abs(pinched.zoom - Math.min(2, before.zoom * 1.5)) < 1e-9, JSON.stringify(pinched));
    assert.ok(Math.abs(500 - (pinched.x + boardPoint.x * pinched.zoom)) < 0.5 && Math.abs(300 - (pinched.y + boardPoint.y * pinched.zoom)) < 0.5);
    assert.equal(await setting(zoomKey()), pinched.zoom);
    await touch([['pointerdown', 1, 400, 300], ['pointerdown', 2, 600, 300], ['pointermove', 1, 10, 300], ['pointermove', 2, 990, 300], ['pointerup', 1, 10, 300], ['pointerup', 2, 990, 300]]);
    assert.equal((await view()).zoom, 2);
    const beforePan = await view();
    await touch([['pointerdown', 1, 700, 600], ['pointermove', 1, 702, 600], ['pointermove', 1, 660, 570], ['pointerup', 1, 660, 570]]);
    const panned = await view();
    assert.deepEqual({ dx: panned.x - beforePan.x, dy: panned.y - beforePan.y, zoom: panned.zoom }, { dx: -40, dy: -30, zoom: 2 });
    assert.ok(Math.abs(await setting(`scenesMap.viewportByProject.${project.id}.panX`) - panned.x) < 0.01);
  });
});

describe('the scene tree', () => {
  const row = (text) => page.locator('vlm-scenes .sceneRow', { hasText: text });

  test('a new folder and its rename are stored; the tree shows folders with their scenes under them', async () => {
    const since = lastClock();
    await page.locator('vlm-scenes #newFolderButton').click();
    await page.locator('lmcr-global-ui [data-field="name"] input').fill('Act One');
    await page.locator('lmcr-global-ui [data-testid="submit"]').click();
    await row('Act One').waitFor();
    assert.equal(await row('Act One').getAttribute('data-folder'), 'true');
    await row('Act One').click({ button: 'right' });
    await page.locator('lmcr-global-ui lmcr-dropdown-menu').getByText('Rename', { exact: true }).click();
    await page.locator('lmcr-global-ui [data-field="name"] input').fill('Act 1');
    await page.locator('lmcr-global-ui [data-testid="submit"]').click();
    await row('Act 1').waitFor();
    const rows = await waitForDrafts(since, (list) => list.some((entry) => entry.type === 'scene.update'));
    const folder = rows.find((entry) => entry.type === 'scene.create');
    assert.deepEqual(folder.payload.data, { type: 'folder', name: 'Act One' });
    assert.deepEqual(rows.find((entry) => entry.type === 'scene.update').payload, { sceneId: folder.payload.sceneId, data: { name: 'Act 1' } });

    const folderId = folder.payload.sceneId;
    await page.evaluate(async (parentId) => window.__velmora.projectService.createSceneItem({ name: 'Inside', parentId, position: 'last' }), folderId);
    await row('Inside').waitFor();
    const tree = await page.locator('vlm-scenes .sceneRow').evaluateAll((list) => list.map((node) => [node.textContent, node.dataset.depth, node.dataset.folder]));
    const at = tree.findIndex(([name]) => name === 'Act 1');
    assert.deepEqual(tree.slice(at, at + 2), [['Act 1', '0', 'true'], ['Inside', '1', 'false']]);
    assert.equal(await board().locator('.item', { hasText: 'Act 1' }).count(), 0);

    const beforeMove = lastClock();
    await page.locator(`vlm-scenes .sceneRow[data-scene-id="${PROLOGUE}"]`).dragTo(row('Act 1'));
    const moves = await waitForDrafts(beforeMove, (list) => list.some((entry) => entry.type === 'scene.move'));
    const move = moves.find((entry) => entry.type === 'scene.move').payload;
    assert.equal(move.sceneId, PROLOGUE);
    assert.equal(move.parentId, folderId);
    await page.locator(`vlm-scenes .sceneRow[data-scene-id="${PROLOGUE}"][data-depth="1"]`).waitFor();
  });
});

describe('keys in the scene list', () => {
  const selectedKey = () => `scenesMap.selectedSceneIdByProject.${project.id}`;
  const shown = () => page.evaluate(() => {
    const map = document.querySelector('vlm-app').shadowRoot.querySelector('vlm-scenes').shadowRoot;
    const board = map.querySelector('vlm-whiteboard').shadowRoot;
    return {
      row: map.querySelector('.sceneRow[data-selected="true"]')?.dataset.sceneId ?? null,
      box: board.querySelector('.item[data-selected="true"]')?.dataset.itemId ?? null,
    };
  });

  test('arrows, j/k and Ctrl+D/U walk the scenes in list order past folders, stopping at the ends; Enter opens the scene', async () => {
    await page.evaluate(async (key) => {
      const { appService, projectService } = window.__velmora;
      appService.setUserConfig(key, null);
      const parentId = await projectService.createSceneItem({ name: 'Act Two', position: 'last', data: { type: 'folder' } });
      await projectService.createSceneItem({ name: 'Later', parentId, position: 'last' });
    }, selectedKey());
    await openMap();
    const rows = await page.locator('vlm-scenes .sceneRow').evaluateAll((list) => list.map((node) => [node.dataset.sceneId, node.dataset.folder === 'true']));
    const scenes = rows.filter(([, folder]) => !folder).map(([id]) => id);
    // The scene in the last folder: reaching it by ArrowDown passes over the folder's row.
    const afterFolder = scenes.indexOf(rows.slice(rows.findLastIndex(([, folder]) => folder)).find(([, folder]) => !folder)?.[0]);
    assert.ok(scenes.length >= 3 && scenes.length < 10 && afterFolder > 0, JSON.stringify(rows));
    const last = scenes.length - 1;
    const steps = [
      ['ArrowDown', 0, 'with nothing selected the first key takes the first scene'],
      ['j', 1, 'j goes to the next'],
      ['k', 0, 'k to the previous'],
      ['ArrowUp', 0, 'the first stays'],
      ['Control+d', last, 'Ctrl+D ten down stops at the last'],
      ['ArrowDown', last, 'the last stays'],
      ['ArrowUp', last - 1, 'ArrowUp to the previous'],
      ['Control+u', 0, 'Ctrl+U ten up stops at the first'],
      ...Array.from({ length: afterFolder - 1 }, (_, at) => ['ArrowDown', at + 1, 'down the list']),
      ['ArrowDown', afterFolder, 'over the folder\'s row to the first scene in it'],
    ];
    await page.locator('vlm-scenes #explorer').focus();
    for (const [key, index, what] of steps) {
      await page.keyboard.press(key);
      assert.deepEqual(await shown(), { row: scenes[index], box: scenes[index] }, what);
      assert.equal(await setting(selectedKey()), scenes[index], what);
    }
    await page.keyboard.press('Enter');
    await page.locator('vlm-scene-editor-lexical').waitFor({ state: 'attached' });
    assert.equal(await page.evaluate(() => window.__velmora.appService.getPayload().s), scenes[afterFolder]);
    await openMap();
  });

  test('a click on a scene row leaves the keys with the list', async () => {
    const scenes = await page.locator('vlm-scenes .sceneRow[data-folder="false"]').evaluateAll((rows) => rows.map((node) => node.dataset.sceneId));
    await page.locator(`vlm-scenes .sceneRow[data-scene-id="${scenes[0]}"]`).click();
    await page.keyboard.press('ArrowDown');
    assert.deepEqual(await shown(), { row: scenes[1], box: scenes[1] });
  });
});

describe('a change the store refuses is told to the writer', () => {
  const alert = (message) => page.locator('lmcr-global-ui .message', { hasText: message });
  const row = (sceneId) => page.locator(`vlm-scenes .sceneRow[data-scene-id="${sceneId}"]`);
  const menuChoice = async (target, label) => {
    await target.click({ button: 'right' });
    await page.locator('lmcr-global-ui lmcr-dropdown-menu').getByText(label, { exact: true }).click();
  };
  const submit = () => page.locator('lmcr-global-ui [data-testid="submit"]').click();
  const confirm = () => page.locator('lmcr-global-ui [data-testid="confirm"]').click();
  const dragBox = async () => {
    const start = await box(PROLOGUE).boundingBox();
    await page.mouse.move(start.x + 20, start.y + 20);
    await page.mouse.down();
    await page.mouse.move(start.x + 80, start.y + 60, { steps: 5 });
    await page.mouse.up();
  };
  let folderId;

  /** Replaces one project service call: it throws `message`, or answers a refusal carrying it. */
  const refuse = (method, how, message) => page.evaluate(([name, mode, text]) => {
    const service = window.__velmora.projectService;
    window.__refused = { name, original: service[name] };
    service[name] = mode === 'throw' ? () => Promise.reject(new Error(text)) : async () => ({ valid: false, error: { message: text } });
  }, [method, how, message]);
  const restore = () => page.evaluate(() => {
    window.__velmora.projectService[window.__refused.name] = window.__refused.original;
  });

  before(async () => {
    folderId = await page.evaluate(() => window.__velmora.projectService.createSceneItem({ name: 'Props', position: 'last', data: { type: 'folder' } }));
    await openMap();
  });

  const cases = [
    { what: 'Set Initial Scene, thrown', method: 'setInitialScene', how: 'throw', told: 'Database is locked.', act: () => menuChoice(box(PROLOGUE), 'Set Initial Scene') },
    { what: 'Set Initial Scene, refused', method: 'setInitialScene', how: 'refuse', told: 'Story update rejected.', act: () => menuChoice(box(PROLOGUE), 'Set Initial Scene') },
    {
      what: 'Edit', method: 'updateSceneItem', how: 'throw', message: 'Database is locked.', told: 'Failed to update scene.',
      act: async () => { await menuChoice(box(PROLOGUE), 'Edit'); await submit(); },
    },
    {
      what: 'Delete', method: 'deleteSceneIfUnused', how: 'throw', message: 'Database is locked.', told: 'Failed to delete resource.',
      act: async () => { await menuChoice(box(PROLOGUE), 'Delete'); await confirm(); },
    },
    { what: 'a drag on the board', method: 'updateSceneItem', how: 'refuse', message: 'Scene update rejected.', told: 'Failed to update scene.', act: dragBox },
    {
      what: 'New Folder', method: 'createSceneItem', how: 'throw', told: 'Database is locked.',
      act: async () => { await page.locator('vlm-scenes #newFolderButton').click(); await submit(); },
    },
    {
      what: 'Rename of a folder', method: 'updateSceneItem', how: 'throw', message: 'Database is locked.', told: 'Failed to update scene.',
      act: async () => { await menuChoice(row(folderId), 'Rename'); await submit(); },
    },
    { what: 'a move in the tree', method: 'reorderSceneItem', how: 'throw', told: 'Database is locked.', act: () => row(PROLOGUE).dragTo(row(TITLE)) },
    {
      what: 'Add Scene', method: 'createSceneWithInitialContent', how: 'refuse', told: 'Scene create rejected.',
      act: async () => {
        const area = await page.locator('vlm-scenes .boardArea').boundingBox();
        await page.mouse.click(area.x + 30, area.y + area.height - 30, { button: 'right' });
        await page.locator('lmcr-global-ui [data-field="name"] input').fill('Never');
        await submit();
      },
    },
  ];

  test('each refused menu action or gesture shows its alert and changes nothing', async () => {
    for (const { what, method, how, message, told, act } of cases) {
      const since = lastClock();
      const drawn = await box(PROLOGUE).evaluate((element) => [element.style.left, element.style.top, element.dataset.initial]);
      const order = await page.locator('vlm-scenes .sceneRow').evaluateAll((list) => list.map((node) => node.dataset.sceneId));
      await refuse(method, how, message ?? told);
      try {
        await act();
        await alert(told).waitFor();
      } finally {
        await restore();
      }
      await page.evaluate(() => window.__velmora.appService.closeAll());
      await page.waitForFunction(([id, expected]) => {
        const map = document.querySelector('vlm-app').shadowRoot.querySelector('vlm-scenes').shadowRoot;
        const element = map.querySelector('vlm-whiteboard').shadowRoot.querySelector(`.item[data-item-id="${id}"]`);
        return JSON.stringify([element.style.left, element.style.top, element.dataset.initial]) === JSON.stringify(expected);
      }, [PROLOGUE, drawn]);
      assert.deepEqual(await page.locator('vlm-scenes .sceneRow').evaluateAll((list) => list.map((node) => node.dataset.sceneId)), order, what);
      assert.deepEqual(story.draftsSince(since), [], what);
    }
  });
});

describe('opening the map', () => {
  const viewKeysOf = () => ['zoomLevel', 'panX', 'panY'].map((name) => `scenesMap.viewportByProject.${project.id}.${name}`);

  test('the stored view is restored; a missing, non-numeric or empty one gives the default view, stored only for the empty one', async () => {
    // The default view (100 %, pan -80, -40) draws "Title" (at 200, 200) 120 px right of and 160 px below the board's corner.
    const cases = [
      { what: 'nothing stored', stored: [null, null, null], shown: { zoom: '100%', left: 120, top: 160 }, after: [null, null, null] },
      { what: 'a text for the zoom', stored: ['big', 10, 10], shown: { zoom: '100%', left: 120, top: 160 }, after: ['big', 10, 10] },
      { what: 'a view that shows no scene', stored: [0.5, -5000, -5000], shown: { zoom: '100%', left: 120, top: 160 }, after: [1, -80, -40] },
      { what: 'a view that shows a scene', stored: [2, 0, 0], shown: { zoom: '200%', left: 400, top: 400 }, after: [2, 0, 0] },
      { what: 'a zoom past the limit', stored: [9, 0, 0], shown: { zoom: '200%', left: 400, top: 400 }, after: [9, 0, 0] },
    ];
    for (const { what, stored, shown, after } of cases) {
      await page.evaluate(([keys, values]) => keys.forEach((key, i) => window.__velmora.appService.setUserConfig(key, values[i])), [viewKeysOf(), stored]);
      await openMap();
      const drawn = await board().evaluate((element, id) => {
        const root = element.shadowRoot;
        const frame = root.querySelector('.board').getBoundingClientRect();
        const item = root.querySelector(`.item[data-item-id="${id}"]`).getBoundingClientRect();
        return { zoom: root.querySelector('.zoomLabel').textContent.trim(), left: Math.round(item.left - frame.left), top: Math.round(item.top - frame.top) };
      }, TITLE);
      assert.deepEqual(drawn, shown, what);
      assert.deepEqual(await Promise.all(viewKeysOf().map(setting)), after, what);
    }
  });

  test('a failure while loading the map, adding a scene or in a menu is told in an "Error" alert, none left unhandled', async () => {
    const errorAlert = (message) => page.locator('lmcr-global-ui').filter({ has: page.getByText('Error', { exact: true }) }).locator('.message', { hasText: message });
    const breakCall = (target, name, message) => page.evaluate(([where, method, text]) => {
      const service = window.__velmora[where];
      window.__broken = { service, method, original: service[method] };
      service[method] = () => Promise.reject(new Error(text));
    }, [target, name, message]);
    const mend = () => page.evaluate(() => {
      const { service, method, original } = window.__broken;
      service[method] = original;
    });
    const since = lastClock();
    pageErrors.length = 0;

    const rightClickBoard = async () => {
      const area = await page.locator('vlm-scenes .boardArea').boundingBox();
      await page.mouse.click(area.x + 30, area.y + area.height - 30, { button: 'right' });
    };
    const cases = [
      ['the Add Scene form', 'showFormDialog', rightClickBoard],
      ['a scene\'s menu', 'showDropdownMenu', () => box(PROLOGUE).click({ button: 'right' })],
      ['a folder\'s menu', 'showDropdownMenu', () => page.locator('vlm-scenes .sceneRow[data-folder="true"]').first().click({ button: 'right' })],
      ['the New Folder form', 'showFormDialog', () => page.locator('vlm-scenes #newFolderButton').click()],
    ];
    for (const [what, method, act] of cases) {
      await breakCall('appService', method, `${what} could not open.`);
      try {
        await act();
        await errorAlert(`${what} could not open.`).waitFor();
      } finally {
        await mend();
      }
      await page.evaluate(() => window.__velmora.appService.closeAll());
    }

    await page.evaluate((p) => window.__velmora.appService.navigate('/project', { p }), project.id);
    await page.locator('vlm-project').waitFor({ state: 'attached' });
    await breakCall('projectService', 'loadSceneOverviews', 'The overviews are unreadable.');
    try {
      await page.evaluate((p) => window.__velmora.appService.navigate('/project/scenes', { p }), project.id);
      await errorAlert('The overviews are unreadable.').waitFor();
    } finally {
      await mend();
    }
    await page.evaluate(() => window.__velmora.appService.closeAll());
    assert.equal(await box(TITLE).count(), 1);
    assert.deepEqual(pageErrors, []);
    assert.deepEqual(story.draftsSince(since), []);
  });
});
