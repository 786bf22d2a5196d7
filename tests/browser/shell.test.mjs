// The editor's frame and first pages in headless Chromium against the test host: the start page, creating
// and opening projects (the folder picked is the host's granted one, app.db and project.db read back with Python),
// editing the project page, the "g" shortcuts, quick successive opens and an open that fails.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchBrowser, startHttpHost } from './browser.mjs';
import { rawPng } from './rawPng.mjs';

const SCHEMA_RESET_TEXT = 'Unsupported project version. Make sure the project was created with Velmora Zirozed v1 or later. Contact Velmora for support on migrating the old project.';
const DATABASE_TEXT = 'Failed to open the project database. Make sure the project folder still exists and Velmora can access it.';
const FOLDER_NOT_EMPTY = 'The selected folder must be empty. Please choose an empty folder for your new project.';

let root;
let configDir;
let served;
let browser;
let page;
const folders = {};

function sql(dbFile, query) {
  const script = 'import json, sqlite3, sys\ncon = sqlite3.connect(sys.argv[1])\nprint(json.dumps(con.execute(sys.argv[2]).fetchall()))';
  return JSON.parse(execFileSync('python3', ['-c', script, dbFile, query], { encoding: 'utf8' }));
}

const projectEntries = () => JSON.parse(sql(path.join(served.host.configDir, 'app.db'), "SELECT value FROM kv WHERE key = 'projectEntries'")[0]?.[0] ?? '[]');

before(async () => {
  root = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-shell-'));
  for (const name of ['story', 'second', 'doomed', 'old', 'config']) folders[name] = path.join(root, name);
  Object.values(folders).forEach((folder) => fs.mkdirSync(folder));
  configDir = folders.config;
  served = await startHttpHost({ configDir, grants: [folders.story] });
  browser = await launchBrowser();
  page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  page.on('pageerror', (error) => console.error('page error:', error.message));
});
after(async () => {
  await browser?.close();
  await served?.host.close();
  fs.rmSync(root, { recursive: true, force: true });
});

/** The host again over the same application folder, picking `folder` in its dialogs. */
async function pickingFolder(folder) {
  await served.host.close();
  served = await startHttpHost({ configDir, grants: [folder] });
}

const alertText = () => page.locator('lmcr-global-ui .message');
const dismissAlert = () => page.locator('lmcr-global-ui lmcr-button').last().click();
const pathName = () => new URL(page.url()).pathname;

async function createProject(name) {
  await page.getByTestId('create-project').click();
  await page.locator('vlm-project-create-dialog [data-field="name"] input').fill(name);
  await page.getByTestId('browse').click();
  const location = page.locator('vlm-project-create-dialog [data-field="projectPath"] input');
  for (let tries = 0; (await location.inputValue()) === 'No folder selected' && tries < 50; tries += 1) await page.waitForTimeout(50);
  await page.getByTestId('create-submit').click();
}

async function openCard(name) {
  await page.getByTestId('project-card').filter({ hasText: name }).click();
}

