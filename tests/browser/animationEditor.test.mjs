// The animation editor in headless Chromium through the real bridge and SQLite, with the page's clock under
// the test: quick edits during a save lead to one more save, an auto track is stored as such, the ruler reads
// the animation's span, and Back stays on the page while a failed save leaves the edits unstored.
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
});
