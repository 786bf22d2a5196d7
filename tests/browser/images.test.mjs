// The images page in headless Chromium at the test host's origin, through the real bridge and SQLite: uploads
// into folders (a corrupt file stops the run), thumbnails checked from the stored bytes, refused drops and moves
// in the explorer, the picture replaced from the detail column, the folder deletion guard, progressive card
// drawing and a tag created from the filter.
// Drafts are read from project.db with Python's sqlite3; stored files are hashed from disk.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { openResourcePageHost, png as bluePng } from './resourcePageHost.mjs';

let host;
let page;
let storyPath;

const png = (width, height, colour = [200, 40, 40]) => bluePng(width, height, colour);
const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

const draftsOf = (type) => host.draftsOf(type);

const imagesPage = () => page.locator('#under-test vlm-images');
const groupView = () => imagesPage().locator('vlm-media-resources-view');
const explorerRow = (id) => imagesPage().locator(`vlm-base-file-explorer .row[data-id="${id}"]`);
const messages = () => host.messages();
const closeAlerts = () => host.closeAlerts();

const mountImagesPage = () => host.mount('vlm-images', 'vlm-base-file-explorer .row');

async function createFolder(name, parentId = null) {
  return page.evaluate(async ({ folderName, parent }) => {
    const { projectService } = window.__velmora;
    const imageId = projectService.createId();
    await projectService.createImage({ imageId, data: { type: 'folder', name: folderName }, parentId: parent, position: 'last' });
    return imageId;
  }, { folderName: name, parent: parentId });
}

const moveImage = (imageId, parentId) => page.evaluate((options) => window.__velmora.projectService.moveImage({ ...options, position: 'last' }), { imageId, parentId });
const imagesState = () => page.evaluate(() => window.__velmora.projectService.getRepositoryState().images);
const filesState = () => page.evaluate(() => window.__velmora.projectService.getRepositoryState().files.items);

async function uploadThroughButton(groupId, files) {
  const chooser = page.waitForEvent('filechooser');
  await groupView().locator(`.uploadButton[data-group-id="${groupId}"]`).click();
  await (await chooser).setFiles(files);
}

/** Width and height of stored image bytes, decoded by the browser. */
const decodedSize = (bytes) => page.evaluate(async (base64) => {
  const data = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
  const bitmap = await createImageBitmap(new Blob([data]));
  return { width: bitmap.width, height: bitmap.height };
}, bytes.toString('base64'));

const sniff = (bytes) => (bytes.subarray(0, 4).toString('latin1') === 'RIFF' && bytes.subarray(8, 12).toString('latin1') === 'WEBP' ? 'image/webp'
  : bytes[0] === 0x89 && bytes.subarray(1, 4).toString('latin1') === 'PNG' ? 'image/png' : 'unknown');

async function dragRow(sourceId, targetId, fraction) {
  await explorerRow(targetId).scrollIntoViewIfNeeded();
  await explorerRow(sourceId).scrollIntoViewIfNeeded();
  const from = await explorerRow(sourceId).boundingBox();
  const to = await explorerRow(targetId).boundingBox();
  await page.mouse.move(from.x + 40, from.y + from.height / 2);
  await page.mouse.down();
  await page.mouse.move(from.x + 40, from.y + from.height / 2 + 10, { steps: 3 });
  await page.mouse.move(to.x + 40, to.y + to.height * fraction, { steps: 5 });
  await page.mouse.up();
}

before(async () => {
  // Tall enough that every explorer row the drags use shows below the category list.
  host = await openResourcePageHost({ prefix: 'images', projectName: 'Pictures', viewport: { width: 1400, height: 1300 } });
  ({ page, storyPath } = host);
});
after(() => host?.close());

