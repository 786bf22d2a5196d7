// The characters page in the real window: a character made in the window shows in its card grid with its avatar, a
// click selects it in the detail column, and a screenshot is kept in build/; the Sprites button on its card opens
// that character's sprites page, where a sprite's card answers a click with its detail and the back arrow returns.
// The transforms page's card answers a click and Add opens the live preview at the project's resolution; the
// particles page's Add opens the first step with its preset and texture fields over the preview canvas; a sprite
// sheet's card shows its clip playing in the detail.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { grantingFolder, PAGE_HELPERS } from './pageScripts.mjs';
import { runWindow } from './windowDriver.mjs';

const helpers = `${PAGE_HELPERS}
  const pngBlob = (width, height, bands) => {
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext('2d');
    bands.forEach((colour, index) => { context.fillStyle = colour; context.fillRect(index * (width / bands.length), 0, width / bands.length, height); });
    return new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
  };`;

test('a character in the window: its card, a click on it, a screenshot, and its sprites page answering a click', async () => {
  const projectDir = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-characters-window-'));
  const prepare = grantingFolder(projectDir);
  try {
    const [created, clicked, shot, sprites] = await runWindow([
      { eval: `while (document.body.dataset.ready !== 'true') await new Promise((r) => setTimeout(r, 20));
        ${helpers}
        const { appService, projectService } = window.__velmora;
        const project = await appService.createNewProject({ name: 'Window Cast', description: '', projectPath: ${JSON.stringify(projectDir)}, template: 'default' });
        appService.navigate('/project', { p: project.id });
        await until(() => deepFind('[data-testid="project-resolution"]'));
        await projectService.ensureRepository();
        const blob = await pngBlob(128, 128, ['#c04080']);
        const [upload] = await projectService.uploadFiles([new File([blob], 'Mina.png', { type: 'image/png' })]);
        const characterId = projectService.createId();
        const folderId = projectService.createId();
        const result = await projectService.createCharacter({ characterId, fileRecords: upload.fileRecords, parentId: null, position: 'last',
          data: { type: 'character', name: 'Mina', description: 'The lead', shortcut: '1', tagIds: [], fileId: upload.fileId,
            sprites: { items: { [folderId]: { id: folderId, type: 'folder', name: 'Default Sprites' } }, tree: [{ id: folderId, children: [] }] } } });
        appService.navigate('/project/characters', { p: project.id });
        const [sprite] = await projectService.uploadFiles([new File([blob], 'Smile.png', { type: 'image/png' })]);
        await projectService.createCharacterSpriteItem({ characterId, spriteId: projectService.createId(), fileRecords: sprite.fileRecords, parentId: folderId, position: 'last',
          data: { type: 'image', name: 'Smile', fileId: sprite.fileId, width: 128, height: 128 } });
        return { created: result === characterId || result?.valid !== false };` },
      { eval: `${helpers}
        const card = await until(() => [...(deepFind('vlm-characters-resources-view')?.shadowRoot?.querySelectorAll('.card') ?? [])].find((c) => c.textContent.includes('Mina')));
        card.click();
        const header = await until(() => deepFind('vlm-characters').shadowRoot.querySelector('.detailName'));
        await settle();
        await new Promise((r) => setTimeout(r, 300));
        return { selected: card.dataset.selected, name: header.textContent, path: location.pathname };` },
      { snapshot: 'build/characters-window.png' },
      { eval: `${helpers}
        const grid = deepFind('vlm-characters-resources-view');
        const card = [...grid.shadowRoot.querySelectorAll('.card')].find((c) => c.textContent.includes('Mina'));
        card.querySelector('.spritesButton').click();
        const page = await until(() => deepFind('vlm-character-sprites'));
        const opened = { path: location.pathname, characterId: new URLSearchParams(location.search).get('characterId') };
        const spriteCard = await until(() => [...(deepFind('vlm-media-resources-view', page.shadowRoot)?.shadowRoot?.querySelectorAll('.card') ?? [])].find((c) => c.textContent.includes('Smile')));
        spriteCard.click();
        const header = await until(() => page.shadowRoot.querySelector('.detailName'));
        const mina = Object.values(window.__velmora.projectService.getRepositoryState().characters.items).find((item) => item.name === 'Mina');
        const name = header.textContent;
        // The grid's back arrow leads to the characters page again.
        deepFind('vlm-media-resources-view', page.shadowRoot).shadowRoot.querySelector('#backButton').click();
        await until(() => location.pathname === '/project/characters' && deepFind('vlm-characters-resources-view'), 'the characters page again');
        return { name, opened, isMina: opened.characterId === mina.id, back: location.pathname };` },
    ], { prepare, timeoutMs: 120000 });
    assert.ok(created.ok, created.error);
    assert.equal(created.value.created, true);
    assert.ok(clicked.ok, clicked.error);
    assert.deepEqual(clicked.value, { selected: 'true', name: 'Mina', path: '/project/characters' });
    assert.ok(shot.ok);
    assert.ok(fs.statSync('build/characters-window.png').size > 0);
    assert.ok(sprites.ok, sprites.error);
    assert.equal(sprites.value.name, 'Smile');
    assert.equal(sprites.value.opened.path, '/project/character-sprites');
    assert.equal(sprites.value.isMina, true);
    assert.equal(sprites.value.back, '/project/characters');
  } finally {
    fs.rmSync(projectDir, { recursive: true, force: true });
  }
});

