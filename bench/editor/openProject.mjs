// Opening a project of 100,000 events in the editor, from the click on its card to its page drawn, beside a
// cold open of the same project by the store alone, made in the same page through the same bridge (the
// test host's). Both start without the main checkpoint, so each reads and replays the whole history.
// Run: node bench/editor/openProject.mjs   (STORE_BENCH_EVENTS changes the size)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import * as esbuild from 'esbuild';
import { launchBrowser, startHttpHost } from '../../tests/browser/browser.mjs';

const TOTAL = Number(process.env.STORE_BENCH_EVENTS ?? 100_000);
const RUNS = 3;
const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');

const { outputFiles } = await esbuild.build({
  entryPoints: [path.join(root, 'bench/editor/openProjectStore.js')], bundle: true, format: 'esm', write: false, logLevel: 'warning',
});
const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-bench-open-'));
const served = await startHttpHost({ grants: [folder] });
const browser = await launchBrowser();
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  await page.route(`${served.origin}/bench/openProjectStore.js`, (route) => route.fulfill({ contentType: 'text/javascript', body: outputFiles[0].text }));
  await page.goto(`${served.origin}/projects`);
  await page.waitForSelector('body[data-ready]');
  const project = await page.evaluate(async ({ projectPath, total }) => {
    const created = await window.__velmora.appService.createNewProject({ name: 'Bench Story', description: '', projectPath, template: 'default', projectResolution: { width: 1920, height: 1080 } });
    const bench = await import('/bench/openProjectStore.js');
    await bench.fillProject({ projectPath, projectId: created.id, total });
    return { projectPath, projectId: created.id };
  }, { projectPath: folder, total: TOTAL - 1 });

  const rows = [];
  for (let run = 0; run < RUNS; run += 1) {
    await page.goto(`${served.origin}/projects`);
    await page.getByTestId('project-card').first().waitFor();
    const store = await page.evaluate(async (where) => {
      const bench = await import('/bench/openProjectStore.js');
      await bench.dropMainCheckpoint(where);
      const result = await bench.storeColdOpen(where);
      await bench.dropMainCheckpoint(where);
      return result;
    }, project);
    // From the click to the project page's resolution drawn, counting the loading texts shown meanwhile.
    const editor = await page.evaluate(async () => {
      const find = (selector, root = document) => root.querySelector(selector)
        ?? [...root.querySelectorAll('*')].map((node) => node.shadowRoot && find(selector, node.shadowRoot)).find(Boolean) ?? null;
      const card = find('[data-testid="project-card"]');
      const texts = new Set();
      const start = performance.now();
      card.click();
      for (;;) {
        await new Promise((resolve) => { requestAnimationFrame(resolve); });
        const loading = find('[data-testid="project-loading"]');
        if (loading) texts.add(loading.textContent);
        if (find('[data-testid="project-resolution"]')?.textContent) return { ms: performance.now() - start, loadingTexts: texts.size };
      }
    });
    rows.push({ store, editor });
  }
  const median = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];
  const storeMs = median(rows.map((row) => row.store.ms));
  const editorMs = median(rows.map((row) => row.editor.ms));
  console.log(`project of ${rows[0].store.events.toLocaleString('en')} events, median of ${RUNS} cold opens`);
  console.log(`${'store alone (reference)'.padEnd(40)} ${storeMs.toFixed(1).padStart(10)} ms`);
  console.log(`${'editor: click to project page drawn'.padEnd(40)} ${editorMs.toFixed(1).padStart(10)} ms   ratio ${(editorMs / storeMs).toFixed(2)}   over by ${(editorMs - storeMs).toFixed(1)} ms (goal: within 300)`);
  console.log(`${'loading texts drawn per open'.padEnd(40)} ${rows.map((row) => row.editor.loadingTexts).join(', ')}`);
} finally {
  await browser.close();
  await served.host.close();
  fs.rmSync(folder, { recursive: true, force: true });
}
