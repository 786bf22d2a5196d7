// The animations page in headless Chromium through the real bridge and SQLite: adding an animation stores its
// empty tween and opens its editor; the detail reads type, properties and duration; a duplicate is a copy.
// Drafts are read from project.db with Python's sqlite3.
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

const animationsPage = () => page.locator('#under-test vlm-animations');

async function mount() {
  await page.evaluate(() => {
    document.querySelector('#under-test')?.remove();
    const holder = document.createElement('div');
    holder.id = 'under-test';
    holder.style.cssText = 'position: fixed; inset: 0; z-index: 1';
    holder.append(document.createElement('vlm-animations'));
    document.body.append(holder);
  });
  await animationsPage().locator('vlm-media-resources-view .uploadButton').first().waitFor();
}

before(async () => {
  root = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-animations-'));
  storyPath = path.join(root, 'story');
  fs.mkdirSync(storyPath);
  served = await startHttpHost({ grants: [root] });
  browser = await launchBrowser();
  page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  await page.goto(`${served.origin}/`);
  await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
  const project = await page.evaluate((projectPath) => window.__velmora.appService.createNewProject({
    name: 'Motion', description: '', projectPath, template: 'default',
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

describe('animations page', () => {
  test('a new animation stores an empty update tween and opens its editor', async () => {
    await mount();
    await animationsPage().locator('vlm-media-resources-view .uploadButton').first().click();
    await animationsPage().locator('#editForm [data-field="name"] input').fill('Fade In');
    await animationsPage().locator('#editForm').getByText('Continue', { exact: true }).last().click();
    await page.waitForFunction(() => window.__velmora.appService.getPath() === '/project/animation-editor');
    const [payload] = draftsOf('animation.create').filter((draft) => draft.data.name === 'Fade In');
    assert.deepEqual(payload.data.animation, { type: 'update', tween: {} });
    assert.equal(payload.data.type, 'animation');
    assert.equal(await page.evaluate(() => window.__velmora.appService.getPayload().an), payload.animationId);
  });

  test('the detail reads type, property count and duration; a duplicate copies the animation', async () => {
    const animationId = await page.evaluate(async () => {
      const { projectService } = window.__velmora;
      const id = projectService.createId();
      const animation = { type: 'transition', prev: { tween: { alpha: { keyframes: [{ duration: 500, value: 0 }] } } }, next: { tween: { alpha: { keyframes: [{ duration: 1500, value: 1 }] } } } };
      await projectService.createAnimation({ animationId: id, data: { type: 'animation', name: 'Cross', animation }, position: 'last' });
      return id;
    });
    await mount();
    await animationsPage().locator('vlm-media-resources-view .card', { hasText: 'Cross' }).click();
    const detail = await animationsPage().locator('vlm-detail-view').evaluate((view) => view.shadowRoot?.textContent ?? view.textContent);
    for (const text of ['Transition', '2', '1.5s']) assert.ok(detail.includes(text), `${text} in ${detail}`);
    await animationsPage().locator('#duplicate').click();
    await page.waitForFunction(() => Object.values(window.__velmora.projectService.getRepositoryState().animations.items).filter((item) => item.name === 'Cross').length === 2);
    const copies = draftsOf('animation.create').filter((draft) => draft.data.name === 'Cross' && draft.animationId !== animationId);
    assert.equal(copies.length, 1);
    assert.deepEqual(copies[0].data.animation, draftsOf('animation.create').find((draft) => draft.animationId === animationId).data.animation);
  });
});
