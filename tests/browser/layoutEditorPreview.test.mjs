// The layout editor's preview panel, dependency markers and reload on remote changes, in headless Chromium
// through the real bridge and SQLite: the panel shows the sections the layout's elements read, a count
// change is drawn at once, slot dates and a chosen background are drawn, a saved preview is stored in
// project.db and shown again after a reload, a remote change of a collection the layout is drawn from
// reloads the page (one of scenes does not), and a remote change never wipes an unsaved edit.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { openResourcePageHost } from './resourcePageHost.mjs';

let host;
let page;

const editor = () => page.locator('#under-test vlm-layout-editor');
const preview = () => editor().locator('vlm-layout-editor-preview');
const field = (name) => preview().locator(`.previewField[data-preview-field="${name}"]`);
const row = (elementId) => editor().locator(`vlm-base-file-explorer .row[data-id="${elementId}"]`);
const pageState = () => page.evaluate(() => document.querySelector('#under-test vlm-layout-editor').deps.store.getState());
const repository = (pick) => page.evaluate(`(${pick})(window.__velmora.projectService.getRepositoryState())`);
const layoutNamed = (name) => repository(`(state) => Object.values(state.layouts.items).find((item) => item.name === ${JSON.stringify(name)})`);

// Opens the editor alone over the shell; every render state handed to the graphics service is kept.
async function openEditor(ownerId, key = 'l') {
  await page.goto(`${host.origin}/project?p=${host.project.id}&${key}=${ownerId}`);
  await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
  await page.evaluate(async () => {
    const { graphicsService, projectService } = window.__velmora;
    await projectService.ensureRepository();
    const render = graphicsService.render.bind(graphicsService);
    window.renders = [];
    graphicsService.render = (state) => {
      window.renders.push(state);
      return render(state);
    };
    document.querySelector('#under-test')?.remove();
    const holder = document.createElement('div');
    holder.id = 'under-test';
    holder.style.cssText = 'position: fixed; inset: 0; z-index: 1; background: #fff; overflow: auto';
    holder.append(document.createElement('vlm-layout-editor'));
    document.body.append(holder);
  });
  await preview().locator('[data-testid=layout-editor-preview]').waitFor();
}

async function setField(name, value) {
  const input = field(name).locator('input');
  await input.fill(String(value));
  await input.dispatchEvent('change');
}

// Instances of a repeated container in the newest render state.
const drawnInstances = (containerId) => page.waitForFunction((id) => {
  const state = window.renders.at(-1);
  if (!state) return false;
  let count = 0;
  const visit = (elements) => elements.forEach((element) => {
    if (new RegExp(`^${id}-instance-\\d+$`).test(element.id)) count += 1;
    visit(element.children ?? []);
  });
  visit(state.elements);
  return { count };
}, containerId).then((handle) => handle.jsonValue());

before(async () => {
  host = await openResourcePageHost({ prefix: 'layout-preview', projectName: 'Previews' });
  ({ page } = host);
});
after(() => host?.close());

