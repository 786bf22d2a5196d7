// The animation editor in headless Chromium through the real bridge and SQLite, with the page's clock under
// the test: quick edits during a save lead to one more save, an auto track is stored as such, the ruler reads
// the animation's span, Back stays on the page while a failed save leaves the edits unstored, and a mask
// sequence built in the editor is stored in its own shape and blends the preview where the ruler was clicked;
// mask images are picked in an image picker (a cancelled pick adds nothing, Change Image replaces one);
// an initial value is set on a slider in the property's range, the stand-in target covers the screen and a
// transform places it, the timeline's hover line reads the time under the pointer, and the shell waits for
// the editor's saves before leaving it.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { openResourcePageHost } from './resourcePageHost.mjs';

let host;
let page;

const editor = () => page.locator('#under-test vlm-animation-editor');
const updates = (animationId) => host.draftsOf('animation.update').filter((draft) => draft.payload.animationId === animationId);
const stored = (id) => page.evaluate((animationId) => window.__velmora.projectService.getRepositoryState().animations.items[animationId], id);

async function createAnimation(name, animation) {
  return page.evaluate(async ({ name: animationName, settings }) => {
    const { projectService } = window.__velmora;
    const id = projectService.createId();
    await projectService.createAnimation({ animationId: id, data: { type: 'animation', name: animationName, animation: settings }, position: 'last' });
    return id;
  }, { name, settings: animation });
}

async function openEditor(animationId) {
  await page.goto(`${host.origin}/project?p=${host.project.id}&an=${animationId}`);
  await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
  await page.evaluate(() => window.__velmora.projectService.ensureRepository());
  return host.mount('vlm-animation-editor', '[data-testid=animation-ruler]');
}

async function submitForm(button) {
  await page.locator('lmcr-global-ui lmcr-form').getByText(button, { exact: true }).last().click();
}

/** Picks the image named `name` in the mask image picker, by Select or by a double click. */
async function pickMaskImage(name, { doubleClick = false } = {}) {
  const card = editor().locator('#maskImagePicker vlm-image-selector .card', { hasText: name });
  if (doubleClick) return card.dblclick();
  await card.click();
  return editor().locator('#maskImagePickerSubmit').click();
}

async function chooseInForm(field, label) {
  const form = page.locator('lmcr-global-ui lmcr-form');
  await form.locator(`lmcr-select[data-field="${field}"] #trigger`).click();
  await form.locator(`lmcr-select[data-field="${field}"] .option`, { hasText: label }).first().click();
}

/** Square one-colour images imported into the project: {name: imageId}. */
function importImages(colors) {
  return page.evaluate(async (wanted) => {
    const { projectService } = window.__velmora;
    for (const [name, color] of Object.entries(wanted)) {
      const canvas = document.createElement('canvas');
      canvas.width = 64;
      canvas.height = 64;
      const context = canvas.getContext('2d');
      context.fillStyle = color;
      context.fillRect(0, 0, 64, 64);
      const blob = await new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
      await projectService.importImageFile({ file: new File([blob], `${name}.png`, { type: 'image/png' }), parentId: null, imageId: projectService.createId() });
    }
    const items = Object.values(projectService.getRepositoryState().images.items);
    return Object.fromEntries(Object.keys(wanted).map((name) => [name, items.find((item) => item.name === name).id]));
  }, colors);
}

/** The preview's colour [r, g, b] at the middle of the screen, or at the shares `at` [x, y] of it. */
function previewCentre(at = [0.5, 0.5]) {
  return page.evaluate(async ([fx, fy]) => {
    const image = new Image();
    image.src = await window.__velmora.graphicsService.extractBase64();
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    return [...context.getImageData(Math.floor(image.width * fx), Math.floor(image.height * fy), 1, 1).data.slice(0, 3)];
  }, at);
}

before(async () => {
  host = await openResourcePageHost({ prefix: 'animation-editor', projectName: 'Motion' });
  ({ page } = host);
  await page.clock.install();
});
after(() => host?.close());

