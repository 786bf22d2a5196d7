// The scene editor's canvas frame and full preview, each mounted alone over an open project: the frame takes
// the project's shape and the graphics canvas when asked, and refuses a missing resolution; the preview plays
// the project's first scene and drops "Loading preview..." once it runs.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { openResourcePageHost } from './resourcePageHost.mjs';

let host;
let page;

before(async () => {
  host = await openResourcePageHost({ prefix: 'scene-preview', projectName: 'Preview' });
  ({ page } = host);
});
after(() => host?.close());

test('the canvas frame takes the resolution and the graphics canvas; without a resolution it refuses', async () => {
  const frame = await host.mount('vlm-scene-editor-preview-canvas', '#canvasHost');
  const shown = await frame.evaluate(async (element) => {
    await element.mountCanvas({ graphicsService: window.__velmora.graphicsService, resolution: { width: 1280, height: 720 } });
    const canvasHost = element.shadowRoot.querySelector('#canvasHost');
    return { aspect: canvasHost.style.getPropertyValue('--scene-aspect'), canvases: canvasHost.querySelectorAll('canvas').length };
  });
  assert.deepEqual(shown, { aspect: '1280 / 720', canvases: 1 });
  const refused = await frame.evaluate((element) => element.mountCanvas({ graphicsService: window.__velmora.graphicsService, resolution: null })
    .then(() => null, (error) => error.message));
  assert.ok(refused, 'a missing resolution is refused');
});

test('the full preview plays the first scene and leaves its loading text', async () => {
  const sceneId = await page.evaluate(() => {
    const { items } = window.__velmora.projectService.getRepositoryState().scenes;
    return Object.keys(items).find((id) => items[id].type === 'scene');
  });
  assert.ok(sceneId, 'the template project has a scene');
  const preview = await host.mount('vlm-vn-preview', '#previewHost', { sceneId, muted: true });
  await preview.locator('#previewHost canvas').waitFor();
  await page.waitForFunction(() => !document.querySelector('#under-test vlm-vn-preview').shadowRoot.textContent.includes('Loading preview...'));
  assert.equal(await page.evaluate(() => window.__velmora.graphicsService.getProjectData()?.story?.initialSceneId), sceneId);
});

test('files that fail to load are warned about and the preview still plays', async () => {
  const sceneId = await page.evaluate(() => {
    const service = window.__velmora.graphicsService;
    service.realLoadAssets = service.loadAssets;
    service.loadAssets = () => Promise.reject(new Error('unreadable'));
    const { items } = window.__velmora.projectService.getRepositoryState().scenes;
    return Object.keys(items).find((id) => items[id].type === 'scene');
  });
  try {
    await host.mount('vlm-vn-preview', '#previewHost', { sceneId, muted: true });
    await host.messages().filter({ hasText: 'Failed to load some preview assets' }).waitFor();
    await page.waitForFunction(() => !document.querySelector('#under-test vlm-vn-preview').shadowRoot.textContent.includes('Loading preview...'));
  } finally {
    await page.evaluate(() => { window.__velmora.graphicsService.loadAssets = window.__velmora.graphicsService.realLoadAssets; });
    await host.closeAlerts();
  }
});

test('a render that fails shows its message over the preview until a render succeeds', async () => {
  const sceneId = await page.evaluate(() => window.__velmora.projectService.getRepositoryState().story.initialSceneId);
  const preview = await host.mount('vlm-vn-preview', '#previewHost', { sceneId, muted: true });
  await page.waitForFunction(() => !document.querySelector('#under-test vlm-vn-preview').shadowRoot.textContent.includes('Loading preview...'));
  const overlay = preview.locator('[data-testid="render-error"]');
  assert.equal(await overlay.count(), 0);
  const withTitleElement = (element) => page.evaluate((extra) => {
    const service = window.__velmora.graphicsService;
    window.originalData ??= service.getProjectData();
    const data = structuredClone(window.originalData);
    const title = Object.values(data.resources.layouts).find((layout) => layout.name === 'Title');
    if (extra) title.elements.push(extra);
    service.engineHandleActions({ updateProjectData: { projectData: data } }, {});
  }, element);
  await withTitleElement({ id: 'broken', type: 'bogus', x: 0, y: 0, width: 10, height: 10 });
  await overlay.waitFor();
  assert.match(await overlay.textContent(), /No parser plugin found for element type: bogus \(id: broken\)/);
  await withTitleElement(null);
  await overlay.waitFor({ state: 'detached' });
});
