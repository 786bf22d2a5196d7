// Scene pages benchmark in headless Chromium (WebGL through SwiftShader):
// 1. keystroke to canvas update: a changed line of a 10,000-line section drawn by the scene editor's live
//    canvas (project data rebuilt with the draft, runtime placed at the line, rendered); reference: the
//    graphics service rendering the state it already holds. Goal 50 ms.
// 2. panning the scene map with 500 scenes and 1,000 arrows: frame time while dragging the board; reference:
//    the same 500 boxes as plain divs moved by one transform per frame. Goal 16.7 ms (60 fps).
import { build } from 'esbuild';
import { launchBrowser } from '../../tests/browser/browser.mjs';

const ENTRY = `
import { createGraphicsService } from './web/graphics/service/graphicsService.js';
import { createLiveCanvas } from './web/editor/scenes/editor/liveCanvas.js';
import { createBoardView } from './web/editor/scenes/map/boardView.js';

const collection = (items) => ({ items: Object.fromEntries(items.map((item) => [item.id, item])), tree: items.map(({ id }) => ({ id })) });
const empty = () => collection([]);
function projectState(count) {
  const lines = Array.from({ length: count }, (_, i) => ({ id: 'l' + i, actions: { dialogue: { mode: 'adv', content: [{ text: 'Line ' + i + ' of the story.' }] } } }));
  const state = { project: { resolution: { width: 1280, height: 720 } }, story: { initialSceneId: 's' }, tags: {} };
  for (const name of ['files', 'images', 'spritesheets', 'sounds', 'videos', 'animations', 'particles', 'characters', 'fonts', 'transforms', 'colors', 'textStyles', 'variables', 'layouts', 'controls']) state[name] = empty();
  state.scenes = collection([{ id: 's', type: 'scene', name: 'S', sections: collection([{ id: 'a', name: 'A', lines: collection(lines) }]) }]);
  return { state, lines };
}

window.canvasBench = async (count, rounds) => {
  const holder = document.createElement('div');
  holder.style.cssText = 'width: 640px; height: 360px';
  document.body.replaceChildren(holder);
  const graphicsService = createGraphicsService({});
  const canvas = createLiveCanvas({ graphicsService, warn: () => {} });
  await canvas.init(() => graphicsService.init({ canvas: holder, width: 1280, height: 720 }));
  const { state, lines } = projectState(count);
  const at = Math.floor(count / 2);
  const show = (draft) => canvas.show({ state, sceneId: 's', sectionId: 'a', lineId: 'l' + at, lines: draft });
  await show(lines);
  const edit = [], bare = [];
  for (let i = 0; i < rounds; i += 1) {
    const draft = lines.slice();
    draft[at] = { id: 'l' + at, actions: { dialogue: { mode: 'adv', content: [{ text: 'Typed ' + i }] } } };
    let started = performance.now();
    await show(draft);
    edit.push(performance.now() - started);
    started = performance.now();
    graphicsService.engineRenderCurrentState({ skipAudio: true, skipAnimations: true });
    bare.push(performance.now() - started);
  }
  return { edit, bare };
};

const frames = async (count, move) => {
  const times = [];
  let last = performance.now();
  for (let i = 0; i < count; i += 1) {
    move(i);
    await new Promise((resolve) => requestAnimationFrame(resolve));
    const now = performance.now();
    times.push(now - last);
    last = now;
  }
  return times;
};

window.panBench = async (scenes, arrowsEach, count) => {
  const host = document.createElement('div');
  host.style.cssText = 'position: fixed; inset: 0';
  document.body.replaceChildren(host);
  const board = createBoardView(host, () => {});
  const items = Array.from({ length: scenes }, (_, i) => ({
    id: 's' + i, name: 'Scene ' + i, x: (i % 25) * 220, y: Math.floor(i / 25) * 140,
    transitions: Array.from({ length: arrowsEach }, (_, k) => 's' + ((i + k + 1) % scenes)),
  }));
  board.setItems(items);
  const root = host.querySelector('.board');
  const rect = root.getBoundingClientRect();
  const pointer = (type, x, y) => root.dispatchEvent(new PointerEvent(type, { bubbles: true, clientX: x, clientY: y, button: 0, buttons: 1, pointerId: 1 }));
  host.querySelector('.tool.panPin').click();
  pointer('pointerdown', rect.left + 400, rect.top + 300);
  await frames(10, (i) => pointer('pointermove', rect.left + 400 - i * 4, rect.top + 300));
  const board_ = await frames(count, (i) => pointer('pointermove', rect.left + 360 - i * 4, rect.top + 300 - (i % 50)));
  pointer('pointerup', rect.left, rect.top);
  const plain = document.createElement('div');
  plain.style.cssText = 'position: absolute; left: 0; top: 0; transform-origin: 0 0';
  for (const item of items) {
    const box = document.createElement('div');
    box.style.cssText = 'position: absolute; width: 160px; height: 80px; border: 1px solid #888; left: ' + item.x + 'px; top: ' + item.y + 'px';
    box.textContent = item.name;
    plain.append(box);
  }
  document.body.replaceChildren(plain);
  await frames(10, () => {});
  const reference = await frames(count, (i) => { plain.style.transform = 'translate(' + (-i * 4) + 'px, ' + (-(i % 50)) + 'px)'; });
  return { board: board_, reference };
};
window.ready = true;
`;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const p95 = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length * 0.95)];
const fixed = (value) => value.toFixed(1);

const result = await build({
  stdin: { contents: ENTRY, resolveDir: new URL('../..', import.meta.url).pathname, loader: 'js' },
  bundle: true, format: 'esm', write: false, define: { 'process.env.NODE_ENV': '"production"' }, logLevel: 'error',
});
const browser = await launchBrowser({ args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'] });
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  await page.route('http://vlm.bench/**', (route) => (route.request().url().endsWith('/bundle.js')
    ? route.fulfill({ contentType: 'text/javascript', body: result.outputFiles[0].text })
    : route.fulfill({ contentType: 'text/html', body: '<!doctype html><meta charset="utf-8"><body></body><script type="module" src="/bundle.js"></script>' })));
  await page.goto('http://vlm.bench/');
  await page.waitForFunction(() => window.ready);
  const canvas = await page.evaluate(() => window.canvasBench(10000, 20));
  console.log(`keystroke to canvas, 10,000 lines: median ${fixed(median(canvas.edit))} ms, p95 ${fixed(p95(canvas.edit))} ms (goal 50 ms); `
    + `reference render only ${fixed(median(canvas.bare))} ms; ratio ${fixed(median(canvas.edit) / Math.max(median(canvas.bare), 0.01))}x`);
  const pan = await page.evaluate(() => window.panBench(500, 2, 120));
  console.log(`map pan, 500 scenes + 1,000 arrows: median frame ${fixed(median(pan.board))} ms, p95 ${fixed(p95(pan.board))} ms (goal 16.7 ms); `
    + `reference plain boxes ${fixed(median(pan.reference))} ms; ratio ${fixed(median(pan.board) / median(pan.reference))}x`);
} finally {
  await browser.close();
}
