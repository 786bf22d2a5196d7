// The app service of the started editor in headless Chromium at the test host's origin: project folders
// checked, created and listed through the real bridge (app.db and project.db read back with Python), files
// picked through the page's file input, preview-server listing, and the addresses the opener accepts.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchBrowser, startHttpHost } from './browser.mjs';

const NOT_EMPTY = 'The selected folder must be empty. Please choose an empty folder for your new project.';
const variableData = { type: 'variable', name: 'Coins', variableType: 'number', scope: 'context', default: 0, value: 0 };

let browser;
let served;
let root;
let page;

async function openEditor(address = '/') {
  await page.goto(`${served.origin}${address}`);
  await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
}

before(async () => {
  root = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-app-'));
  served = await startHttpHost({ grants: [root] });
  browser = await launchBrowser();
  page = await browser.newPage();
  await openEditor();
});
after(async () => {
  await browser?.close();
  await served?.host.close();
  fs.rmSync(root, { recursive: true, force: true });
});

function folder(name, { files = false, db = false, other = false } = {}) {
  const dir = path.join(root, name);
  fs.mkdirSync(dir, { recursive: true });
  if (files) fs.mkdirSync(path.join(dir, 'files'));
  if (db) fs.writeFileSync(path.join(dir, 'project.db'), '');
  if (other) fs.writeFileSync(path.join(dir, 'notes.txt'), 'x');
  return dir;
}

/** Calls an app service method in the page; a rejection comes back as {error: message}. */
function call(method, ...args) {
  return page.evaluate(async ([name, values]) => {
    try {
      return await window.__velmora.appService[name](...values);
    } catch (error) {
      return { error: error?.message ?? String(error) };
    }
  }, [method, args]);
}

function sql(dbFile, query) {
  const script = 'import json, sqlite3, sys\ncon = sqlite3.connect(sys.argv[1])\nprint(json.dumps(con.execute(sys.argv[2]).fetchall()))';
  return JSON.parse(execFileSync('python3', ['-c', script, dbFile, query], { encoding: 'utf8' }));
}

const projectEntries = () => JSON.parse(sql(path.join(served.host.configDir, 'app.db'), "SELECT value FROM kv WHERE key = 'projectEntries'")[0][0]);

// A PNG of the given size, drawn by the page's canvas.
async function pngBytes(width, height) {
  return Buffer.from(await page.evaluate(async ([w, h]) => {
    const canvas = Object.assign(document.createElement('canvas'), { width: w, height: h });
    canvas.getContext('2d').fillRect(0, 0, w, h);
    const blob = await new Promise((resolve) => { canvas.toBlob(resolve, 'image/png'); });
    return Array.from(new Uint8Array(await blob.arrayBuffer()));
  }, [width, height]));
}

