// Images page benchmark: a project of 10,000 images in 100 folders, in headless Chromium against the test host.
// Printed: the store's open time for a new project (the reference, through the real bridge and SQLite), the time
// from mounting "vlm-images" to its first 8 cards, and keystroke-to-render in the search box (goal under 100 ms).
// The 10,000 images are handed to the page's project service as an opened state: filling a real project.db with
// them through the service takes minutes, so the open time is measured on the template project.
// Recorded (this machine, 2026-12-17, other builds running): before keeping the derived tree, store open 281 ms,
// first 8 cards 1,051 ms, keystroke median 339 ms (1.2 x the open time). After (load average ~24): store open
// 679-1,462 ms, first 8 cards 1,928-3,668 ms, keystroke median 215-333 ms, p95 521-561 ms (0.2-0.3 x the open
// time): still over the 100 ms goal while the cards already drawn are drawn again. With the grid's cards taken
// over unchanged (load 19-48): keystroke median 193-352 ms, p95 306-594 ms; the grid's redraw is 1-45 ms a key, the
// page's own render 56-250 ms, and the cards progressive drawing still adds meanwhile cost most (style set-up of
// the component library's elements leads the profile). With style attributes read only for the variants an
// element has, alike elements sharing a sheet, the shown groups kept while their cards are (the framework compares
// a child's properties as JSON) and the grid reading them once per list, paired runs under load 20-47 went from
// a keystroke median of 112-513 ms to 74-150 ms.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchBrowser, startHttpHost } from '../../tests/browser/browser.mjs';

const FOLDERS = 100;
const PER_FOLDER = 100;
const GOAL_MS = 100;
const QUERY = 'image 0042';

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const p95 = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length * 0.95)];

/** Hands the page's project service a state of 10,000 images in 100 folders (as the store would after opening). */
async function installLargeState(page) {
  await page.evaluate(({ folders, perFolder }) => {
    const { projectService } = window.__velmora;
    const state = projectService.getRepositoryState();
    const images = { items: {}, tree: [] };
    for (let f = 0; f < folders; f += 1) {
      const folderId = `folder${f}`;
      images.items[folderId] = { id: folderId, type: 'folder', name: `Folder ${f}` };
      const node = { id: folderId, children: [] };
      for (let i = 0; i < perFolder; i += 1) {
        const n = String(f * perFolder + i).padStart(5, '0');
        const id = `image${n}`;
        images.items[id] = { id, type: 'image', name: `Image ${n}`, width: 64, height: 36 };
        node.children.push({ id });
      }
      images.tree.push(node);
    }
    const large = { ...state, images };
    Object.assign(projectService, {
      ensureRepository: async () => {},
      getRepositoryState: () => large,
      subscribeProjectState: (listener) => {
        listener({ repositoryState: large });
        return () => {};
      },
    });
  }, { folders: FOLDERS, perFolder: PER_FOLDER });
}

async function openTime(page, origin, projectId) {
  await page.goto(`${origin}/project?p=${projectId}`);
  await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
  return page.evaluate(async () => {
    const started = performance.now();
    await window.__velmora.projectService.ensureRepository();
    return performance.now() - started;
  });
}

async function firstCards(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const started = performance.now();
    const holder = document.createElement('div');
    holder.id = 'under-test';
    holder.style.cssText = 'position: fixed; inset: 0; z-index: 1';
    holder.append(document.createElement('vlm-images'));
    document.body.append(holder);
    const tick = () => {
      const view = holder.firstElementChild.shadowRoot?.querySelector('vlm-media-resources-view');
      if ((view?.shadowRoot?.querySelectorAll('.card').length ?? 0) >= 8) resolve(performance.now() - started);
      else requestAnimationFrame(tick);
    };
    tick();
  }));
}

async function keystrokes(page) {
  await page.evaluate(() => {
    const view = document.querySelector('#under-test vlm-images').shadowRoot.querySelector('vlm-media-resources-view');
    window.timings = [];
    new MutationObserver(() => {
      if (window.pressedAt === undefined) return;
      const pressed = window.pressedAt;
      window.pressedAt = undefined;
      requestAnimationFrame(() => window.timings.push(performance.now() - pressed));
    }).observe(view.shadowRoot, { subtree: true, childList: true, characterData: true, attributes: true });
    document.addEventListener('keydown', () => { window.pressedAt = performance.now(); }, true);
  });
  const search = page.locator('#under-test vlm-media-resources-view #search input');
  await search.click();
  for (const key of QUERY) {
    await page.keyboard.press(key === ' ' ? 'Space' : key);
    await page.waitForTimeout(250);
  }
  return page.evaluate(() => window.timings);
}

const root = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-bench-images-'));
const served = await startHttpHost({ grants: [root] });
const browser = await launchBrowser();
try {
  const page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  await page.goto(`${served.origin}/`);
  await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
  fs.mkdirSync(path.join(root, 'story'));
  const project = await page.evaluate((projectPath) => window.__velmora.appService.createNewProject({
    name: 'Bench', description: '', projectPath, template: 'default',
  }), path.join(root, 'story'));
  await page.goto(`${served.origin}/project?p=${project.id}`);
  await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
  const open = await openTime(page, served.origin, project.id);
  await installLargeState(page);
  const first = await firstCards(page);
  await page.waitForTimeout(500);
  const keys = await keystrokes(page);
  console.log(`images page, ${FOLDERS * PER_FOLDER} images in ${FOLDERS} folders (headless Chromium, test host)`);
  console.log(`  store open, template project (reference) ${open.toFixed(1)} ms`);
  console.log(`  mount to first 8 cards      ${first.toFixed(1)} ms   (${(first / open).toFixed(2)} x the open time)`);
  console.log(`  search keystroke to render  median ${median(keys).toFixed(1)} ms, p95 ${p95(keys).toFixed(1)} ms over ${keys.length} keys`
    + `   (${(median(keys) / open).toFixed(2)} x the open time)   goal < ${GOAL_MS} ms: ${p95(keys) < GOAL_MS ? 'met' : 'missed'}`);
} finally {
  await browser.close();
  await served.host.close();
  fs.rmSync(root, { recursive: true, force: true });
}