describe('layout editor preview panel', () => {
  test('the sections follow what the elements read; the explorer marks the elements that read preview data', async () => {
    const choice = await layoutNamed('Default Choice');
    await openEditor(choice.id);
    const sections = await preview().locator('[data-section]').evaluateAll((nodes) => nodes.map((node) => node.dataset.section));
    assert.deepEqual(sections, ['choice', 'runtime', 'background']);
    const items = Object.values(choice.elements.items);
    const itemContainer = items.find((element) => element.type === 'container-ref-choice-item');
    const plain = items.find((element) => element.type === 'sprite');
    assert.equal(await row(itemContainer.id).locator('.rowMarker').textContent(), 'Choice');
    assert.equal(await row(itemContainer.id).locator('.rowMarker').getAttribute('data-marker'), 'choice');
    assert.equal(await row(plain.id).locator('.rowMarker').count(), 0);

    const menu = await layoutNamed('Menu Page');
    await openEditor(menu.id);
    const menuSections = await preview().locator('[data-section]').evaluateAll((nodes) => nodes.map((node) => node.dataset.section));
    assert.deepEqual(menuSections, ['saveSlots', 'runtime', 'background'], 'the save and load fragments read the save slots');
  });

  test('changing the choice count to 3 draws three choice items at once', async () => {
    const choice = await layoutNamed('Default Choice');
    const container = Object.values(choice.elements.items).find((element) => element.type === 'container-ref-choice-item');
    await openEditor(choice.id);
    assert.equal((await drawnInstances(container.id)).count, 2);
    await setField('choice.count', 3);
    await page.waitForFunction((id) => JSON.stringify(window.renders.at(-1)?.elements ?? []).includes(`"${id}-instance-2"`), container.id);
    assert.equal((await drawnInstances(container.id)).count, 3);
    assert.equal(await field('choice.2.content').locator('input').inputValue(), 'Choice 3');
  });

  test('a saved preview stores the counts and flags with the thumbnail; a reload shows them', async () => {
    const choice = await layoutNamed('Default Choice');
    await openEditor(choice.id);
    await setField('choice.count', 3);
    await setField('choice.2.content', 'Stay home');
    await field('runtime.autoMode').locator('input').check();
    await setField('runtime.dialogueTextSpeed', 80);
    const before = host.draftsOf('layout.update').length;
    await preview().locator('#savePreview').click();
    await page.getByText('Layout preview saved.').waitFor();
    const [stored] = host.draftsOf('layout.update').slice(before).map((draft) => draft.payload);
    assert.equal(stored.layoutId, choice.id);
    assert.ok(stored.data.thumbnailFileId);
    assert.deepEqual(stored.data.preview.choice.items.map((item) => item.content), ['Choice 1', 'Choice 2', 'Stay home']);
    assert.deepEqual(stored.data.preview.runtime, { autoMode: true, skipMode: false, isLineCompleted: false, dialogueTextSpeed: 80 });
    assert.equal(stored.data.preview.saveSlots.length, 3);

    await openEditor(choice.id);
    assert.equal(await field('choice.count').locator('input').inputValue(), '3');
    assert.equal(await field('choice.2.content').locator('input').inputValue(), 'Stay home');
    assert.equal(await field('runtime.autoMode').locator('input').isChecked(), true);
    assert.equal(await field('runtime.dialogueTextSpeed').locator('input').inputValue(), '80');
  });

  test('the line-completed flag shows the continue hint; a chosen character speaks the dialogue', async () => {
    const adv = await layoutNamed('Default ADV');
    const hint = Object.values(adv.elements.items).find((element) => element.name === 'Continue Hint');
    const nameText = Object.values(adv.elements.items).find((element) => element.type === 'text-ref-character-name');
    const characterId = await page.evaluate(async () => {
      const { projectService } = window.__velmora;
      const id = projectService.createId();
      const folderId = projectService.createId();
      await projectService.createCharacter({ characterId: id, parentId: null, position: 'last', data: {
        type: 'character', name: 'Mina', sprites: { items: { [folderId]: { id: folderId, type: 'folder', name: 'Default Sprites' } }, tree: [{ id: folderId, children: [] }] },
      } });
      return id;
    });
    await openEditor(adv.id);
    const drawn = (id) => page.evaluate((elementId) => JSON.stringify(window.renders.at(-1)?.elements ?? []).includes(`"id":"${elementId}"`), id);
    await page.waitForFunction(() => window.renders.length > 0);
    assert.equal(await drawn(hint.id), false);
    await field('runtime.isLineCompleted').locator('input').check();
    await page.waitForFunction((id) => JSON.stringify(window.renders.at(-1)?.elements ?? []).includes(`"id":"${id}"`), hint.id);

    await field('characterId').locator('#trigger').click();
    await preview().locator('[data-section=dialogue] .option').filter({ hasText: 'Mina' }).first().click();
    await page.waitForFunction((id) => {
      const find = (elements) => elements.flatMap((element) => (element.id === id ? [element] : find(element.children ?? [])));
      return find(window.renders.at(-1)?.elements ?? [])[0]?.content === 'Mina';
    }, nameText.id);
    const { dialogue } = (await pageState()).preview;
    assert.deepEqual([dialogue.characterId, dialogue.character.name], [characterId, 'Mina']);
    assert.equal(await field('characterName').locator('input').inputValue(), 'Mina');
  });

  test('the project\'s variables get a section with a field of their type', async () => {
    await page.evaluate(async () => {
      const { projectService } = window.__velmora;
      const variable = (name, variableType, value) => ({ type: 'variable', name, description: '', scope: 'context', variableType, default: value, value });
      await projectService.createVariable({ variableId: 'coins', data: variable('Coins', 'number', 0), parentId: null, position: 'last' });
      await projectService.createVariable({ variableId: 'seen', data: variable('Seen', 'boolean', false), parentId: null, position: 'last' });
    });
    const choice = await layoutNamed('Default Choice');
    await openEditor(choice.id);
    const sections = await preview().locator('[data-section]').evaluateAll((nodes) => nodes.map((node) => node.dataset.section));
    assert.deepEqual(sections, ['choice', 'runtime', 'variables', 'background']);
    await setField('variables.coins', 7);
    await field('variables.seen').locator('input').check();
    await page.waitForFunction(() => document.querySelector('#under-test vlm-layout-editor').deps.store.getState().preview.variables.seen === true);
    assert.deepEqual((await pageState()).preview.variables, { coins: 7, seen: true });
  });

  test('a control\'s panel only saves its preview: the capture stored as its thumbnail', async () => {
    const control = await repository('(state) => Object.values(state.controls.items).find((item) => item.type === "control")');
    await openEditor(control.id, 'c');
    assert.equal(await preview().locator('[data-section]').count(), 0);
    const before = host.draftsOf('control.update').length;
    await preview().locator('#savePreview').click();
    await page.getByText('Control preview saved.').waitFor();
    const [stored] = host.draftsOf('control.update').slice(before).map((draft) => draft.payload);
    assert.equal(stored.controlId, control.id);
    assert.ok(stored.data.thumbnailFileId);
    assert.ok(stored.data.preview.dialogue);
  });

  test('a save slot shows its preview date; a chosen background is drawn behind the layout with its file', async () => {
    const save = await layoutNamed('Save');
    await openEditor(save.id);
    await page.waitForFunction(() => JSON.stringify(window.renders.at(-1)?.elements ?? []).includes('10/03/2026 - 18:00'));
    const [image] = await repository('(state) => Object.values(state.images.items).filter((item) => item.type === "image")');
    await field('backgroundImageId').locator('#trigger').click();
    await preview().locator('[data-section=background] .option').filter({ hasText: image.name }).first().click();
    const background = await page.waitForFunction(() => {
      const first = window.renders.at(-1)?.elements?.[0];
      return first?.id === 'layout-editor-preview-background' && first;
    }).then((handle) => handle.jsonValue());
    assert.equal(background.type, 'sprite');
    assert.ok(background.src, JSON.stringify(background));
    assert.deepEqual([background.x, background.y, background.width, background.height], [0, 0, 1920, 1080]);
  });
});

