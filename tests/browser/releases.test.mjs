// Release versions in headless Chromium at the test host's origin, through the real bridge, SQLite and export
// command; the host answers each save dialog with the proposed name inside its granted folder, and a cancelled
// dialog is answered at the bridge: versions cut at two points of a project's history
// export what each point held, pruned to what the story uses; the archives are read with Python's zipfile;
// one export runs at a time; missing files are named; a cancelled dialog exports nothing; a player script that is
// not JavaScript fails the export; the served build plays; the row menu renames and deletes versions.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchBrowser, startHttpHost } from './browser.mjs';
import { canvasShot, litCount } from './canvasShot.mjs';

const EXPORT_COMMAND = 'create_distribution_zip_streamed';
const NEW_ELEMENT = 'releaseTestNewElement';
const UNUSED_LAYOUT = 'releaseTestUnusedLayout';

let browser;
let served;
let root;
let page;
let project;
let exportCalls = 0;
let playerScript;

// Where the host's save dialog puts an archive: the proposed name in the granted folder.
const saved = (version) => path.join(root, `My Story_ ${version}.zip`);

/** Reads an archive with Python's zipfile: its names, its test result, main.js and package.bin's version and instructions. */
function readArchive(file) {
  const script = `
import json, struct, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    names = z.namelist()
    package = z.read('package.bin')
    size = struct.unpack('>I', package[1:5])[0]
    manifest = json.loads(package[16:16 + size])
    payload = 16 + size
    chunks = {c['id']: c for c in manifest['chunks']} if isinstance(manifest['chunks'], list) else manifest['chunks']
    data = b''.join(package[payload + chunks[i]['start']:payload + chunks[i]['start'] + chunks[i]['length']] for i in manifest['instructions']['chunks'])
    print(json.dumps({'names': sorted(names), 'test': z.testzip(), 'mainJs': z.read('main.js').decode(), 'version': package[0],
                      'assets': sorted(manifest['assets'].keys()) if isinstance(manifest['assets'], dict) else [a['id'] for a in manifest['assets']],
                      'instructions': json.loads(data)}))`;
  return JSON.parse(execFileSync('python3', ['-c', script, file], { encoding: 'utf8', maxBuffer: 64 * 1024 * 1024 }));
}


const versionsPage = () => page.locator('#under-test vlm-versions');
const alertText = () => page.locator('lmcr-global-ui .message').last();

async function openVersionsPage() {
  await page.goto(`${served.origin}/project?p=${project.id}`);
  await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
  await page.evaluate(async () => {
    await window.__velmora.appService.refreshCurrentProjectEntry();
    const holder = document.createElement('div');
    holder.id = 'under-test';
    holder.style.cssText = 'position: fixed; inset: 0; z-index: 1';
    holder.append(document.createElement('vlm-versions'));
    document.body.append(holder);
  });
}

async function cutVersion(name) {
  await versionsPage().locator('#addButton').click();
  await versionsPage().locator('[data-field="name"] input').fill(name);
  await versionsPage().getByText('Create Version', { exact: true }).last().click();
  await versionsPage().locator('.versionName', { hasText: name }).waitFor();
}

async function exportVersion(name, expected = 'ZIP export completed.') {
  await versionsPage().locator('.versionName', { hasText: name }).click();
  await versionsPage().locator('#exportButton').click();
  await page.locator('lmcr-global-ui .message', { hasText: expected }).waitFor();
  return alertText().textContent();
}

async function closeAlerts() {
  await page.evaluate(() => window.__velmora.appService.closeAll());
}

before(async () => {
  root = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-releases-'));
  fs.mkdirSync(path.join(root, 'story'));
  served = await startHttpHost({ grants: [root] });
  browser = await launchBrowser();
  page = await browser.newPage();
  page.on('request', (request) => {
    if (request.url().endsWith(`/ipc/${EXPORT_COMMAND}`)) exportCalls += 1;
  });
  playerScript = await (await fetch(`${served.origin}/bundle/main.js`)).text();
  await page.goto(`${served.origin}/`);
  await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
  project = await page.evaluate((projectPath) => window.__velmora.appService.createNewProject({
    name: '  My Story ', description: '', projectPath, template: 'default',
  }), path.join(root, 'story'));
  await openVersionsPage();
});
after(async () => {
  await browser?.close();
  await served?.host.close();
  fs.rmSync(root, { recursive: true, force: true });
});

