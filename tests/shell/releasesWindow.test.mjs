// The release pages in the real window: the versions page renders and a version is cut through its dialog by
// clicks; the web-server page lists a running server, a card click shows its details and "Stop" stops it.
// Screenshots are kept in build/.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { grantingFolder, PAGE_HELPERS } from './pageScripts.mjs';
import { runWindow } from './windowDriver.mjs';

const helpers = PAGE_HELPERS;

test('the versions and web-server pages render and answer clicks in the window', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-releases-window-'));
  const projectDir = path.join(dir, 'story');
  const siteDir = path.join(dir, 'site');
  fs.mkdirSync(projectDir);
  fs.mkdirSync(siteDir);
  fs.writeFileSync(path.join(siteDir, 'index.html'), '<!doctype html><title>site</title>');
  const prepare = grantingFolder(dir);
  try {
    const [versions, versionsShot, servers, serversShot] = await runWindow([
      { eval: `while (document.body.dataset.ready !== 'true') await new Promise((r) => setTimeout(r, 20));
        ${helpers}
        const { appService } = window.__velmora;
        const created = await appService.createNewProject({ name: 'Window Story', description: '', projectPath: ${JSON.stringify(projectDir)}, template: 'default' });
        appService.navigate('/project/releases/versions', { p: created.id });
        const page = await until(() => deepFind('vlm-versions'));
        const empty = await until(() => textOf(page).includes('No versions'));
        press(await until(() => page.shadowRoot.querySelector('#addButton')));
        const input = await until(() => deepFind('[data-field="name"]', page.shadowRoot)?.shadowRoot?.querySelector('input'));
        input.value = 'Window cut';
        input.dispatchEvent(new Event('input', { bubbles: true, composed: true }));
        const form = deepFind('lmcr-form', page.shadowRoot);
        press(await until(() => form.shadowRoot.querySelector('.action')));
        const row = await until(() => page.shadowRoot.querySelector('.versionRow'));
        row.click();
        await until(() => page.shadowRoot.querySelector('#exportButton'));
        return { empty, row: row.textContent.includes('Window cut'), detail: textOf(page).includes('Export Web') };` },
      { snapshot: 'build/releases-versions-window.png' },
      { eval: `${helpers}
        const { appService } = window.__velmora;
        await appService.startStaticWebServer({ rootPath: ${JSON.stringify(siteDir)} });
        appService.navigate('/project/releases/web-server', { p: appService.getPayload().p });
        const page = await until(() => deepFind('vlm-web-server'));
        const card = await until(() => page.shadowRoot.querySelector('.serverCard'));
        card.click();
        const detail = await until(() => deepFind('vlm-detail-view', page.shadowRoot)?.shadowRoot?.textContent.includes('Items live only in memory.'));
        press(await until(() => card.querySelector('.stopServer')));
        const stopped = await until(() => textOf(page).includes('Status: Stopped'));
        return { name: card.textContent.includes('site'), detail, stopped };` },
      { snapshot: 'build/releases-web-server-window.png' },
    ], { prepare, timeoutMs: 90000 });
    assert.ok(versions.ok, versions.error);
    assert.deepEqual(versions.value, { empty: true, row: true, detail: true });
    assert.ok(servers.ok, servers.error);
    assert.deepEqual(servers.value, { name: true, detail: true, stopped: true });
    assert.ok(versionsShot.ok && serversShot.ok);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

// At the window's first size the web-server page's centre column is narrow between its two panels.
test('with no servers yet the web-server page keeps its title and hint inside their column at both window sizes', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-releases-sizes-'));
  const projectDir = path.join(dir, 'story');
  fs.mkdirSync(projectDir);
  const measure = `${helpers}
    const page = await until(() => deepFind('vlm-web-server'));
    const hint = await until(() => deepAll('lmcr-text', page.shadowRoot).find((t) => t.textContent.startsWith('Add a static site folder')));
    await settle();
    const box = (element) => element.getBoundingClientRect();
    const column = box(page.shadowRoot.querySelector('lmcr-view[w="1fg"]'));
    const bar = box(page.shadowRoot.querySelector('lmcr-view[h="48"]'));
    const title = box(deepAll('lmcr-text', page.shadowRoot).find((t) => t.textContent === 'Web Server'));
    const text = box(hint);
    return {
      width: innerWidth,
      titleInBar: title.top >= bar.top && title.bottom <= bar.bottom,
      hintInColumn: text.left >= column.left && text.right <= column.right,
    };`;
  try {
    const lines = await runWindow([
      { eval: `while (document.body.dataset.ready !== 'true') await new Promise((r) => setTimeout(r, 20));
        ${helpers}
        const { appService } = window.__velmora;
        const created = await appService.createNewProject({ name: 'Window Story', description: '', projectPath: ${JSON.stringify(projectDir)}, template: 'default' });
        appService.navigate('/project/releases/web-server', { p: created.id });
        ${measure.slice(helpers.length)}` },
      { snapshot: 'build/releases-web-server-800.png' },
      { size: [1400, 900] },
      { eval: measure },
      { snapshot: 'build/releases-web-server-1400.png' },
    ], { prepare: grantingFolder(dir), timeoutMs: 90000 });
    const measured = lines.filter((line) => line.step === 'eval');
    for (const line of measured) assert.ok(line.ok, line.error);
    assert.deepEqual(measured.map((line) => line.value), [800, 1400].map((width) => ({ width, titleInBar: true, hintInColumn: true })));
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