describe('layout editor remote changes', () => {
  // Renames an element of the layout in the repository, as a change made elsewhere would, without telling the page.
  const renameElsewhere = (layoutId, elementId, name) => page.evaluate((args) => window.__velmora.projectService.updateLayoutElement({
    layoutId: args.layoutId, elementId: args.elementId, data: { name: args.name }, replace: false,
  }), { layoutId, elementId, name });
  const remoteEvent = (target) => page.evaluate((payload) => window.__velmora.subject.dispatch('collab.remote.event', payload), { target, event: { type: 'image.update' } });

  test('a remote change of images reloads the page; one of scenes does not', async () => {
    const choice = await layoutNamed('Default Choice');
    const [first] = Object.values(choice.elements.items);
    await openEditor(choice.id);
    await renameElsewhere(choice.id, first.id, 'Renamed Elsewhere');
    await remoteEvent('scenes');
    await page.waitForTimeout(300);
    assert.equal((await pageState()).elements[first.id].name, first.name);
    assert.equal(await row(first.id).locator('.rowName').textContent(), first.name);
    await remoteEvent('images');
    await row(first.id).locator('.rowName').getByText('Renamed Elsewhere').waitFor();
  });

  test('a remote change while an edit waits for its save keeps the edit, and the page reloads once it is stored', async () => {
    const adv = await layoutNamed('Default ADV');
    const [first, second] = Object.values(adv.elements.items).filter((element) => element.type === 'container' || element.type === 'sprite');
    await openEditor(adv.id);
    await row(first.id).click();
    await renameElsewhere(adv.id, second.id, 'Changed Elsewhere');
    // The move and the remote event in one task: the move's save is still waiting for its debounce.
    const shownX = await page.evaluate(({ id, payload }) => {
      window.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowRight', shiftKey: true, bubbles: true }));
      window.__velmora.subject.dispatch('collab.remote.event', payload);
      return document.querySelector('#under-test vlm-layout-editor').deps.store.getState().elements[id].x;
    }, { id: first.id, payload: { target: 'layouts' } });
    assert.equal(shownX, first.x + 10, 'the unsaved move is still shown');
    await row(second.id).locator('.rowName').getByText('Changed Elsewhere').waitFor();
    const stored = await repository(`(state) => state.layouts.items[${JSON.stringify(adv.id)}].elements.items[${JSON.stringify(first.id)}]`);
    assert.equal(stored.x, first.x + 10);
    await openEditor(adv.id);
    assert.equal((await pageState()).elements[first.id].x, first.x + 10);
  });
});
