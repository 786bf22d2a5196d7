// The images page in the real window: a picture imported there gets a thumbnail whose recorded type matches its
// bytes (WebP, or PNG where the web view cannot write WebP), its card answers a click with the detail column,
// a screenshot is kept in build/, and "Replace Image" there stores a new picture for the same item.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { grantingFolder, PAGE_HELPERS } from './pageScripts.mjs';
import { runWindow } from './windowDriver.mjs';

const helpers = PAGE_HELPERS;

test('an image imported in the window: its thumbnail type, a card click and a screenshot', async () => {
  const projectDir = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-images-window-'));
  const prepare = grantingFolder(projectDir);
  try {
    const [imported, clicked, shot, replaced] = await runWindow([
      { eval: `while (document.body.dataset.ready !== 'true') await new Promise((r) => setTimeout(r, 20));
        ${helpers}
        const { appService, projectService } = window.__velmora;
        const created = await appService.createNewProject({ name: 'Window Pictures', description: '', projectPath: ${JSON.stringify(projectDir)}, template: 'default' });
        appService.navigate('/project', { p: created.id });
        await until(() => deepFind('[data-testid="project-resolution"]'));
        await projectService.ensureRepository();
        const folderId = projectService.createId();
        await projectService.createImage({ imageId: folderId, data: { type: 'folder', name: 'Window Folder' }, parentId: null, position: 'first' });
        const canvas = document.createElement('canvas');
        canvas.width = 800;
        canvas.height = 400;
        const context = canvas.getContext('2d');
        context.fillStyle = '#3060c0';
        context.fillRect(0, 0, 800, 400);
        const blob = await new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
        const imageId = projectService.createId();
        const result = await projectService.importImageFile({ file: new File([blob], 'Sky.png', { type: 'image/png' }), parentId: folderId, imageId });
        const state = projectService.getRepositoryState();
        const image = state.images.items[imageId];
        const record = state.files.items[image.thumbnailFileId];
        const { url } = await projectService.getFileContent(image.thumbnailFileId);
        const bytes = new Uint8Array(await (await fetch(url)).arrayBuffer());
        const text = (from, to) => String.fromCharCode(...bytes.slice(from, to));
        const sniffed = text(0, 4) === 'RIFF' && text(8, 12) === 'WEBP' ? 'image/webp' : text(1, 4) === 'PNG' ? 'image/png' : 'unknown';
        const decoded = await createImageBitmap(new Blob([bytes]));
        appService.navigate('/project/images', { p: created.id });
        return { valid: result.valid, recorded: record.mimeType, sniffed, size: [decoded.width, decoded.height], imageId };` },
      { eval: `${helpers}
        const card = await until(() => [...(deepFind('vlm-media-resources-view')?.shadowRoot?.querySelectorAll('.card') ?? [])].find((c) => c.textContent.includes('Sky')));
        card.click();
        const header = await until(() => deepFind('vlm-images').shadowRoot.querySelector('.detailName'));
        await settle();
        await new Promise((r) => setTimeout(r, 300));
        return { selected: card.dataset.selected, name: header.textContent, path: location.pathname };` },
      { snapshot: 'build/images-window.png' },
      { eval: `${helpers}
        const { appService, projectService } = window.__velmora;
        const canvas = document.createElement('canvas');
        canvas.width = 300;
        canvas.height = 600;
        canvas.getContext('2d').fillRect(0, 0, 300, 600);
        const blob = await new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
        appService.pickFiles = async () => new File([blob], 'Tower.png', { type: 'image/png' });
        const before = projectService.getRepositoryState().images.items;
        const imageId = Object.keys(before).find((id) => before[id].name === 'Sky');
        deepFind('vlm-images').shadowRoot.querySelector('#detailReplace').click();
        await until(() => deepFind('vlm-images').shadowRoot.querySelector('.detailName')?.textContent === 'Tower');
        const image = projectService.getRepositoryState().images.items[imageId];
        return { replaced: image.fileId !== before[imageId].fileId, size: [image.width, image.height] };` },
    ], { prepare, timeoutMs: 90000 });
    assert.ok(imported.ok, imported.error);
    assert.equal(imported.value.valid, true);
    assert.equal(imported.value.recorded, imported.value.sniffed);
    assert.ok(['image/webp', 'image/png'].includes(imported.value.recorded));
    assert.deepEqual(imported.value.size, [320, 160]);
    assert.ok(clicked.ok, clicked.error);
    assert.deepEqual(clicked.value, { selected: 'true', name: 'Sky', path: '/project/images' });
    assert.ok(shot.ok);
    assert.ok(fs.statSync('build/images-window.png').size > 0);
    assert.ok(replaced.ok, replaced.error);
    assert.deepEqual(replaced.value, { replaced: true, size: [300, 600] });
  } finally {
    fs.rmSync(projectDir, { recursive: true, force: true });
  }
});
