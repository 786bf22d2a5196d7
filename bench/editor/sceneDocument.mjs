// Scene document benchmark: the time from a key press to the "scene-lines-changed" event that reports it,
// with 1,000 and 5,000 lines in the document, in headless Chromium. The reference on the same machine is
// a bare contenteditable holding the same paragraphs, timed from the key press to its "input" event.
import { build } from 'esbuild';
import { launchBrowser } from '../../tests/browser/browser.mjs';

const SIZES = [1000, 5000];
const KEYS = 60;
const GOAL_MS = 16;
const ENTRY = `
import { defineSceneDocumentEditorElement } from './web/editor/scenes/document/sceneDocumentEditorElement.js';
defineSceneDocumentEditorElement();
const lines = (count) => Array.from({ length: count }, (_, i) => ({
  id: 'line-' + i, sectionId: 's', actions: { dialogue: { content: [{ text: 'Line ' + i + ' of the story, with some words.' }] } },
}));
window.mountEditor = (count) => {
  const editor = document.createElement('vlm-lexical-scene-document-editor');
  editor.lines = lines(count);
  document.body.replaceChildren(editor);
  window.timings = [];
  editor.addEventListener('scene-lines-changed', () => window.timings.push(performance.now() - window.pressedAt));
  editor.focusLine({ lineId: 'line-' + Math.floor(count / 2) });
};
window.mountBare = (count) => {
  const bare = document.createElement('div');
  bare.contentEditable = 'true';
  for (const line of lines(count)) {
    const paragraph = document.createElement('p');
    paragraph.textContent = line.actions.dialogue.content[0].text;
    bare.append(paragraph);
  }
  document.body.replaceChildren(bare);
  window.timings = [];
  bare.addEventListener('input', () => window.timings.push(performance.now() - window.pressedAt));
  bare.focus();
  getSelection().collapse(bare.children[Math.floor(count / 2)].firstChild, 5);
};
document.addEventListener('keydown', () => { window.pressedAt = performance.now(); }, true);
window.ready = true;
`;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const p95 = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length * 0.95)];

async function measure(browser, bundle, mount, count) {
  const page = await browser.newPage();
  await page.route('http://vlm.bench/**', (route) => (route.request().url().endsWith('/bundle.js')
    ? route.fulfill({ contentType: 'text/javascript', body: bundle })
    : route.fulfill({ contentType: 'text/html', body: '<!doctype html><meta charset="utf-8"><body></body><script type="module" src="/bundle.js"></script>' })));
  await page.goto('http://vlm.bench/');
  await page.waitForFunction(() => window.ready);
  await page.evaluate(([name, n]) => window[name](n), [mount, count]);
  await page.waitForTimeout(200);
  for (let i = 0; i < KEYS; i += 1) await page.keyboard.press(i % 2 ? 'a' : 'b');
  const timings = await page.evaluate(() => window.timings);
  await page.close();
  if (timings.length < KEYS) throw new Error(`${mount}: ${timings.length} of ${KEYS} keys were reported`);
  return { median: median(timings), p95: p95(timings) };
}

const result = await build({
  stdin: { contents: ENTRY, resolveDir: new URL('../..', import.meta.url).pathname, loader: 'js' },
  bundle: true, format: 'esm', write: false, define: { 'process.env.NODE_ENV': '"production"' }, logLevel: 'error',
});
const bundle = result.outputFiles[0].text;
const browser = await launchBrowser();
try {
  for (const count of SIZES) {
    const ours = await measure(browser, bundle, 'mountEditor', count);
    const bare = await measure(browser, bundle, 'mountBare', count);
    console.log(`${String(count).padStart(5)} lines   key to change: median ${ours.median.toFixed(2)} ms, p95 ${ours.p95.toFixed(2)} ms`
      + `   bare contenteditable: median ${bare.median.toFixed(2)} ms   ratio ${(ours.median / bare.median).toFixed(1)}`
      + `   goal ${GOAL_MS} ms ${ours.median < GOAL_MS ? 'met' : 'missed'}`);
  }
} finally {
  await browser.close();
}