describe('project folders', () => {
  test('a folder is refused with the name of each missing part', async () => {
    const cases = [
      ['only project.db', { db: true }, 'Missing files folder'],
      ['only files', { files: true }, 'Missing project.db'],
      ['neither', {}, 'Missing project.db and files folder'],
    ];
    for (const [name, parts, error] of cases) {
      const dir = folder(`check-${name}`, parts);
      assert.deepEqual(await call('validateProjectFolder', dir), { isValid: false, error }, name);
      assert.deepEqual(await call('openExistingProject', dir), { error }, name);
    }
  });

  test('a new project needs an empty folder; an import is named after its folder', async () => {
    const busy = folder('busy', { other: true });
    const request = { name: 'X', description: '', projectPath: busy, template: 'default' };
    assert.deepEqual(await call('createNewProject', request), { error: NOT_EMPTY });
    assert.deepEqual(fs.readdirSync(busy), ['notes.txt']);
    const cases = [['/a/b/', 'b'], ['C:\\work\\tale\\', 'tale'], ['/', 'Untitled Project'], ['plain', 'plain']];
    for (const [given, name] of cases) assert.deepEqual(await call('importProject', given), { name, description: '', iconFileId: null }, given);
  });

  test('a created project has its database, files and icon, is listed once and edits reach its database', async () => {
    const dir = folder('moon');
    const icon = [...(await pngBytes(64, 64))];
    const created = await page.evaluate(({ projectPath, bytes }) => {
      const iconFile = new File([new Uint8Array(bytes)], 'icon.png', { type: 'image/png' });
      return window.__velmora.appService.createNewProject({ name: 'Moon', description: 'A tale', projectPath, template: 'default', iconFile });
    }, { projectPath: dir, bytes: icon });
    assert.equal(created.error, undefined);
    assert.match(created.id, /^[1-9A-HJ-NP-Za-km-z]{12}$/);
    assert.ok(created.iconUrl.includes(encodeURIComponent(path.join(dir, 'files', created.iconFileId))));
    assert.ok(fs.existsSync(path.join(dir, 'project.db')));
    assert.deepEqual(fs.readFileSync(path.join(dir, 'files', created.iconFileId)), Buffer.from(icon));

    const [entry, ...others] = projectEntries();
    assert.deepEqual(others, []);
    assert.deepEqual({ ...entry, createdAt: 0 }, {
      id: created.id, projectPath: dir, name: 'Moon', description: 'A tale', iconFileId: created.iconFileId, createdAt: 0, lastOpenedAt: null,
    });
    const info = JSON.parse(sql(path.join(dir, 'project.db'), "SELECT value FROM app_state WHERE key = 'projectInfo'")[0][0]);
    assert.deepEqual([info.id, info.name, info.iconFileId], [created.id, 'Moon', created.iconFileId]);

    // The same folder under another id is refused; the same id keeps when it was first listed.
    const duplicate = await call('addProjectEntry', { id: 'other', projectPath: dir, name: 'Again' });
    assert.deepEqual(duplicate, { error: 'This project has already been added.' });
    await call('addProjectEntry', { id: created.id, name: 'Moon 2', createdAt: 1 });
    assert.deepEqual([projectEntries()[0].name, projectEntries()[0].createdAt], ['Moon 2', entry.createdAt]);

    // Removed and opened again from its folder: the same project, listed once more with its icon.
    await call('removeProjectEntry', created.id);
    assert.deepEqual(projectEntries(), []);
    const reopened = await call('openExistingProject', dir);
    assert.deepEqual([reopened.id, reopened.name, reopened.iconUrl], [created.id, 'Moon', created.iconUrl]);
    const [listed] = await call('loadAllProjects');
    assert.deepEqual([listed.id, listed.name, listed.iconUrl], [created.id, 'Moon', created.iconUrl]);

    // The page of the project: the service opens it through the repository manager and stores an edit.
    await openEditor(`/project?p=${created.id}`);
    const result = await page.evaluate(async (data) => {
      const { projectService, appService } = window.__velmora;
      await projectService.ensureRepository();
      const variableId = await projectService.createVariable({ variableId: 'coins', data });
      const current = await appService.refreshCurrentProjectEntry();
      return { variableId, state: projectService.getRepositoryState().variables.items.coins?.name, current: [current.id, current.source] };
    }, variableData);
    assert.deepEqual(result, { variableId: 'coins', state: 'Coins', current: [created.id, 'local'] });
    const drafts = sql(path.join(dir, 'project.db'), 'SELECT type FROM local_drafts ORDER BY rowid').map(([type]) => type);
    assert.deepEqual(drafts.slice(-1), ['variable.create']);

    // A picked file uploaded into the project is marked with its result.
    const image = await pngBytes(64, 64);
    const chooserShown = page.waitForEvent('filechooser');
    const picked = page.evaluate(() => window.__velmora.appService.pickFiles({ upload: true, multiple: true })
      .then((files) => files.map((file) => ({ ok: file.uploadSucessful, alsoOk: file.uploadSuccessful, fileId: file.uploadResult?.fileId }))));
    await (await chooserShown).setFiles({ name: 'pic.png', mimeType: 'image/png', buffer: image });
    const [upload, ...more] = await picked;
    assert.deepEqual([upload.ok, upload.alsoOk, more], [true, true, []]);
    assert.deepEqual(fs.readFileSync(path.join(dir, 'files', upload.fileId)), image);
    await openEditor();
  });

  test('a project whose icon cannot be stored is created and listed without one, and the failure says so', async () => {
    const dir = folder('starless');
    const outcome = await page.evaluate(async ({ projectPath }) => {
      // A picked file that can no longer be read.
      const iconFile = { name: 'icon.png', type: 'image/png', arrayBuffer: () => Promise.reject(new Error('The icon file is gone.')) };
      try {
        await window.__velmora.appService.createNewProject({ name: 'Starless', description: 'No icon', projectPath, template: 'default', iconFile });
        return { resolved: true };
      } catch (failure) {
        return { message: failure.message, project: failure.project };
      }
    }, { projectPath: dir });
    assert.equal(outcome.message, 'The project "Starless" was created without its icon: The icon file is gone.');
    assert.deepEqual([outcome.project.name, outcome.project.projectPath, outcome.project.iconFileId], ['Starless', dir, null]);
    const entry = projectEntries().find((listed) => listed.id === outcome.project.id);
    assert.deepEqual([entry?.projectPath, entry?.name, entry?.iconFileId], [dir, 'Starless', null]);
    const info = JSON.parse(sql(path.join(dir, 'project.db'), "SELECT value FROM app_state WHERE key = 'projectInfo'")[0][0]);
    assert.deepEqual([info.id, info.name, info.iconFileId], [outcome.project.id, 'Starless', null]);
    const [listed] = (await call('loadAllProjects')).filter((project) => project.id === outcome.project.id);
    assert.deepEqual([listed.name, listed.iconFileId], ['Starless', null]);
    await call('removeProjectEntry', outcome.project.id);
  });
});