test('transforms, particles and sprite sheets in the window: a card click, Add opening each preview dialog, a sheet playing its clip', async () => {
  const projectDir = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-transforms-window-'));
  const prepare = grantingFolder(projectDir);
  try {
    const [opened, transforms, particles, , sheets] = await runWindow([
      { eval: `while (document.body.dataset.ready !== 'true') await new Promise((r) => setTimeout(r, 20));
        ${helpers}
        const { appService, projectService } = window.__velmora;
        const project = await appService.createNewProject({ name: 'Window Places', description: '', projectPath: ${JSON.stringify(projectDir)}, template: 'default', projectResolution: { width: 1280, height: 720 } });
        appService.navigate('/project', { p: project.id });
        await until(() => deepFind('[data-testid="project-resolution"]'));
        await projectService.ensureRepository();
        appService.navigate('/project/transforms', { p: project.id });
        return { projectId: project.id };` },
      { eval: `${helpers}
        const grid = await until(() => deepFind('vlm-catalog-resources-view'));
        const card = await until(() => [...grid.shadowRoot.querySelectorAll('.card')].find((c) => c.textContent.includes('Center Center')));
        card.click();
        const page = await until(() => deepFind('vlm-transforms'));
        const header = await until(() => page.shadowRoot.querySelector('.detailName'));
        const headerName = header.textContent;
        card.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, composed: true, clientX: 200, clientY: 200 }));
        const duplicate = await until(() => [...(grid.shadowRoot.querySelector('lmcr-dropdown-menu')?.shadowRoot?.querySelectorAll('.menuItem') ?? [])].find((item) => item.textContent.trim() === 'Duplicate'));
        duplicate.click();
        const named = () => Object.values(window.__velmora.projectService.getRepositoryState().transforms.items).filter((item) => item.name === 'Center Center');
        await until(() => named().length === 2);
        grid.shadowRoot.querySelector('.addButton').click();
        const canvas = await until(() => page.shadowRoot.querySelector('[data-testid="transform-preview-canvas"] canvas'));
        const xField = await until(() => deepFind('[data-field="x"]', page.shadowRoot));
        const result = { name: headerName, copies: named().length, canvas: [canvas.width, canvas.height], xMax: xField.max, path: location.pathname };
        const { appService } = window.__velmora;
        appService.navigate('/project/particles', { p: appService.getPayload().p });
        return result;` },
      { eval: `${helpers}
        const page = await until(() => deepFind('vlm-particles'));
        const add = await until(() => deepFind('vlm-catalog-resources-view', page.shadowRoot)?.shadowRoot?.querySelector('.addButton'));
        add.click();
        const canvas = await until(() => page.shadowRoot.querySelector('[data-testid="particle-preview-canvas"] canvas'));
        const preset = await until(() => deepFind('[data-field="presetId"]', page.shadowRoot));
        return { canvas: [canvas.width, canvas.height], preset: preset.selectedValue, path: location.pathname };` },
      { snapshot: 'build/particles-window.png' },
      { eval: `${helpers}
        const { appService, projectService } = window.__velmora;
        const blob = await pngBlob(32, 16, ['#ff0000', '#00ff00']);
        const [upload] = await projectService.uploadFiles([new File([blob], 'Blink.png', { type: 'image/png' })]);
        const frames = { a: { frame: { x: 0, y: 0, w: 16, h: 16 } }, b: { frame: { x: 16, y: 0, w: 16, h: 16 } } };
        await projectService.createSpritesheet({ spritesheetId: projectService.createId(), fileRecords: upload.fileRecords, parentId: null, position: 'last',
          data: { type: 'spritesheet', name: 'Blink', fileId: upload.fileId, jsonData: { frames, meta: {} }, animations: { blink: { frames: [0, 1], fps: 4, loop: true } }, sheetWidth: 32, sheetHeight: 16, frameCount: 2 } });
        appService.navigate('/project/spritesheets', { p: appService.getPayload().p });
        const page = await until(() => deepFind('vlm-spritesheets'));
        const card = await until(() => [...(deepFind('vlm-media-resources-view', page.shadowRoot)?.shadowRoot?.querySelectorAll('.card') ?? [])].find((c) => c.textContent.includes('Blink')));
        // The sheet's file is not readable back from the canvas here, so the frames drawn are noted as they are drawn.
        const drawn = new Set();
        const drawImage = CanvasRenderingContext2D.prototype.drawImage;
        CanvasRenderingContext2D.prototype.drawImage = function noteFrame(image, sx, ...rest) {
          if (rest.length === 7) drawn.add(sx);
          return drawImage.call(this, image, sx, ...rest);
        };
        card.click();
        await until(() => page.shadowRoot.querySelector('vlm-spritesheet-preview'));
        await until(() => drawn.size > 1);
        return { frames: [...drawn].sort(), path: location.pathname };` },
    ], { prepare, timeoutMs: 150000 });
    assert.ok(opened.ok, opened.error);
    assert.ok(transforms.ok, transforms.error);
    assert.deepEqual(transforms.value, { name: 'Center Center', copies: 2, canvas: [1280, 720], xMax: 1280, path: '/project/transforms' });
    assert.ok(particles.ok, particles.error);
    assert.deepEqual(particles.value, { canvas: [640, 360], preset: 'snow', path: '/project/particles' });
    assert.ok(sheets.ok, sheets.error);
    assert.deepEqual(sheets.value, { frames: [0, 16], path: '/project/spritesheets' });
  } finally {
    fs.rmSync(projectDir, { recursive: true, force: true });
  }
});