describe('versions and their web exports', () => {
  let dialogueLayoutId;
  let namespace;
  const archives = {};

  test('two versions export the project as each version found it, pruned to what the story uses', async () => {
    await cutVersion('v1');
    ({ dialogueLayoutId, namespace } = await page.evaluate(async ({ element, unused }) => {
      const { projectService } = window.__velmora;
      const state = projectService.getRepositoryState();
      const layoutId = Object.values(state.layouts.items).find((item) => item.layoutType === 'dialogue-adv').id;
      await projectService.createLayoutElement({ layoutId, elementId: element, data: { type: 'text', name: 'Release note', text: 'new', x: 10, y: 10 } });
      await projectService.createLayoutItem({ layoutId: unused, name: 'Never shown' });
      return { dialogueLayoutId: layoutId, namespace: (await projectService.getCurrentProjectInfo()).namespace };
    }, { element: NEW_ELEMENT, unused: UNUSED_LAYOUT }));
    await cutVersion('v2');

    for (const name of ['v1', 'v2']) {
      const message = await exportVersion(name);
      const file = saved(name);
      assert.equal(message, `ZIP export completed.\nSaved to: ${file}`);
      await closeAlerts();
      archives[name] = readArchive(file);
      fs.copyFileSync(file, path.join(root, `first-${name}.zip`));
    }
    for (const [name, archive] of Object.entries(archives)) {
      assert.deepEqual(archive.names, ['index.html', 'main.js', 'package.bin'], name);
      assert.equal(archive.test, null, name);
      assert.equal(archive.version, 4, name);
      assert.equal(archive.mainJs, playerScript, name);
      assert.doesNotMatch(archive.mainJs.trimStart(), /^</, name);
      assert.equal(archive.instructions.bundleMetadata.project.namespace, namespace, name);
      const { layouts } = archive.instructions.projectData.resources;
      assert.ok(layouts[dialogueLayoutId], name);
      assert.equal(layouts[UNUSED_LAYOUT], undefined, name);
      assert.equal(JSON.stringify(layouts[dialogueLayoutId]).includes(NEW_ELEMENT), name === 'v2', name);
    }
    assert.ok(namespace);
  });

  test('a double click on "Export Web" makes one export; a missing project file is named when it completes', async () => {
    const before = exportCalls;
    await versionsPage().locator('.versionName', { hasText: 'v2' }).click();
    await versionsPage().locator('#exportButton').dblclick();
    await page.locator('lmcr-global-ui .message', { hasText: 'ZIP export completed.' }).waitFor();
    assert.equal(exportCalls - before, 1);
    assert.equal(readArchive(saved('v2')).test, null);
    await closeAlerts();

    const [fileId] = archives.v2.assets;
    assert.ok(fileId, 'the story uses at least one project file');
    fs.rmSync(path.join(root, 'story', 'files', fileId));
    const message = await exportVersion('v2');
    assert.equal(message, `ZIP export completed.\nSaved to: ${saved('v2')}\nMissing project files left out: ${fileId}`);
    assert.ok(!readArchive(saved('v2')).assets.includes(fileId));
    await closeAlerts();
  });

  test('cancelling the save dialog exports nothing and leaves no alert', async () => {
    const before = exportCalls;
    const files = fs.readdirSync(root).sort();
    await page.route('**/ipc/plugin%3Adialog%7Csave', (route) => route.fulfill({ contentType: 'application/json', body: '{"ok":true,"value":null}' }), { times: 1 });
    await versionsPage().locator('.versionName', { hasText: 'v1' }).click();
    await versionsPage().locator('#exportButton').click();
    await versionsPage().locator('#exportButton:not([disabled])').waitFor();
    assert.equal(exportCalls, before);
    assert.deepEqual(fs.readdirSync(root).sort(), files);
    assert.equal(await page.locator('lmcr-global-ui .message').count(), 0);
  });

  test('a player script that is not JavaScript fails the export with a clear text and writes nothing', async () => {
    const files = fs.readdirSync(root).sort();
    await page.route('**/bundle/main.js', (route) => route.fulfill({ contentType: 'text/html', body: '<!doctype html><title>start</title>' }), { times: 1 });
    const message = await exportVersion('v1', 'Failed to save ZIP file');
    assert.equal(message, 'Failed to save ZIP file: the player script could not be loaded.');
    assert.deepEqual(fs.readdirSync(root).sort(), files);
    await closeAlerts();
  });

  test('the served v2 build starts on a click and draws its canvas without page errors', async () => {
    const folder = path.join(root, 'site');
    fs.mkdirSync(folder);
    execFileSync('python3', ['-c', 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])', path.join(root, 'first-v2.zip'), folder]);
    const server = await page.evaluate((rootPath) => window.__velmora.appService.startStaticWebServer({ rootPath }), folder);
    const player = await browser.newPage();
    const errors = [];
    player.on('pageerror', (error) => errors.push(error.message));
    await player.goto(server.url);
    assert.equal(await player.title(), 'My Story', 'the page is titled with the project\'s name');
    await player.locator('#loading.ready', { hasText: 'Click to start' }).click();
    await player.locator('#loading.hidden').waitFor({ state: 'attached' });
    let lit = 0;
    for (let i = 0; i < 50 && lit === 0; i += 1) {
      if (i > 0) await player.waitForTimeout(100);
      lit = litCount(await canvasShot(player));
    }
    assert.ok(lit > 0, 'the stage shows something');
    assert.deepEqual(errors, []);
    await player.close();
  });
});