describe('projects and the project page', () => {
  test('"/" shows the empty list at /projects', async () => {
    await page.goto(`${served.origin}/`);
    await page.getByText('No local projects yet').waitFor();
    assert.equal(pathName(), '/projects');
    await page.getByText('Create or open a local project to get started').waitFor();
  });

  test('the new-project dialog offers its one resolution chosen and without a way to clear it', async () => {
    await page.getByTestId('create-project').click();
    const resolution = page.locator('vlm-project-create-dialog [data-field="resolution"]');
    await resolution.locator('#trigger').waitFor();
    assert.equal((await resolution.locator('#trigger').textContent()).trim(), '1920x1080');
    assert.equal(await resolution.locator('#clear').count(), 0);
    await page.keyboard.press('Escape');
    await page.getByTestId('create-dialog').waitFor({ state: 'detached' });
  });

  test('a folder with files in it is refused; an empty one becomes the project', async () => {
    fs.writeFileSync(path.join(folders.story, 'notes.txt'), 'keep me');
    await createProject('E2E Story');
    await alertText().filter({ hasText: FOLDER_NOT_EMPTY }).waitFor();
    await dismissAlert();
    assert.deepEqual(fs.readdirSync(folders.story), ['notes.txt']);
    assert.equal(await page.getByTestId('create-dialog').count(), 1, 'the dialog stays open');

    fs.rmSync(path.join(folders.story, 'notes.txt'));
    await page.getByTestId('create-submit').click();
    await page.getByTestId('project-card').filter({ hasText: 'E2E Story' }).waitFor();
    assert.equal(await page.getByTestId('create-dialog').count(), 0);

    assert.ok(fs.existsSync(path.join(folders.story, 'files')));
    const drafts = sql(path.join(folders.story, 'project.db'), 'SELECT type FROM local_drafts ORDER BY rowid').map(([type]) => type);
    assert.equal(drafts[0], 'project.create');
    const [entry] = projectEntries();
    assert.equal(entry.name, 'E2E Story');
    assert.equal(entry.projectPath, folders.story);

    await openCard('E2E Story');
    await page.getByTestId('project-resolution').filter({ hasText: '1920 × 1080' }).waitFor();
    assert.equal(pathName(), '/project');
    assert.equal(new URL(page.url()).searchParams.get('p'), entry.id);
  });

  test('a blank name warns and keeps the edit dialog; a rename survives a reload', async () => {
    await page.getByTestId('project-name').click();
    const name = page.locator('[data-testid=edit-project-dialog] [data-field="name"] input');
    await name.fill('   ');
    await page.getByTestId('save').click();
    await alertText().filter({ hasText: 'Project name is required.' }).waitFor();
    await dismissAlert();
    assert.equal(await page.getByTestId('edit-project-dialog').count(), 1);

    await name.fill('Renamed Story');
    await page.locator('[data-testid=edit-project-dialog] [data-field="description"] textarea').fill('A <b>story</b>');
    await page.getByTestId('save').click();
    await page.getByTestId('edit-project-dialog').waitFor({ state: 'detached' });
    await page.reload();
    await page.getByTestId('project-name').filter({ hasText: 'Renamed Story' }).waitFor();
    assert.equal(await page.getByTestId('project-description').innerText(), 'A <b>story</b>');
    assert.equal(projectEntries()[0].name, 'Renamed Story');

    await page.getByTestId('back-to-projects').click();
    await page.getByTestId('project-card').filter({ hasText: 'Renamed Story' }).waitFor();
    await page.reload();
    await page.getByTestId('project-card').filter({ hasText: 'Renamed Story' }).waitFor();
  });

  test('an icon picked and cropped in the edit dialog becomes the project icon', async () => {
    const iconFile = path.join(root, 'icon.png');
    fs.writeFileSync(iconFile, rawPng(200, 100, (x) => (x < 100 ? [255, 0, 0, 255] : [0, 0, 255, 255])));
    await openCard('Renamed Story');
    await page.getByTestId('project-name').click();
    const chooser = page.waitForEvent('filechooser');
    await page.getByTestId('edit-project-icon').click();
    await (await chooser).setFiles(iconFile);
    await page.waitForFunction(() => {
      const find = (root) => root.querySelector('vlm-square-image-crop-dialog')
        ?? [...root.querySelectorAll('*')].map((node) => node.shadowRoot && find(node.shadowRoot)).find(Boolean);
      const button = find(document)?.shadowRoot?.querySelector('[data-testid=crop-confirm]');
      return button && !button.hasAttribute('disabled');
    });
    await page.getByTestId('crop-confirm').click();
    await page.locator('[data-testid=edit-project-icon] vlm-file-image').waitFor({ state: 'attached' });
    await page.getByTestId('save').click();
    await page.getByTestId('edit-project-dialog').waitFor({ state: 'detached' });
    await page.locator('[data-testid=project-icon] vlm-file-image').waitFor({ state: 'attached' });
    const { iconFileId } = projectEntries()[0];
    const size = await page.evaluate(async (id) => {
      const { url } = await window.__velmora.projectService.getFileContent(id);
      const bitmap = await createImageBitmap(await (await fetch(url)).blob());
      return [bitmap.width, bitmap.height];
    }, iconFileId);
    assert.deepEqual(size, [100, 100]);
    // The sidebar's header takes the new icon in place of the placeholder, without a reload.
    const sidebarIconSize = await page.evaluate(async () => {
      const find = (root, selector) => root.querySelector(selector)
        ?? [...root.querySelectorAll('*')].map((node) => node.shadowRoot && find(node.shadowRoot, selector)).find(Boolean);
      const icon = () => find(find(document, 'vlm-sidebar').shadowRoot, 'lmcr-image');
      const iconSource = () => icon()?.getAttribute('src') ?? '';
      const isPlaceholder = () => iconSource() === '' || iconSource().startsWith('data:image/svg+xml');
      for (let frames = 0; isPlaceholder() && frames < 1000; frames += 1) await new Promise((resolve) => { requestAnimationFrame(resolve); });
      if (isPlaceholder()) return 'still the placeholder';
      const bitmap = await createImageBitmap(await (await fetch(iconSource())).blob());
      const box = icon().getBoundingClientRect();
      return { picture: [bitmap.width, bitmap.height], shown: [box.width, box.height] };
    });
    assert.deepEqual(sidebarIconSize, { picture: [100, 100], shown: [48, 48] });
    await page.getByTestId('back-to-projects').click();
  });

  test('"g" then a page key moves within 1500 ms, not after it', async () => {
    await page.clock.install();
    await page.reload();
    await openCard('Renamed Story');
    await page.getByTestId('project-resolution').waitFor();
    await page.keyboard.press('g');
    await page.keyboard.press('l');
    await page.waitForURL((url) => url.pathname === '/project/layouts');
    assert.ok(new URL(page.url()).searchParams.get('p'), 'the project stays in the address');

    await page.keyboard.press('g');
    await page.clock.runFor(2000);
    await page.keyboard.press('i');
    await page.keyboard.press('g');
    await page.keyboard.press('x');
    await page.evaluate(() => new Promise((resolve) => { requestAnimationFrame(() => resolve()); }));
    assert.equal(pathName(), '/project/layouts');
  });

  test('of two quick opens only the later one is loaded and shown', async () => {
    await pickingFolder(folders.second);
    await page.goto(`${served.origin}/projects`);
    await createProject('Second Story');
    await page.getByTestId('project-card').filter({ hasText: 'Second Story' }).waitFor();
    const [first, second] = projectEntries();
    // The second request comes while the first project is being opened.
    await page.evaluate(async ([a, b]) => {
      window.__velmora.appService.navigate('/project', { p: a });
      await new Promise((resolve) => { requestAnimationFrame(() => resolve()); });
      window.__velmora.appService.navigate('/project', { p: b });
    }, [first.id, second.id]);
    await page.getByTestId('project-name').filter({ hasText: 'Second Story' }).waitFor();
    assert.equal(new URL(page.url()).searchParams.get('p'), second.id);
    assert.equal(await page.getByTestId('project-loading').count(), 0);
    assert.equal(await page.evaluate(() => window.__velmora.projectService.getEnsuredProjectId()), second.id);
  });

  test('a project whose folder is gone is not opened', async () => {
    await pickingFolder(folders.doomed);
    await page.goto(`${served.origin}/projects`);
    await createProject('Doomed Story');
    await page.getByTestId('project-card').filter({ hasText: 'Doomed Story' }).waitFor();
    fs.rmSync(folders.doomed, { recursive: true, force: true });
    await openCard('Doomed Story');
    await alertText().filter({ hasText: DATABASE_TEXT }).waitFor();
    assert.equal(pathName(), '/projects');
    await dismissAlert();
  });
});