describe('picking files', () => {
  test('each validation refuses with its message in an alert and resolves to nothing', async () => {
    const square = [{ type: 'square' }];
    const cases = [
      [120, 80, square, 'Image must be square. Current size: 120x80'],
      [32, 32, square, 'Image size must be at least 64x64 pixels. Current size: 32x32'],
      [50, 200, [{ type: 'image-min-size', minWidth: 100 }], 'Image size must be at least 100x1 pixels. Current size: 50x200'],
      [64, 64, square, null],
    ];
    for (const [width, height, validations, message] of cases) {
      const bytes = await pngBytes(width, height);
      const chooserShown = page.waitForEvent('filechooser');
      const picked = page.evaluate((v) => window.__velmora.appService.pickFiles({ validations: v, accept: 'image/*' })
        .then((file) => (file ? { name: file.name, size: file.size } : file)), validations);
      const chooser = await chooserShown;
      await chooser.setFiles({ name: 'pic.png', mimeType: 'image/png', buffer: bytes });
      if (message === null) {
        assert.deepEqual(await picked, { name: 'pic.png', size: bytes.length });
        continue;
      }
      assert.equal(await picked, null);
      const alert = page.locator('lmcr-global-ui .message');
      assert.equal(await alert.textContent(), message);
      await page.locator('lmcr-global-ui lmcr-button[data-testid="ok"] button').click();
    }
  });
});

describe('preview servers and addresses', () => {
  test('a listing command the application lacks falls back to the servers seen', async () => {
    const site = folder('site');
    fs.writeFileSync(path.join(site, 'index.html'), '<p>hi</p>');
    const started = await call('startStaticWebServer', { rootPath: site });
    assert.match(started.url, /^http:\/\/127\.0\.0\.1:\d+/);
    const missing = (route) => route.fulfill({ contentType: 'application/json', body: JSON.stringify({ ok: false, error: 'Command list_static_web_servers not found' }) });
    await page.route('**/ipc/list_static_web_servers', missing);
    try {
      assert.deepEqual(await call('listStaticWebServers'), [started]);
    } finally {
      await page.unroute('**/ipc/list_static_web_servers', missing);
    }
    assert.deepEqual(await call('startStaticWebServer', { rootPath: '' }), { error: 'rootPath is required' });
    assert.equal(await call('stopStaticWebServer', { serverId: started.serverId }), true);
    assert.deepEqual(await call('listStaticWebServers'), []);
  });

  test('only http and https addresses reach the opener, without a program to open them; a refusal is shown', async () => {
    const opened = [];
    const opener = (url) => url.pathname.endsWith(encodeURIComponent('plugin:opener|open_url'));
    await page.route(opener, (route) => {
      opened.push(route.request().postDataJSON());
      return route.fulfill({ contentType: 'application/json', body: JSON.stringify({ ok: true, value: null }) });
    });
    try {
      for (const url of ['file:///etc/passwd', 'javascript:alert(1)', 'mailto:a@b.c', 'not a url']) {
        assert.equal(await call('openUrl', url), false, url);
        const alert = page.locator('lmcr-global-ui .message');
        assert.equal(await alert.textContent(), 'Failed to open the address: Only http and https addresses can be opened.');
        await page.locator('lmcr-global-ui lmcr-button[data-testid="ok"] button').click();
      }
      assert.equal(await call('openUrl', 'https://example.com/a?b=1'), true);
    } finally {
      await page.unroute(opener);
    }
    assert.deepEqual(opened, [{ url: 'https://example.com/a?b=1' }]);
  });
});