describe('editing versions', () => {
  const storedVersions = () => {
    const script = "import json, sqlite3, sys\nrow = sqlite3.connect(sys.argv[1]).execute(\"SELECT value FROM app_state WHERE key = 'versions'\").fetchone()\nprint(row[0] if row else '[]')";
    return JSON.parse(execFileSync('python3', ['-c', script, path.join(root, 'story', 'project.db')], { encoding: 'utf8' }));
  };
  const menuItem = (label) => versionsPage().locator('lmcr-dropdown-menu .menuItem', { hasText: label });

  test('a blank name is refused; the row menu renames and deletes, and the project database follows', async () => {
    await versionsPage().locator('#addButton').click();
    await versionsPage().locator('[data-field="name"] input').fill('   ');
    await versionsPage().getByText('Create Version', { exact: true }).last().click();
    await alertText().filter({ hasText: 'Version name is required.' }).waitFor();
    await closeAlerts();
    await versionsPage().locator('[data-field="name"] input').fill('draft');
    await versionsPage().getByText('Create Version', { exact: true }).last().click();
    await versionsPage().locator('.versionName', { hasText: 'draft' }).waitFor();
    const draft = storedVersions().find((version) => version.name === 'draft');
    assert.equal(draft.actionIndex, await page.evaluate(() => window.__velmora.projectService.getRepositoryRevision()));

    await versionsPage().locator('.versionName', { hasText: 'draft' }).click({ button: 'right' });
    await menuItem('Edit').click();
    assert.equal(await versionsPage().locator('[data-field="name"] input').inputValue(), 'draft');
    await versionsPage().locator('[data-field="name"] input').fill('final');
    await versionsPage().locator('[data-field="description"] textarea').fill('<b>notes</b>');
    await versionsPage().getByText('Update Version', { exact: true }).click();
    await versionsPage().locator('.versionName', { hasText: 'final' }).waitFor();
    assert.deepEqual(storedVersions().filter((version) => version.id === draft.id).map(({ name, notes }) => ({ name, notes })), [{ name: 'final', notes: '<b>notes</b>' }]);
    assert.equal(await versionsPage().getByText('<b>notes</b>').count(), 2);

    await versionsPage().locator('.versionName', { hasText: 'final' }).click({ button: 'right' });
    await menuItem('Delete').click();
    await versionsPage().locator('.versionName', { hasText: 'final' }).waitFor({ state: 'detached' });
    assert.deepEqual(storedVersions().map((version) => version.name), ['v2', 'v1']);
  });

  test('a version stored with the older description field shows the description the writer edits in', async () => {
    await page.evaluate((projectId) => window.__velmora.projectService.addVersionToProject(projectId, {
      id: 'olderRecord', name: 'older', description: 'first words', actionIndex: 1, createdAt: new Date().toISOString(),
    }), project.id);
    await openVersionsPage();
    await versionsPage().locator('.versionName', { hasText: 'older' }).dblclick();
    assert.equal(await versionsPage().locator('[data-field="description"] textarea').inputValue(), 'first words');
    await versionsPage().locator('[data-field="description"] textarea').fill('second words');
    await versionsPage().getByText('Update Version', { exact: true }).click();
    await versionsPage().locator('#versionDialog').waitFor({ state: 'detached' });
    assert.equal(await versionsPage().getByText('second words').count(), 2);
    assert.equal(await versionsPage().getByText('first words').count(), 0);
    assert.deepEqual(storedVersions().find((version) => version.id === 'olderRecord').notes, 'second words');
    await versionsPage().locator('.versionName', { hasText: 'older' }).click({ button: 'right' });
    await menuItem('Delete').click();
    await versionsPage().locator('.versionName', { hasText: 'older' }).waitFor({ state: 'detached' });
  });

  test('a versions list that cannot be read is named in an alert', async () => {
    const unhandled = [];
    const record = (error) => unhandled.push(error.message);
    page.on('pageerror', record);
    try {
      await page.goto(`${served.origin}/project?p=gone1234abcd`);
      await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
      await page.evaluate(() => document.body.append(document.createElement('vlm-versions')));
      await alertText().filter({ hasText: /^Failed to load versions: / }).waitFor();
      assert.deepEqual(unhandled, []);
    } finally {
      page.off('pageerror', record);
      await openVersionsPage();
    }
  });
});