describe('leaving a page writes what it holds first', () => {
  // Gives the shown page a flush hook: `outcome` "ok" resolves once released, anything else rejects with it.
  const holdFlush = (selector, outcome) => page.evaluate(([tag, result]) => {
    const find = (root) => root.querySelector(tag) ?? [...root.querySelectorAll('*')].map((node) => node.shadowRoot && find(node.shadowRoot)).find(Boolean);
    const element = find(document);
    window.flushCalls = 0;
    element.flushPending = () => {
      window.flushCalls += 1;
      if (result !== 'ok') return Promise.reject(new Error(result));
      return new Promise((resolve) => { window.releaseFlush = resolve; });
    };
  }, [selector, outcome]);

  test('the sidebar waits for the flush; a failed flush keeps the page, also after going back', async () => {
    await page.goto(`${served.origin}/projects`);
    await openCard('Second Story');
    await page.getByTestId('project-resolution').waitFor();

    await holdFlush('vlm-project', 'ok');
    await page.getByTestId('sidebar-assets').click();
    await page.waitForFunction(() => window.flushCalls === 1);
    assert.equal(pathName(), '/project', 'nothing moves while the page writes');
    assert.equal(await page.getByTestId('project-resolution').count(), 1);
    await page.evaluate(() => window.releaseFlush());
    await page.waitForURL((url) => url.pathname === '/project/images');

    await page.evaluate(() => window.__velmora.appService.navigate('/project/about', window.__velmora.appService.getPayload()));
    await page.getByTestId('app-version').waitFor();
    await holdFlush('vlm-about', 'disk full');
    await page.keyboard.press('g');
    await page.keyboard.press('p');
    await alertText().filter({ hasText: 'disk full' }).waitFor();
    await dismissAlert();
    assert.equal(pathName(), '/project/about');

    await page.goBack();
    await alertText().filter({ hasText: 'disk full' }).waitFor();
    await dismissAlert();
    await page.waitForURL((url) => url.pathname === '/project/about');
    assert.equal(await page.getByTestId('app-version').count(), 1, 'the page stays mounted');

    const closing = await page.evaluate(() => window.__velmora.flushPending().then(() => 'written', (error) => error.message));
    assert.match(closing, /disk full/, 'the close guard waits for the same hook');
  });
});

