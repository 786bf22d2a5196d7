// The web-server page in headless Chromium at the test host's origin, over the host's real preview servers;
// the folder picker is answered at the bridge. A served folder answers its index.html at the card's URL,
// the same folder is never served twice, a folder without index.html is refused, and a stopped card restarts
// in place.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchBrowser, startHttpHost } from './browser.mjs';

let browser;
let served;
let root;
let page;
let outside;

const serverPage = () => page.locator('#under-test vlm-web-server');
const cards = () => serverPage().locator('.serverCard');
const toast = (text) => page.locator('lmcr-global-ui .toastMessage', { hasText: text });
const alert = (text) => page.locator('lmcr-global-ui .message', { hasText: text });

/** The next folder picker answers with `folder`. */
const pickNext = (folder) => page.route('**/ipc/plugin%3Adialog%7Copen', (route) => route.fulfill({
  contentType: 'application/json', body: JSON.stringify({ ok: true, value: folder }),
}), { times: 1 });

async function addFolder(folder) {
  await pickNext(folder);
  await serverPage().locator('#addButton').click();
}

const cardUrl = async () => (await cards().first().locator('.serverUrl').textContent()).trim();

before(async () => {
  root = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-web-server-'));
  fs.mkdirSync(path.join(root, 'site'));
  fs.writeFileSync(path.join(root, 'site', 'index.html'), '<!doctype html><title>served build</title>');
  fs.mkdirSync(path.join(root, 'empty'));
  outside = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-web-server-outside-'));
  fs.writeFileSync(path.join(outside, 'index.html'), '<!doctype html><title>not opened</title>');
  served = await startHttpHost({ grants: [root] });
  browser = await launchBrowser();
  page = await browser.newPage();
  await page.goto(`${served.origin}/`);
  await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
  await page.evaluate(() => {
    const holder = document.createElement('div');
    holder.id = 'under-test';
    holder.style.cssText = 'position: fixed; inset: 0; z-index: 1';
    holder.append(document.createElement('vlm-web-server'));
    document.body.append(holder);
  });
});
after(async () => {
  await browser?.close();
  await served?.host.close();
  fs.rmSync(root, { recursive: true, force: true });
  fs.rmSync(outside, { recursive: true, force: true });
});

// The centre column beside the two 300-pixel panels, in the window's first size less the sidebar.
test('with no servers yet, at the narrow first size the title stays in its bar and the hint in the centre column', async () => {
  const narrow = await browser.newPage({ viewport: { width: 736, height: 600 } });
  try {
    await narrow.goto(`${served.origin}/`);
    await narrow.waitForSelector('body[data-ready="true"]', { state: 'attached' });
    await narrow.evaluate(() => document.body.replaceChildren(document.createElement('vlm-web-server')));
    const view = narrow.locator('vlm-web-server');
    const hint = view.locator('lmcr-text', { hasText: 'Add a static site folder' });
    await hint.waitFor();
    const [bar, title, column, text] = await Promise.all([
      view.locator('lmcr-view[h="48"]').first().boundingBox(),
      view.locator('lmcr-text', { hasText: 'Web Server' }).first().boundingBox(),
      view.locator('lmcr-view[w="1fg"]').first().boundingBox(),
      hint.boundingBox(),
    ]);
    const cases = [
      ['the title within its bar', title.y >= bar.y && title.y + title.height <= bar.y + bar.height],
      ['the hint starts inside the column', text.x >= column.x],
      ['the hint ends inside the column', text.x + text.width <= column.x + column.width],
    ];
    for (const [what, holds] of cases) assert.ok(holds, `${what}: ${JSON.stringify({ bar, title, column, text })}`);
  } finally {
    await narrow.close();
  }
});

test('a served folder answers at its URL; the same folder keeps one card; a folder without index.html is refused', async () => {
  await serverPage().getByText('No web servers').waitFor();
  await addFolder(path.join(root, 'site'));
  await toast('Web server started.').waitFor();
  await cards().first().locator('.serverStatus', { hasText: 'Status: Running' }).waitFor();
  const url = await cardUrl();
  assert.match(url, /^http:\/\/127\.0\.0\.1:\d+/);
  assert.equal(await (await fetch(url)).text(), '<!doctype html><title>served build</title>');

  await addFolder(path.join(root, 'site'));
  await toast('That folder is already being served.').waitFor();
  assert.equal(await cards().count(), 1);

  const cases = [
    [path.join(root, 'empty'), 'Selected folder must contain an index.html file.'],
    [outside, 'Selected folder is outside the folders you have opened.'],
  ];
  for (const [folder, message] of cases) {
    await addFolder(folder);
    await alert(message).waitFor();
    assert.equal(await cards().count(), 1);
    await page.evaluate(() => window.__velmora.appService.closeAll());
  }
});

test('"Stop" closes the port and "Start" serves the folder again on the same card', async () => {
  const before = await cardUrl();
  const cardId = await cards().first().getAttribute('data-server-id');
  await cards().first().locator('.stopServer').click();
  await toast('Web server stopped.').waitFor();
  await cards().first().locator('.serverStatus', { hasText: 'Status: Stopped' }).waitFor();
  await assert.rejects(fetch(before));

  await cards().first().locator('.startServer').click();
  await toast('Web server restarted.').waitFor();
  await cards().first().locator('.serverStatus', { hasText: 'Status: Running' }).waitFor();
  assert.equal(await cards().count(), 1);
  const after = await cardUrl();
  assert.equal(await (await fetch(after)).text(), '<!doctype html><title>served build</title>');
  assert.equal(await cards().first().getAttribute('data-server-id'), cardId);
});
