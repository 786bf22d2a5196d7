// The editor's frame in the real window: the projects page at full width, a project's page beside the 64-pixel
// sidebar, the about and sign-in pages, each answering a click, and the crop dialog cutting a 1000 x 500 picture to a 500 x 500 PNG.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { grantingFolder, PAGE_HELPERS } from './pageScripts.mjs';
import { runWindow } from './windowDriver.mjs';


test('the projects page, a project page and the crop dialog in the window', async () => {
  const projectDir = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-window-project-'));
  // The folder was picked in an earlier session: its grant is remembered.
  const prepare = grantingFolder(projectDir);
  try {
    const steps = (await runWindow([
      { eval: `while (document.body.dataset.ready !== 'true') await new Promise((r) => setTimeout(r, 20));
        ${PAGE_HELPERS}
        const empty = await until(() => deepFind('[data-testid="projects-empty"]'));
        await settle();
        const page = deepFind('vlm-projects').shadowRoot.firstElementChild.firstElementChild;
        return { path: location.pathname, width: Math.round(page.getBoundingClientRect().width), window: window.innerWidth, sidebar: Boolean(deepFind('vlm-sidebar')), empty: empty.textContent.includes('') };` },
      { snapshot: 'build/shell-projects.png' },
      { eval: `${PAGE_HELPERS}
        deepFind('[data-testid="create-project"]').click();
        await until(() => deepFind('[data-testid="create-dialog"]'));
        deepFind('[data-testid="create-cancel"]').click();
        await settle();
        return deepFind('[data-testid="create-dialog"]') === null;` },
      { eval: `${PAGE_HELPERS}
        const created = await window.__velmora.appService.createNewProject({ name: 'Window Story', description: '', projectPath: ${JSON.stringify(projectDir)}, template: 'default', projectResolution: { width: 1920, height: 1080 } });
        window.__velmora.appService.navigate('/project', { p: created.id });
        const resolution = await until(() => deepFind('[data-testid="project-resolution"]'));
        await settle();
        const content = deepFind('vlm-app').shadowRoot.querySelector('.content');
        deepFind('[data-testid="project-name"]').click();
        await until(() => deepFind('[data-testid="edit-project-dialog"]'));
        return { path: location.pathname, resolution: resolution.textContent, content: Math.round(content.getBoundingClientRect().width), left: Math.round(content.getBoundingClientRect().left), window: window.innerWidth, sidebar: Boolean(deepFind('[data-testid="sidebar-assets"]')) };` },
      { snapshot: 'build/shell-project.png' },
      { eval: `${PAGE_HELPERS}
        window.__velmora.appService.navigate('/project/about', window.__velmora.appService.getPayload());
        const version = await until(() => deepFind('[data-testid="app-version"]'));
        const asked = [];
        window.__velmora.updaterService.checkForUpdates = (silent) => { asked.push(silent); return Promise.resolve(null); };
        deepFind('[data-testid="check-updates"]').click();
        window.__velmora.appService.navigate('/authenticate');
        const request = await until(() => deepFind('[data-testid="request-otp"]'));
        request.click();
        const error = await until(() => deepFind('[data-testid="auth-form"]').shadowRoot.querySelector('.error'));
        return { version: version.textContent, asked, error: error.textContent, sidebar: Boolean(deepFind('vlm-sidebar')) };` },
      { eval: `${PAGE_HELPERS}
        const canvas = Object.assign(document.createElement('canvas'), { width: 1000, height: 500 });
        const context = canvas.getContext('2d');
        context.fillStyle = '#204080'; context.fillRect(0, 0, 1000, 500);
        context.fillStyle = '#e0c020'; context.fillRect(250, 0, 500, 500);
        const file = new File([await new Promise((r) => canvas.toBlob(r, 'image/png'))], 'wide.png', { type: 'image/png' });
        const dialog = document.createElement('vlm-square-image-crop-dialog');
        document.body.append(dialog);
        dialog.file = file;
        dialog.open = true;
        const confirmed = new Promise((resolve) => dialog.addEventListener('confirm', resolve, { once: true }));
        const button = await until(() => { const b = deepFind('[data-testid="crop-confirm"]'); return b && !b.hasAttribute('disabled') ? b : null; });
        button.shadowRoot.querySelector('button').click();
        await confirmed;
        const cropped = await dialog.getCroppedFile();
        const picture = await createImageBitmap(cropped);
        const probe = Object.assign(document.createElement('canvas'), { width: picture.width, height: picture.height }).getContext('2d');
        probe.drawImage(picture, 0, 0);
        const corner = [...probe.getImageData(2, 2, 1, 1).data].slice(0, 3);
        return { name: cropped.name, type: cropped.type, width: picture.width, height: picture.height, corner };` },
    ], { prepare, timeoutMs: 120000 })).filter((line) => line.step !== 'load');

    const [projects, shot, created, project, projectShot, account, crop] = steps;
    assert.deepEqual(projects.value, { path: '/projects', width: projects.value.window, window: projects.value.window, sidebar: false, empty: true });
    assert.ok(shot.ok && fs.statSync(shot.path).size > 0);
    assert.equal(created.value, true, 'the create dialog opened and closed');
    assert.equal(project.value.path, '/project');
    assert.equal(project.value.resolution, '1920 × 1080');
    assert.equal(project.value.content, project.value.window - 64);
    assert.equal(project.value.left, 64, 'the sidebar stands left of the content');
    assert.equal(project.value.sidebar, true);
    assert.ok(projectShot.ok);
    assert.deepEqual(account.value, { version: 'Velmora Zirozed 1.3.7', asked: [false], error: 'This field is required', sidebar: false });
    assert.deepEqual(crop.value, { name: 'wide.png', type: 'image/png', width: 500, height: 500, corner: [224, 192, 32] });
  } finally {
    fs.rmSync(projectDir, { recursive: true, force: true });
  }
});

