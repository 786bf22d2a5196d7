// A rename or move the project refuses is shown to the writer, in headless Chromium through the real bridge:
// the image, layout or animation was deleted elsewhere while the explorer still showed it, and nothing is stored.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { openResourcePageHost, png } from './resourcePageHost.mjs';

let host;
let page;

before(async () => {
  host = await openResourcePageHost({ prefix: 'explorer-failures', projectName: 'Explorer' });
  ({ page } = host);
});
after(() => host?.close());

test('a refused rename and a refused move each show the command\'s error', async () => {
  const view = await host.mount('vlm-images', 'vlm-base-file-explorer .row');
  const { imageId, folderId } = await page.evaluate(async (bytes) => {
    const { projectService } = window.__velmora;
    const state = projectService.getRepositoryState();
    const folder = Object.values(state.images.items).find((item) => item.type === 'folder');
    const [upload] = await projectService.uploadFiles([new File([new Uint8Array(bytes)], 'gone.png', { type: 'image/png' })]);
    const id = projectService.createId();
    await projectService.createImage({ imageId: id, fileRecords: upload.fileRecords, parentId: folder.id, position: 'last',
      data: { type: 'image', name: 'gone', fileId: upload.fileId, width: 8, height: 8 } });
    return { imageId: id, folderId: folder.id };
  }, [...png(8, 8)]);
  const explorer = view.locator('vlm-base-file-explorer');
  await explorer.locator(`.row[data-id="${imageId}"]`).waitFor();
  await page.evaluate((id) => window.__velmora.projectService.deleteImages({ imageIds: [id] }), imageId);
  const cases = [
    { type: 'file-action', detail: { value: 'rename-item-confirmed', itemId: imageId, newName: 'kept' } },
    { type: 'target-changed', detail: { source: { id: imageId }, target: { id: folderId, type: 'folder' }, position: 'inside' } },
  ];
  for (const { type, detail } of cases) {
    const before = host.drafts().length;
    await explorer.evaluate((element, event) => element.dispatchEvent(new CustomEvent(event.type, { detail: event.detail, bubbles: true, composed: true })), { type, detail });
    await host.messages().first().waitFor();
    assert.match(await host.messages().first().textContent(), /image/i, type);
    await host.closeAlerts();
    assert.equal(host.drafts().length, before, `${type} stores nothing`);
  }
});

// The layouts and animations pages have their own explorer handlers.
const CATALOG_PAGES = [
  { tag: 'vlm-layouts', collection: 'layouts', create: 'createLayoutItem', remove: 'deleteLayoutItem', ids: 'layoutIds', word: /layout/i,
    data: (name) => ({ name, data: { layoutSchemaVersion: 2 } }) },
  { tag: 'vlm-animations', collection: 'animations', create: 'createAnimation', remove: 'deleteAnimations', ids: 'animationIds', word: /animation/i,
    data: (name) => ({ data: { type: 'animation', name, animation: { type: 'update', tween: {} } } }) },
];

for (const row of CATALOG_PAGES) {
  test(`${row.tag}: a refused rename and a refused move each show the command's error`, async () => {
    await host.closeAlerts();
    const view = await host.mount(row.tag, 'vlm-base-file-explorer .row');
    const { itemId, folderId } = await page.evaluate(async ({ collection, create, options }) => {
      const { projectService } = window.__velmora;
      const folder = Object.values(projectService.getRepositoryState()[collection].items).find((item) => item.type === 'folder');
      const id = await projectService[create]({ ...options, parentId: folder.id, position: 'last' });
      return { itemId: id, folderId: folder.id };
    }, { collection: row.collection, create: row.create, options: row.data('Soon gone') });
    const explorer = view.locator('vlm-base-file-explorer');
    await explorer.locator(`.row[data-id="${itemId}"]`).waitFor();
    await page.evaluate(({ remove, ids, id }) => window.__velmora.projectService[remove]({ [ids]: [id] }), { remove: row.remove, ids: row.ids, id: itemId });
    const cases = [
      { type: 'file-action', detail: { value: 'rename-item-confirmed', itemId, newName: 'kept' } },
      { type: 'target-changed', detail: { source: { id: itemId }, target: { id: folderId, type: 'folder' }, position: 'inside' } },
    ];
    for (const { type, detail } of cases) {
      const before = host.drafts().length;
      await explorer.evaluate((element, event) => element.dispatchEvent(new CustomEvent(event.type, { detail: event.detail, bubbles: true, composed: true })), { type, detail });
      await host.messages().first().waitFor();
      assert.match(await host.messages().first().textContent(), row.word, type);
      await host.closeAlerts();
      assert.equal(host.drafts().length, before, `${type} stores nothing`);
    }
  });
}
