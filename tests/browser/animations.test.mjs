// The animations page in headless Chromium through the real bridge and SQLite: adding an animation stores its
// empty tween and opens its editor; the detail reads type, properties and duration; a duplicate is a copy.
// Drafts are read from project.db with Python's sqlite3.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { openResourcePageHost } from './resourcePageHost.mjs';

let host;
let page;

const draftsOf = (type) => host.draftsOf(type).map((draft) => draft.payload);

const animationsPage = () => page.locator('#under-test vlm-animations');

async function mount() {
  await page.evaluate(() => {
    document.querySelector('#under-test')?.remove();
    const holder = document.createElement('div');
    holder.id = 'under-test';
    holder.style.cssText = 'position: fixed; inset: 0; z-index: 1';
    holder.append(document.createElement('vlm-animations'));
    document.body.append(holder);
  });
  await animationsPage().locator('vlm-catalog-resources-view .addButton').first().waitFor();
}

before(async () => {
  host = await openResourcePageHost({ prefix: 'animations', projectName: 'Motion' });
  ({ page } = host);
});
after(() => host?.close());

describe('animations page', () => {
  test('a new animation stores an empty update tween and opens its editor', async () => {
    await mount();
    await animationsPage().locator('vlm-catalog-resources-view .addButton').first().click();
    await animationsPage().locator('#editForm [data-field="name"] input').fill('Fade In');
    await animationsPage().locator('#editForm').getByText('Continue', { exact: true }).last().click();
    await page.waitForFunction(() => window.__velmora.appService.getPath() === '/project/animation-editor');
    const [payload] = draftsOf('animation.create').filter((draft) => draft.data.name === 'Fade In');
    assert.deepEqual(payload.data.animation, { type: 'update', tween: {} });
    assert.equal(payload.data.type, 'animation');
    assert.equal(await page.evaluate(() => window.__velmora.appService.getPayload().an), payload.animationId);
  });

  test('the detail reads type, property count and duration; a duplicate copies the animation', async () => {
    const animationId = await page.evaluate(async () => {
      const { projectService } = window.__velmora;
      const id = projectService.createId();
      const animation = { type: 'transition', prev: { tween: { alpha: { keyframes: [{ duration: 500, value: 0 }] } } }, next: { tween: { alpha: { keyframes: [{ duration: 1500, value: 1 }] } } } };
      await projectService.createAnimation({ animationId: id, data: { type: 'animation', name: 'Cross', animation }, position: 'last' });
      return id;
    });
    await mount();
    await animationsPage().locator('vlm-catalog-resources-view .card', { hasText: 'Cross' }).click();
    const detail = await animationsPage().locator('vlm-detail-view').evaluate((view) => view.shadowRoot?.textContent ?? view.textContent);
    for (const text of ['Transition', '2', '1.5s']) assert.ok(detail.includes(text), `${text} in ${detail}`);
    await animationsPage().locator('#duplicate').click();
    await page.waitForFunction(() => Object.values(window.__velmora.projectService.getRepositoryState().animations.items).filter((item) => item.name === 'Cross').length === 2);
    const copies = draftsOf('animation.create').filter((draft) => draft.data.name === 'Cross' && draft.animationId !== animationId);
    assert.equal(copies.length, 1);
    assert.deepEqual(copies[0].data.animation, draftsOf('animation.create').find((draft) => draft.animationId === animationId).data.animation);
  });
});