describe('uploads', () => {
  let folderId;
  const wide = png(4000, 1000);
  const small = png(100, 50, [10, 120, 240]);

  test('a corrupt second file stops the run: one alert, one stored image, the third never started, no card left', async () => {
    folderId = await createFolder('Backgrounds');
    await mountImagesPage();
    const createdBefore = draftsOf('image.create').length;
    await uploadThroughButton(folderId, [
      { name: '<b>Wide</b>.png', mimeType: 'image/png', buffer: wide },
      { name: 'broken.png', mimeType: 'image/png', buffer: Buffer.from('not a picture at all') },
      { name: 'small.png', mimeType: 'image/png', buffer: small },
    ]);
    await messages().first().waitFor();
    assert.equal(await messages().count(), 1);
    assert.equal(await messages().first().textContent(), 'Unable to load image');
    await closeAlerts();

    const created = draftsOf('image.create').slice(createdBefore);
    assert.equal(created.length, 1);
    const [{ payload }] = created;
    assert.equal(payload.parentId, folderId);
    assert.deepEqual([payload.data.name, payload.data.width, payload.data.height], ['<b>Wide</b>', 4000, 1000]);

    const files = await filesState();
    const hashes = fs.readdirSync(path.join(storyPath, 'files')).map((name) => sha256(fs.readFileSync(path.join(storyPath, 'files', name))));
    assert.ok(!hashes.includes(sha256(small)), 'the third file was never stored');
    const original = fs.readFileSync(path.join(storyPath, 'files', payload.data.fileId));
    assert.equal(sha256(original), sha256(wide));
    assert.equal(files[payload.data.fileId].sha256, sha256(wide));

    const thumbnail = fs.readFileSync(path.join(storyPath, 'files', payload.data.thumbnailFileId));
    assert.equal(files[payload.data.thumbnailFileId].sha256, sha256(thumbnail));
    assert.equal(files[payload.data.thumbnailFileId].mimeType, sniff(thumbnail));
    assert.deepEqual(await decodedSize(thumbnail), { width: 320, height: 80 });

    const cards = groupView().locator(`.group[data-group-id="${folderId}"] .card`);
    assert.equal(await cards.count(), 1);
    assert.equal(await groupView().locator('.card[data-interactive="false"]').count(), 0);
    assert.equal(await cards.locator('.cardName').textContent(), '<b>Wide</b>');
    assert.equal(await groupView().locator('.cardName b').count(), 0, 'the name is text, never markup');
  });

  test('a small image keeps its size in the thumbnail', async () => {
    await uploadThroughButton(folderId, [{ name: 'small.png', mimeType: 'image/png', buffer: small }]);
    await groupView().locator(`.group[data-group-id="${folderId}"] .card`).nth(1).waitFor();
    const [{ payload }] = draftsOf('image.create').slice(-1);
    assert.deepEqual([payload.data.width, payload.data.height], [100, 50]);
    const thumbnail = fs.readFileSync(path.join(storyPath, 'files', payload.data.thumbnailFileId));
    assert.deepEqual(await decodedSize(thumbnail), { width: 100, height: 50 });
  });

  test('a .gif dropped with two PNGs uploads nothing and warns', async () => {
    const before = draftsOf('image.create').length;
    await groupView().locator(`.group[data-group-id="${folderId}"]`).evaluate((group, bytes) => {
      const transfer = new DataTransfer();
      const data = Uint8Array.from(atob(bytes), (c) => c.charCodeAt(0));
      transfer.items.add(new File([data], 'one.png', { type: 'image/png' }));
      transfer.items.add(new File([data], 'two.png', { type: 'image/png' }));
      transfer.items.add(new File([data], 'moving.gif', { type: 'image/gif' }));
      group.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, composed: true, cancelable: true }));
    }, small.toString('base64'));
    await messages().first().waitFor();
    assert.equal(await messages().first().textContent(), 'Only JPG/JPEG, PNG, and WEBP images are supported.');
    await closeAlerts();
    assert.equal(draftsOf('image.create').length, before);
  });

  test('a search for "(" is plain text and a search for a missing name says so', async () => {
    // The search sits in the filter popover, behind the header's filter button.
    await groupView().locator('#filterButton').click();
    const search = groupView().locator('#headerPopover #search input');
    await search.fill('(');
    await groupView().locator('.emptyText', { hasText: 'No items found matching "("' }).waitFor();
    await search.fill('<b>wide');
    await groupView().locator('.card .cardName', { hasText: '<b>Wide</b>' }).waitFor();
    await search.fill('');
    await page.keyboard.press('Escape');
    await groupView().locator('#headerPopover').waitFor({ state: 'detached' });
  });
});

describe('replacing the picture from the detail column', () => {
  const harbour = png(600, 300, [20, 160, 90]);
  let imageId;

  before(async () => {
    await mountImagesPage();
    const card = groupView().locator('.card', { hasText: '<b>Wide</b>' });
    imageId = await card.getAttribute('data-id');
    await card.click();
    await imagesPage().locator('#detailReplace').waitFor();
  });

  const replaceWith = async (file) => {
    const chooser = page.waitForEvent('filechooser');
    await imagesPage().locator('#detailReplace').click();
    await (await chooser).setFiles([file]);
  };

  test('stores the new file for the same item: renamed after the file, thumbnail made again', async () => {
    const updates = draftsOf('image.update').length;
    await replaceWith({ name: 'Harbour.png', mimeType: 'image/png', buffer: harbour });
    await imagesPage().locator('.detailName', { hasText: 'Harbour' }).waitFor();
    const [{ payload }] = draftsOf('image.update').slice(updates);
    assert.equal(payload.imageId, imageId);
    assert.deepEqual([payload.data.name, payload.data.width, payload.data.height], ['Harbour', 600, 300]);
    const stored = fs.readFileSync(path.join(storyPath, 'files', payload.data.fileId));
    assert.equal(sha256(stored), sha256(harbour));
    const files = await filesState();
    assert.equal(files[payload.data.fileId].size, harbour.length);
    const thumbnail = fs.readFileSync(path.join(storyPath, 'files', payload.data.thumbnailFileId));
    assert.equal(files[payload.data.thumbnailFileId].mimeType, sniff(thumbnail));
    assert.deepEqual(await decodedSize(thumbnail), { width: 320, height: 160 });
    const item = (await imagesState()).items[imageId];
    assert.deepEqual([item.fileId, item.thumbnailFileId], [payload.data.fileId, payload.data.thumbnailFileId]);
  });

  test('a corrupt replacement alerts "Unable to load image" and changes nothing', async () => {
    const updates = draftsOf('image.update').length;
    const before = (await imagesState()).items[imageId];
    const stored = fs.readdirSync(path.join(storyPath, 'files')).length;
    await replaceWith({ name: 'broken.png', mimeType: 'image/png', buffer: Buffer.from('not a picture at all') });
    await messages().first().waitFor();
    assert.equal(await messages().first().textContent(), 'Unable to load image');
    await closeAlerts();
    assert.equal(draftsOf('image.update').length, updates);
    assert.deepEqual((await imagesState()).items[imageId], before);
    assert.equal(fs.readdirSync(path.join(storyPath, 'files')).length, stored);
  });
});