describe('removing a project from the list', () => {
  test('the entry goes, its folder stays', async () => {
    await page.goto(`${served.origin}/projects`);
    const card = page.getByTestId('project-card').filter({ hasText: 'Renamed Story' });
    await card.click({ button: 'right' });
    await page.locator('lmcr-global-ui lmcr-dropdown-menu').getByText('Remove').click();
    await alertText().filter({ hasText: 'Are you sure you want to remove "Renamed Story" from the list? The project folder will still remain on disk.' }).waitFor();
    await page.getByTestId('confirm').click();
    await card.waitFor({ state: 'detached' });
    assert.deepEqual(projectEntries().map((entry) => entry.name).sort(), ['Doomed Story', 'Second Story']);
    assert.ok(fs.existsSync(path.join(folders.story, 'project.db')));
    await page.reload();
    await page.getByTestId('project-card').filter({ hasText: 'Second Story' }).waitFor();
    assert.equal(await card.count(), 0);
  });
});

describe('addresses a writer types and projects that cannot open', () => {
  test('"/project/system-variables/" shows the controls page under its own address, which replaces the typed one', async () => {
    await page.goto(`${served.origin}/projects`);
    const { id } = projectEntries().find((entry) => entry.name === 'Second Story');
    await page.goto(`${served.origin}/project/system-variables/?p=${id}`);
    await page.locator('vlm-controls#currentPage').waitFor({ state: 'attached' });
    assert.equal(pathName(), '/project/controls');
    assert.equal(new URL(page.url()).searchParams.get('p'), id);
    // Replaced, not pushed: going back leaves the project instead of landing on the typed address again.
    await page.goBack();
    await page.waitForURL((url) => url.pathname === '/projects');
    await page.getByTestId('project-card').filter({ hasText: 'Second Story' }).waitFor();
  });

  test('a project stored by an older version shows "Incompatible Project" and leaves for the projects once it is read', async () => {
    await pickingFolder(folders.old);
    await page.goto(`${served.origin}/projects`);
    await createProject('Old Story');
    await page.getByTestId('project-card').filter({ hasText: 'Old Story' }).waitFor();
    const database = path.join(folders.old, 'project.db');
    sql(database, 'PRAGMA user_version=5');
    await openCard('Old Story');
    await alertText().filter({ hasText: SCHEMA_RESET_TEXT }).waitFor();
    assert.equal(await page.locator('lmcr-global-ui lmcr-text[s="lg"]').filter({ hasText: 'Incompatible Project' }).count(), 1);
    assert.equal(pathName(), '/project', 'the projects page waits until the alert is read');
    await dismissAlert();
    await page.waitForURL((url) => url.pathname === '/projects');
    await page.getByTestId('project-card').filter({ hasText: 'Old Story' }).waitFor();
    assert.deepEqual(sql(database, 'PRAGMA user_version'), [[5]], 'the file is left as it was');
  });
});

describe('side panels', () => {
  test('the About page\'s panel starts 300 wide, follows its handle within 200 to 500 and opens again at its last width', async () => {
    const { id } = projectEntries().find((entry) => entry.name === 'Second Story');
    await pickingFolder(folders.second);
    await page.goto(`${served.origin}/project/about?p=${id}`);
    await page.getByTestId('app-version').waitFor();
    const panel = page.locator('vlm-about').getByTestId('resizable-panel');
    const width = async () => (await panel.boundingBox()).width;
    assert.equal(await width(), 300);
    const drag = async (dx) => {
      const box = await page.locator('vlm-about vlm-resizable-panel .handle').boundingBox();
      const [x, y] = [box.x + box.width / 2, box.y + box.height / 2];
      await page.mouse.move(x, y);
      await page.mouse.down();
      await page.mouse.move(x + dx, y);
      await page.mouse.up();
      return [await width(), await page.evaluate(() => window.__velmora.appService.getUserConfig('resizablePanel.fileExplorerWidth'))];
    };
    const cases = [[60, 360], [400, 500], [-1000, 200], [80, 280]];
    for (const [dx, expected] of cases) assert.deepEqual(await drag(dx), [expected, expected], `moved by ${dx}`);
    await page.evaluate(() => window.__velmora.flushPending());
    await page.reload();
    await page.getByTestId('app-version').waitFor();
    assert.equal(await width(), 280);
  });
});
