// The animation editor in headless Chromium through the real bridge and SQLite, with the page's clock under
// the test: quick edits during a save lead to one more save, an auto track is stored as such, the ruler reads
// the animation's span, Back stays on the page while a failed save leaves the edits unstored, and a mask
// sequence built in the editor is stored in its own shape and blends the preview where the ruler was clicked.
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

/** The preview's colour [r, g, b] at the middle of the screen. */
function previewCentre() {
  return page.evaluate(async () => {
    const image = new Image();
    image.src = await window.__velmora.graphicsService.extractBase64();
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    return [...context.getImageData(image.width / 2, image.height / 2, 1, 1).data.slice(0, 3)];
  });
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
    await chooseInForm('kind', 'Sequence');
    await chooseInForm('imageId', 'FrameDark');
    await chooseInForm('sample', 'Linear');
    await submitForm('Save Mask');
    await editor().locator('#addMaskImage').click();
    await chooseInForm('imageId', 'FrameLight');
    await submitForm('Add Mask Image');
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
});
