// The layout editor in headless Chromium through the real bridge and SQLite: quick edits of two elements both
// survive a reload, a nested field is sent as a replace and a position as a patch. Drafts are read from
// project.db with Python's sqlite3.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchBrowser, startHttpHost } from './browser.mjs';

let browser;
let served;
let root;
let page;
let storyPath;
let projectId;
let layoutId;
let textIds;

function draftsOf(type) {
  const script = `
import json, sqlite3, sys, zlib, gzip
con = sqlite3.connect(sys.argv[1])
out = []
for kind, payload, compression in con.execute('SELECT type, payload, payload_compression FROM local_drafts ORDER BY draft_clock'):
    data = bytes(payload) if not isinstance(payload, str) else payload.encode()
    if compression == 'gzip': data = gzip.decompress(data)
    elif compression: data = zlib.decompress(data)
    out.append({'type': kind, 'payload': json.loads(data)})
print(json.dumps(out))`;
  const all = JSON.parse(execFileSync('python3', ['-c', script, path.join(storyPath, 'project.db')], { encoding: 'utf8', maxBuffer: 64 << 20 }));
  return all.filter((draft) => draft.type === type).map((draft) => draft.payload);
}

const editor = () => page.locator('#under-test vlm-layout-editor');
const storedElement = (id) => page.evaluate(({ layout, element }) => window.__velmora.projectService.getRepositoryState().layouts.items[layout].elements.items[element], { layout: layoutId, element: id });

async function openEditor() {
  await page.goto(`${served.origin}/project?p=${projectId}&l=${layoutId}`);
  await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
  await page.evaluate(() => window.__velmora.projectService.ensureRepository());
  await page.evaluate(() => {
    document.querySelector('#under-test')?.remove();
    const holder = document.createElement('div');
    holder.id = 'under-test';
    holder.style.cssText = 'position: fixed; inset: 0; z-index: 1; background: #fff';
    holder.append(document.createElement('vlm-layout-editor'));
    document.body.append(holder);
  });
  await editor().locator('[data-testid=layout-editor-explorer-empty]').waitFor({ state: 'attached' });
}

async function setField(elementId, field, value) {
  await editor().locator(`.elementRow[data-id="${elementId}"]`).click();
  const input = editor().locator(`.field[data-field="${field}"]`);
  if (field === 'textStyle.align') await input.selectOption(value);
  else await input.fill(String(value));
  await input.dispatchEvent('change');
}

before(async () => {
  root = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-layout-editor-'));
  storyPath = path.join(root, 'story');
  fs.mkdirSync(storyPath);
  served = await startHttpHost({ grants: [root] });
  browser = await launchBrowser();
  page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  await page.goto(`${served.origin}/`);
  await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
  projectId = (await page.evaluate((projectPath) => window.__velmora.appService.createNewProject({
    name: 'Boxes', description: '', projectPath, template: 'default',
  }), storyPath)).id;
  await page.goto(`${served.origin}/project?p=${projectId}`);
  await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
  await page.evaluate(() => window.__velmora.projectService.ensureRepository());
  ({ layoutId, textIds } = await page.evaluate(async () => {
    const { projectService } = window.__velmora;
    const id = await projectService.createLayoutItem({ name: 'Two Texts', layoutType: 'general' });
    const ids = [];
    for (const name of ['First', 'Second']) {
      ids.push(await projectService.createLayoutElement({ layoutId: id, data: { type: 'text', name, x: 0, y: 0, text: name, textStyle: { align: 'left' } }, parentId: null, position: 'last' }));
    }
    return { layoutId: id, textIds: ids };
  }));
});
after(async () => {
  await browser?.close();
  await served?.host.close();
  fs.rmSync(root, { recursive: true, force: true });
});

describe('layout editor saves', () => {
  test('x of one element and y of another within 200 ms both survive a reload', async () => {
    await openEditor();
    const [first, second] = textIds;
    await setField(first, 'x', 120);
    await setField(second, 'y', 340);
    await page.waitForTimeout(1500);
    await openEditor();
    assert.equal((await storedElement(first)).x, 120);
    assert.equal((await storedElement(second)).y, 340);
    assert.equal(await editor().locator(`.elementRow[data-id="${second}"]`).count(), 1);
  });

  test('a nested field is sent whole with replace, a position as a patch', async () => {
    const [first] = textIds;
    await openEditor();
    const before = draftsOf('layout.element.update').length;
    await setField(first, 'textStyle.align', 'center');
    await page.waitForTimeout(1500);
    await setField(first, 'x', 64);
    await page.waitForTimeout(1500);
    const sent = draftsOf('layout.element.update').slice(before);
    assert.equal(sent.length, 2);
    assert.equal(sent[0].replace, true);
    assert.deepEqual(sent[0].data.textStyle, { align: 'center' });
    assert.equal(sent[0].data.name, 'First');
    assert.deepEqual([sent[1].replace, sent[1].data], [false, { x: 64 }]);
  });
});