describe('animation editor', () => {
  test('three quick edits while a save runs add exactly one more update, of the latest state', async () => {
    const id = await createAnimation('Quick', { type: 'update', tween: {} });
    await openEditor(id);
    const before = updates(id).length;
    await editor().locator('#nameInput').evaluate((input) => {
      for (const name of ['One', 'Two', 'Three', 'Four']) {
        input.value = name;
        input.dispatchEvent(new Event('change'));
      }
    });
    await page.clock.runFor(2000);
    await page.waitForFunction((animationId) => window.__velmora.projectService.getRepositoryState().animations.items[animationId].name === 'Four', id);
    const sent = updates(id).slice(before);
    assert.deepEqual(sent.map((draft) => draft.payload.data.name), ['One', 'Four']);
  });

  test('an auto track is stored as auto only, and the 3000 ms ruler reads 0ms to 3s', async () => {
    const id = await createAnimation('Auto', { type: 'update', tween: {} });
    await openEditor(id);
    await editor().locator('.addProperty').click();
    await chooseInForm('tweenMode', 'Auto');
    await submitForm('Add Property');
    await page.waitForFunction((animationId) => Object.keys(window.__velmora.projectService.getRepositoryState().animations.items[animationId].animation.tween).length === 1, id);
    assert.deepEqual((await stored(id)).animation.tween, { alpha: { auto: { duration: 1000, easing: 'linear' } } });

    const long = await createAnimation('Long', { type: 'update', tween: { x: { keyframes: [{ duration: 3000, value: 10, easing: 'linear', relative: false }] } } });
    await openEditor(long);
    const labels = await editor().locator('.rulerLabel').allTextContents();
    assert.deepEqual(labels.filter(Boolean), ['0ms', '500ms', '1s', '1.5s', '2s', '2.5s', '3s']);
  });

  test('after a failed autosave Back keeps the editor open and says why', async () => {
    const id = await createAnimation('Stuck', { type: 'update', tween: {} });
    await openEditor(id);
    // The project database refuses every new draft, as a read-only file would.
    await page.route(/\/ipc\/plugin%3Asql%7Cexecute/, async (route) => {
      const body = route.request().postData() ?? '';
      if (body.includes('local_drafts') && /insert/i.test(body)) {
        await route.fulfill({ contentType: 'application/json', body: JSON.stringify({ ok: false, error: 'attempt to write a readonly database' }) });
      } else await route.continue();
    });
    await editor().locator('#nameInput').fill('Renamed');
    await editor().locator('#nameInput').dispatchEvent('change');
    await page.clock.runFor(1000);
    await host.messages().filter({ hasText: 'readonly database' }).first().waitFor();
    await host.closeAlerts();
    await editor().locator('#backButton').click();
    await editor().locator('[data-testid=animation-editor-status]', { hasText: 'could not be saved' }).waitFor();
    await host.messages().filter({ hasText: 'could not be saved' }).first().waitFor();
    await host.closeAlerts();
    assert.equal(await page.evaluate(() => window.__velmora.appService.getPath()), '/project');
    assert.equal(await editor().count(), 1);
    await page.unroute(/\/ipc\/plugin%3Asql%7Cexecute/);
  });

  test('a mask sequence edited in the editor is stored as such and blends the preview at the clicked time', async () => {
    const images = await importImages({ FrameDark: '#000000', FrameLight: '#ffffff', SideRed: '#ff0000', SideBlue: '#0000ff' });
    const id = await createAnimation('Wipe', { type: 'transition' });
    await page.evaluate(({ animationId, red, blue }) => window.__velmora.projectService.updateAnimation({
      animationId, data: { preview: { outgoing: { imageId: red }, incoming: { imageId: blue } } },
    }), { animationId: id, red: images.SideRed, blue: images.SideBlue });
    await openEditor(id);
    await editor().locator('#maskButton').click();
    await pickMaskImage('FrameDark');
    await chooseInForm('kind', 'Sequence');
    await chooseInForm('sample', 'Linear');
    await submitForm('Save Mask');
    await editor().locator('#addMaskImage').click();
    await pickMaskImage('FrameLight');
    await page.clock.runFor(500);
    await page.waitForFunction((animationId) => window.__velmora.projectService.getRepositoryState().animations.items[animationId].animation.mask?.imageIds?.length === 2, id);
    assert.deepEqual(updates(id).at(-1).payload.data.animation.mask, {
      kind: 'sequence', imageIds: [images.FrameDark, images.FrameLight], channel: 'red', invert: false, sample: 'linear', progressDuration: 900, progressEasing: 'linear',
    });
    assert.deepEqual(await editor().locator('[data-testid=animation-mask-images] .maskImageLabel').allTextContents(), ['FrameDark', 'FrameLight']);

    // Half-way along the 900 ms ruler the two frames mix evenly: half the red outgoing image, half the blue incoming.
    const ruler = editor().locator('[data-testid=animation-ruler]');
    const box = await ruler.boundingBox();
    await ruler.click({ position: { x: box.width / 2, y: 4 } });
    await page.clock.runFor(500);
    const [r, g, b] = await previewCentre();
    assert.ok(Math.abs(r - 128) < 24 && g < 24 && Math.abs(b - 128) < 24, `a half-way blend of red and blue, got ${[r, g, b]}`);
    await ruler.click({ position: { x: 1, y: 4 } });
    await page.clock.runFor(500);
    const [red, , blue] = await previewCentre();
    assert.ok(red > 240 && blue < 16, `the outgoing red image at the start, got ${[red, blue]}`);
  });

  test("a single mask's image is picked in the image picker: a cancelled pick adds no mask, a double click picks, Change Image replaces it", async () => {
    const images = await importImages({ MaskCircle: '#808080', MaskBars: '#202020' });
    const id = await createAnimation('Iris', { type: 'transition' });
    await openEditor(id);
    const picker = editor().locator('#maskImagePicker');

    await editor().locator('#maskButton').click();
    await picker.locator('vlm-image-selector .card', { hasText: 'MaskCircle' }).waitFor();
    await editor().locator('#maskImagePickerCancel').click();
    await picker.waitFor({ state: 'detached' });
    assert.equal(await page.locator('lmcr-global-ui lmcr-form').count(), 0, 'no settings asked without an image');
    await editor().locator('#maskButton', { hasText: 'Add Mask' }).waitFor();

    await editor().locator('#maskButton').click();
    await pickMaskImage('MaskCircle', { doubleClick: true });
    await submitForm('Save Mask');
    await page.clock.runFor(500);
    await page.waitForFunction((animationId) => Boolean(window.__velmora.projectService.getRepositoryState().animations.items[animationId].animation.mask), id);
    assert.equal((await stored(id)).animation.mask.imageId, images.MaskCircle);
    const row = editor().locator('[data-testid=animation-mask-images] .maskImage');
    assert.deepEqual(await row.locator('.maskImageLabel').allTextContents(), ['MaskCircle']);
    assert.equal(await editor().locator('#addMaskImage').count(), 0, 'a single mask takes one image');

    await row.locator('.maskImageButton[data-action=edit]').click();
    await picker.locator('vlm-image-selector .card[data-selected="true"]', { hasText: 'MaskCircle' }).waitFor();
    await pickMaskImage('MaskBars');
    await page.clock.runFor(500);
    await page.waitForFunction(({ animationId, bars }) => window.__velmora.projectService.getRepositoryState().animations.items[animationId].animation.mask?.imageId === bars, { animationId: id, bars: images.MaskBars });
    assert.equal(updates(id).at(-1).payload.data.animation.mask.imageId, images.MaskBars);
    assert.deepEqual(await row.locator('.maskImageLabel').allTextContents(), ['MaskBars']);
  });

  test("the initial value is a slider in the chosen property's range and is stored with the new track", async () => {
    const id = await createAnimation('Grow', { type: 'update', tween: {} });
    await openEditor(id);
    await editor().locator('.addProperty').click();
    await chooseInForm('property', 'Scale X');
    await chooseInForm('useInitial', 'Yes');
    const slider = page.locator('lmcr-global-ui lmcr-form lmcr-slider-input[data-field="initialValue_scaleX"]');
    const input = slider.locator('lmcr-input-number input');
    await input.waitFor();
    assert.equal(await page.locator('lmcr-global-ui lmcr-form lmcr-slider-input').count(), 1, 'only the chosen property has its slider');
    const range = await slider.evaluate((element) => ({ min: Number(element.min), max: Number(element.max), step: Number(element.step) }));
    assert.deepEqual(range, { min: 0.1, max: 5, step: 0.1 });
    assert.equal(Number(await input.inputValue()), 1);
    await input.fill('2.5');
    await input.dispatchEvent('change');
    await submitForm('Add Property');
    await page.clock.runFor(500);
    await page.waitForFunction((animationId) => window.__velmora.projectService.getRepositoryState().animations.items[animationId].animation.tween.scaleX, id);
    assert.deepEqual(updates(id).at(-1).payload.data.animation.tween, { scaleX: { keyframes: [], initialValue: 2.5 } });
  });

  test('the stand-in target covers the screen; a chosen transform places it and is stored with the preview', async () => {
    const transformId = await page.evaluate(async () => {
      const { projectService } = window.__velmora;
      const id = projectService.createId();
      await projectService.createTransform({ transformId: id, parentId: null, position: 'last',
        data: { type: 'transform', name: 'Corner', x: 0, y: 0, scaleX: 0.5, scaleY: 0.5, anchorX: 0, anchorY: 0, rotation: 0 } });
      return id;
    });
    const id = await createAnimation('Placed', { type: 'update', tween: {} });
    await openEditor(id);
    await page.clock.runFor(500);
    const corners = () => Promise.all([[0.05, 0.05], [0.95, 0.95]].map((at) => previewCentre(at)));
    const white = [255, 255, 255];
    const grey = [74, 74, 74];
    assert.deepEqual(await corners(), [white, white]);

    await editor().locator('#previewImages').click();
    await chooseInForm('targetTransform', 'Corner');
    await submitForm('Save');
    await page.clock.runFor(500);
    // Half the screen's size from the top left corner: white there, the grey background beyond.
    assert.deepEqual(await corners(), [white, grey]);
    assert.deepEqual(await previewCentre([0.45, 0.45]), white);
    assert.deepEqual(await previewCentre([0.55, 0.55]), grey);

    await editor().locator('#savePreview').click();
    await page.getByText('Animation preview saved.').waitFor();
    assert.deepEqual(updates(id).at(-1).payload.data, { preview: { target: { transformId } } });
  });

  test('the hover line reads the time under the pointer over the lanes and hides outside them', async () => {
    const id = await createAnimation('Hover', { type: 'update', tween: { x: { keyframes: [{ duration: 3000, value: 10, easing: 'linear', relative: false }] } } });
    await openEditor(id);
    const ruler = editor().locator('[data-testid=animation-ruler]');
    const hover = editor().locator('[data-testid=animation-hover]');
    const box = await ruler.boundingBox();
    for (const [share, text] of [[0.5, '1.5s'], [0.1, '300ms'], [1, '3s']]) {
      await page.mouse.move(box.x + Math.min(box.width - 0.5, box.width * share), box.y + box.height + 20);
      await hover.waitFor({ state: 'visible' });
      assert.equal(await hover.textContent(), text);
    }
    await page.mouse.move(box.x - 40, box.y + box.height + 20);
    await hover.waitFor({ state: 'hidden' });
  });

  test('the shell leaves the editor only once its edits are stored', async () => {
    const id = await createAnimation('Leaving', { type: 'update', tween: {} });
    await page.goto(`${host.origin}/project?p=${host.project.id}`);
    await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
    await page.evaluate(({ p, an }) => window.__velmora.appService.navigate('/project/animation-editor', { p, an }), { p: host.project.id, an: id });
    const shown = page.locator('vlm-animation-editor');
    await shown.locator('[data-testid=animation-ruler]').waitFor();
    await page.route(/\/ipc\/plugin%3Asql%7Cexecute/, async (route) => {
      const body = route.request().postData() ?? '';
      if (body.includes('local_drafts') && /insert/i.test(body)) {
        await route.fulfill({ contentType: 'application/json', body: JSON.stringify({ ok: false, error: 'attempt to write a readonly database' }) });
      } else await route.continue();
    });
    await shown.locator('#nameInput').fill('Left behind');
    await shown.locator('#nameInput').dispatchEvent('change');
    await page.clock.runFor(1000);
    await host.messages().filter({ hasText: 'readonly database' }).first().waitFor();
    await host.closeAlerts();
    const leave = () => page.evaluate((p) => window.__velmora.appService.navigate('/project/animations', { p }), host.project.id);
    await leave();
    await host.messages().filter({ hasText: 'so the page stays open' }).first().waitFor();
    await host.closeAlerts();
    assert.equal(await page.evaluate(() => window.__velmora.appService.getPath()), '/project/animation-editor');

    await page.unroute(/\/ipc\/plugin%3Asql%7Cexecute/);
    await leave();
    await page.waitForFunction(() => window.__velmora.appService.getPath() === '/project/animations');
    assert.equal(updates(id).at(-1).payload.data.name, 'Left behind');
  });
});