describe('explorer moves and deletion', () => {
  let outer;
  let inner;
  let usedImageId;

  before(async () => {
    usedImageId = await page.evaluate(async () => {
      const { projectService } = window.__velmora;
      const { items } = projectService.getRepositoryState().images;
      for (const [id, item] of Object.entries(items)) {
        if (item.type !== 'image') continue;
        const usage = await projectService.checkResourceUsage({ itemId: id, checkTargets: ['scenes', 'layouts', 'controls'] });
        if (usage.isUsed) return id;
      }
      return null;
    });
    assert.ok(usedImageId, 'the template uses at least one image');
    outer = await createFolder('Outer');
    inner = await createFolder('Inner', outer);
    await moveImage(usedImageId, inner);
    await mountImagesPage();
    await explorerRow(inner).waitFor();
  });

  test('an image dropped above a top-level row issues no move; into a folder it moves', async () => {
    const moves = draftsOf('image.move').length;
    const firstTop = (await imagesState()).tree[0].id;
    await dragRow(usedImageId, firstTop, 0.1);
    await page.waitForTimeout(300);
    assert.equal(draftsOf('image.move').length, moves);

    await dragRow(usedImageId, outer, 0.5);
    await page.waitForFunction(({ folder, image }) => window.__velmora.projectService.getRepositoryState().images.tree
      .find((node) => node.id === folder)?.children?.some((child) => child.id === image), { folder: outer, image: usedImageId });
    const [{ payload }] = draftsOf('image.move').slice(moves);
    assert.deepEqual([payload.imageId, payload.parentId], [usedImageId, outer]);
    await moveImage(usedImageId, inner);
  });

  test('a folder dropped onto its own subfolder does nothing', async () => {
    const moves = draftsOf('image.move').length;
    await dragRow(outer, inner, 0.5);
    await page.waitForTimeout(300);
    assert.equal(draftsOf('image.move').length, moves);
  });

  test('a folder whose subfolder holds a used image is refused and nothing is deleted', async () => {
    await explorerRow(outer).click({ button: 'right' });
    await imagesPage().locator('vlm-base-file-explorer .menuItem', { hasText: 'Delete' }).click();
    await messages().first().waitFor();
    assert.equal(await messages().first().textContent(), 'Cannot delete folder. There are items in use.');
    await closeAlerts();
    assert.equal(draftsOf('image.delete').length, 0);
    assert.ok((await imagesState()).items[outer]);
  });
});

describe('the group view and tags', () => {
  test('100 cards are drawn 8 at first, then 24 more each frame', async () => {
    const counts = await page.evaluate(() => new Promise((resolve) => {
      document.querySelector('#under-test')?.remove();
      const view = document.createElement('vlm-media-resources-view');
      view.progressiveRender = true;
      view.groups = [{ id: 'g', fullLabel: 'Group', children: Array.from({ length: 100 }, (_, i) => ({ id: `c${i}`, name: `Card ${i}`, cardKind: 'image' })) }];
      const seen = [];
      const count = () => view.shadowRoot?.querySelectorAll('.card').length ?? 0;
      document.body.append(view);
      seen.push(count());
      const tick = () => {
        if (seen.at(-1) !== count()) seen.push(count());
        if (count() >= 100 || seen.length > 20) {
          view.remove();
          resolve(seen);
        } else requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
    }));
    assert.deepEqual(counts, [8, 32, 56, 80, 100]);
  });

  test('a tag created from the filter is stored in scope "images" and filters at once', async () => {
    await mountImagesPage();
    await groupView().locator('#tagFilter #trigger').click();
    await groupView().locator('#tagFilter #add').click();
    await imagesPage().locator('#createTagForm [data-field="name"] input').fill('Night');
    await imagesPage().locator('#createTagForm').getByText('Create Tag', { exact: true }).last().click();
    await groupView().locator('#tagFilter lmcr-tag', { hasText: 'Night' }).waitFor();
    const [{ payload }] = draftsOf('tag.create').slice(-1);
    assert.deepEqual([payload.scopeKey, payload.data], ['images', { type: 'tag', name: 'Night' }]);
    await groupView().locator('.emptyText', { hasText: 'No items found for the selected tags' }).waitFor();
  });
});
