// The sprite sheets page in headless Chromium at the test host's origin, through the real bridge and SQLite: an
// atlas without named frames is refused and stores nothing; a frame tag walking pingpong is stored as a looping
// 24 FPS clip, and a clip named "__proto__" stays an ordinary key of the stored item.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { crc32, deflateSync } from 'node:zlib';
import { launchBrowser, startHttpHost } from './browser.mjs';

let browser;
let served;
let root;
let page;
let storyPath;

function chunk(type, body) {
  const head = Buffer.alloc(4);
  head.writeUInt32BE(body.length);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([Buffer.from(type), body])));
  return Buffer.concat([head, Buffer.from(type), body, crc]);
}

function png(width, height) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);
  const row = Buffer.alloc(1 + width * 3);
  for (let x = 0; x < width; x++) row.set([30, 120, 200], 1 + x * 3);
  const rows = Buffer.concat(Array.from({ length: height }, () => row));
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
    chunk('IDAT', deflateSync(rows)), chunk('IEND', Buffer.alloc(0))]);
}

/** Drafts of project.db as {type, payload}, oldest first. */
function drafts() {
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
  return JSON.parse(execFileSync('python3', ['-c', script, path.join(storyPath, 'project.db')], { encoding: 'utf8', maxBuffer: 64 << 20 }));
}
const draftsOf = (type) => drafts().filter((draft) => draft.type === type);

const sheetsPage = () => page.locator('#under-test vlm-spritesheets');
const messages = () => page.locator('lmcr-global-ui .message');
const closeAlerts = () => page.evaluate(() => window.__velmora.appService.closeAll());

async function mountSheetsPage() {
  await page.evaluate(() => {
    document.querySelector('#under-test')?.remove();
    const holder = document.createElement('div');
    holder.id = 'under-test';
    holder.style.cssText = 'position: fixed; inset: 0; z-index: 1';
    holder.append(document.createElement('vlm-spritesheets'));
    document.body.append(holder);
  });
  await sheetsPage().locator('vlm-media-resources-view .uploadButton').first().waitFor();
}

async function choose(testId, file) {
  const chooser = page.waitForEvent('filechooser');
  await sheetsPage().locator(`[data-testid=${testId}]`).click();
  await (await chooser).setFiles(file);
}

const frame = (i) => ({ frame: { x: i * 16, y: 0, w: 16, h: 24 } });

before(async () => {
  root = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-sheets-'));
  storyPath = path.join(root, 'story');
  fs.mkdirSync(storyPath);
  fs.writeFileSync(path.join(root, 'hero.png'), png(64, 24));
  fs.writeFileSync(path.join(root, 'unnamed.json'), JSON.stringify({ frames: Array.from({ length: 8 }, (_, i) => frame(i)) }));
  fs.writeFileSync(path.join(root, 'walk.json'), `{"frames":{"a":${JSON.stringify(frame(0))},"b":${JSON.stringify(frame(1))},"c":${JSON.stringify(frame(2))},"d":${JSON.stringify(frame(3))}},`
    + '"animations":{"__proto__":["d","a"]},"meta":{"frameTags":[{"name":"walk","from":0,"to":3,"direction":"pingpong"}]}}');
  served = await startHttpHost({ grants: [root] });
  browser = await launchBrowser();
  page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  await page.goto(`${served.origin}/`);
  await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
  const project = await page.evaluate((projectPath) => window.__velmora.appService.createNewProject({
    name: 'Sheets', description: '', projectPath, template: 'default',
  }), storyPath);
  await page.goto(`${served.origin}/project?p=${project.id}`);
  await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
  await page.evaluate(() => window.__velmora.projectService.ensureRepository());
});
after(async () => {
  await browser?.close();
  await served?.host.close();
  fs.rmSync(root, { recursive: true, force: true });
});

describe('sprite sheets page', () => {
  test('eight unnamed frames give the alert and store nothing', async () => {
    await mountSheetsPage();
    await sheetsPage().locator('vlm-media-resources-view .uploadButton').first().click();
    await choose('image-source', path.join(root, 'hero.png'));
    await choose('atlas-source', path.join(root, 'unnamed.json'));
    await messages().first().waitFor();
    assert.equal(await messages().first().textContent(), 'Spritesheet JSON does not contain any frames.');
    await closeAlerts();
    assert.equal(draftsOf('spritesheet.create').length + draftsOf('file.create').length, 0);
  });

  test('a pingpong walk is stored as frames 0 1 2 3 2 1 at 24 FPS, looping; "__proto__" stays a clip', async () => {
    await mountSheetsPage();
    await sheetsPage().locator('vlm-media-resources-view .uploadButton').first().click();
    await choose('image-source', path.join(root, 'hero.png'));
    await choose('atlas-source', path.join(root, 'walk.json'));
    await sheetsPage().locator('.clip', { hasText: 'walk' }).waitFor();
    assert.equal(await sheetsPage().locator('.clip', { hasText: 'walk' }).locator('.clipFps').textContent(), 'Clip FPS: 24');
    await sheetsPage().locator('#dialogForm').getByText('Add Spritesheet', { exact: true }).last().click();
    await sheetsPage().locator('.detailName', { hasText: 'hero' }).waitFor();
    const [{ payload }] = draftsOf('spritesheet.create');
    assert.deepEqual(payload.data.animations.walk, { frames: [0, 1, 2, 3, 2, 1], fps: 24, loop: true });
    assert.deepEqual(Object.keys(payload.data.animations), ['walk', '__proto__']);
    assert.deepEqual(payload.data.animations.__proto__, { frames: [3, 0], fps: 24, loop: true });
    assert.deepEqual([payload.data.name, payload.data.width, payload.data.height, payload.data.sheetWidth, payload.data.frameCount], ['hero', 16, 24, 64, 4]);
    const stored = await page.evaluate((id) => {
      const item = window.__velmora.projectService.getRepositoryState().spritesheets.items[id];
      return { own: Object.hasOwn(item.animations, '__proto__'), proto: Object.getPrototypeOf(item.animations) === Object.prototype };
    }, payload.spritesheetId);
    assert.deepEqual(stored, { own: true, proto: true });
  });
});