test('the help button in the window covers nothing of the scene map and opens the map\'s help page', async () => {
  const projectDir = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-window-help-'));
  try {
    const [result] = await runWindow([{ eval: `while (document.body.dataset.ready !== 'true') await new Promise((r) => setTimeout(r, 20));
        ${PAGE_HELPERS}
        const { appService } = window.__velmora;
        const created = await appService.createNewProject({ name: 'Window Story', description: '', projectPath: ${JSON.stringify(projectDir)}, template: 'default' });
        await openRoute('/project/scenes', { p: created.id }, 'vlm-whiteboard');
        const minimap = await until(() => deepFind('.minimap'));
        // On a busy machine the page can show before the project's load ends; its overlay goes last.
        await until(() => !deepFind('[data-testid="project-loading"]'));
        await settle();
        const root = deepFind('vlm-app').shadowRoot;
        const help = root.querySelector('.help').getBoundingClientRect();
        const middle = (box) => [box.left + box.width / 2, box.top + box.height / 2];
        // What a click at each point reaches, through the open shadow roots.
        const reached = (x, y) => {
          let hit = document.elementFromPoint(x, y);
          while (hit?.shadowRoot?.elementFromPoint(x, y) && hit.shadowRoot.elementFromPoint(x, y) !== hit) hit = hit.shadowRoot.elementFromPoint(x, y);
          return hit;
        };
        const corners = [[help.left + 16, help.top + 16], [help.left + 16, help.bottom - 16], [help.right - 16, help.top + 16], [help.right - 16, help.bottom - 16]];
        const minimapShown = reached(...middle(minimap.getBoundingClientRect())) === minimap;
        const opened = [];
        appService.openUrl = async (url) => { opened.push(url); };
        reached(...middle(help)).dispatchEvent(new MouseEvent('click', { bubbles: true, composed: true }));
        return { minimapShown, helpOnTop: corners.every((point) => reached(...point)?.classList.contains('help')), opened };` },
    { snapshot: 'build/shell-help-button.png' }], { prepare: grantingFolder(projectDir), timeoutMs: 120000 });
    assert.ok(result.ok, result.error);
    assert.deepEqual(result.value, { minimapShown: true, helpOnTop: true, opened: ['https://velmora.app/docs/scene-map/'] });
  } finally {
    fs.rmSync(projectDir, { recursive: true, force: true });
  }
});
