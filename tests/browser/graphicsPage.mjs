// Serves the renderer library and its packages to a headless Chromium page, with a page-side helper that
// creates a renderer in debug mode (frames stepped by "snapShotKeyFrame") and reads pixels back. "/never"
// answers with headers and then never sends a byte (a video that does not load).
import { chromium } from 'playwright-core';
import { startRepoServer } from './repoServer.mjs';

const SERVED = ['/web/', '/node_modules/pixi.js/dist/', '/node_modules/hotkeys-js/dist/', '/node_modules/immer/dist/'];
const FLAGS = [
  '--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--autoplay-policy=no-user-gesture-required',
];

const HELPER = `
import * as graphics from '/web/graphics/index.js';
window.graphics = graphics;
window.events = [];
/** A renderer of the given size on a black background, frames stepped by hand. */
window.makeRenderer = async (options = {}) => {
  const instance = graphics.createVelmoraGraphics();
  await instance.init({
    width: 200, height: 120, backgroundColor: 0x000000, debug: true,
    plugins: graphics.applicationPlugins(), eventHandler: (name, payload) => window.events.push([name, payload]),
    ...options,
  });
  document.body.append(instance.canvas);
  window.renderer = instance;
  return instance;
};
/** Steps the frame driver by fixed intervals. */
window.step = (deltaMS, times = 1) => {
  for (let i = 0; i < times; i += 1) window.dispatchEvent(new CustomEvent('snapShotKeyFrame', { detail: { deltaMS } }));
};
/** The colour at a point of the drawing buffer as [r, g, b]. */
window.pixel = (x, y) => {
  const canvas = document.createElement('canvas');
  canvas.width = 1;
  canvas.height = 1;
  const context = canvas.getContext('2d');
  context.drawImage(window.renderer.canvas, x, y, 1, 1, 0, 0, 1, 1);
  return [...context.getImageData(0, 0, 1, 1).data.slice(0, 3)];
};
/** PNG bytes of a solid w x h image of one colour, as an asset. */
window.solidAsset = async (w, h, css) => {
  const canvas = new OffscreenCanvas(w, h);
  const context = canvas.getContext('2d');
  context.fillStyle = css;
  context.fillRect(0, 0, w, h);
  const blob = await canvas.convertToBlob({ type: 'image/png' });
  return { buffer: await blob.arrayBuffer(), type: 'image/png' };
};
/** An image asset drawn by a function of a 2D context. */
window.drawnAsset = async (w, h, draw) => {
  const canvas = new OffscreenCanvas(w, h);
  draw(canvas.getContext('2d'));
  const blob = await canvas.convertToBlob({ type: 'image/png' });
  return { buffer: await blob.arrayBuffer(), type: 'image/png' };
};
/** A short mono WAV of a tone, as an audio asset. */
window.toneAsset = (seconds) => {
  const rate = 8000;
  const samples = Math.round(rate * seconds);
  const view = new DataView(new ArrayBuffer(44 + samples * 2));
  const text = (offset, value) => [...value].forEach((c, i) => view.setUint8(offset + i, c.charCodeAt(0)));
  text(0, 'RIFF');
  view.setUint32(4, 36 + samples * 2, true);
  text(8, 'WAVEfmt ');
  view.setUint32(16, 16, true);
  view.setUint16(20, 1, true);
  view.setUint16(22, 1, true);
  view.setUint32(24, rate, true);
  view.setUint32(28, rate * 2, true);
  view.setUint16(32, 2, true);
  view.setUint16(34, 16, true);
  text(36, 'data');
  view.setUint32(40, samples * 2, true);
  for (let i = 0; i < samples; i += 1) view.setInt16(44 + i * 2, Math.round(Math.sin(i / 4) * 8000), true);
  return { buffer: view.buffer, type: 'audio/wav' };
};
/** The texts an element shows, joined. */
window.shownText = (label) => {
  const texts = [];
  const walk = (display) => {
    if (typeof display.text === 'string') texts.push(display.text);
    display.children.forEach(walk);
  };
  walk(window.renderer.findElementByLabel(label));
  return texts.join('');
};
/** The render completions reported so far, "id" or "id aborted". */
window.completions = () => window.events.filter(([name]) => name === 'renderComplete')
  .map(([, payload]) => payload.id + (payload.aborted ? ' aborted' : ''));
window.ready = true;
`;

const PAGE = `<!doctype html><meta charset="utf-8">
<style>body { margin: 0; }</style>
<script type="importmap">{"imports": {
  "pixi.js": "/node_modules/pixi.js/dist/pixi.mjs",
  "hotkeys-js": "/node_modules/hotkeys-js/dist/hotkeys-js.js",
  "immer": "/node_modules/immer/dist/immer.production.mjs"
}}</script>
<script type="module" src="/helper.js"></script>
<title>graphics</title>`;

function startServer() {
  const answers = { '/': ['text/html', PAGE], '/helper.js': ['text/javascript', HELPER] };
  return startRepoServer({
    served: SERVED,
    route: (request, response, path) => {
      // A video that never arrives: its head is sent and the body never ends.
      if (path === '/never') return Boolean(response.writeHead(200, { 'content-type': 'video/mp4' }));
      const answer = answers[path];
      return Boolean(answer && response.writeHead(200, { 'content-type': answer[0] }).end(answer[1]));
    },
  });
}

/** A browser and the server; `open()` gives a fresh page with the library loaded. */
export async function startGraphicsPages() {
  const served = await startServer();
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: FLAGS });
  return {
    async open() {
      const page = await browser.newPage({ viewport: { width: 400, height: 300 } });
      page.on('pageerror', (error) => console.error('page error:', error.message));
      await page.goto(`${served.origin}/`);
      await page.waitForFunction(() => window.ready === true);
      return page;
    },
    async close() {
      await browser.close();
      served.server.closeAllConnections();
      served.server.close();
    },
  };
}
