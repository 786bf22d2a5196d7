// Serves the repository's web sources, the two libraries the interface kit uses and the kit's test pages
// to headless Chromium on a loopback port, with an import map for the bare module names; opens pages with the kit.
import { readFile } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';

const ROOT = fileURLToPath(new URL('../..', import.meta.url));
const SERVED = ['/web/', '/node_modules/immer/', '/node_modules/snabbdom/', '/tests/pages/ui/'];
const TYPES = { '.js': 'text/javascript', '.mjs': 'text/javascript', '.html': 'text/html', '.css': 'text/css' };
const IMPORT_MAP = JSON.stringify({
  imports: {
    immer: '/node_modules/immer/dist/immer.production.mjs',
    snabbdom: '/node_modules/snabbdom/build/index.js',
  },
});

/** A blank page with the import map; `body` is extra markup for the body. */
export const blankPage = (body = '') => `<!doctype html><meta charset="utf-8">
<script type="importmap">${IMPORT_MAP}</script><title>ui</title><body>${body}</body>`;

export function startUiServer() {
  const server = createServer(async (request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    if (path === '/') {
      response.writeHead(200, { 'content-type': 'text/html' }).end(blankPage());
      return;
    }
    if (!SERVED.some((prefix) => path.startsWith(prefix))) {
      response.writeHead(404).end();
      return;
    }
    try {
      let body = await readFile(join(ROOT, path));
      if (path.endsWith('.html')) body = body.toString().replace('<!-- importmap -->', `<script type="importmap">${IMPORT_MAP}</script>`);
      response.writeHead(200, { 'content-type': TYPES[extname(path)] ?? 'application/octet-stream' }).end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({ server, origin: `http://127.0.0.1:${server.address().port}` }));
  });
}

/** A blank page with the kit defined and `window.put(html-free builder)` helpers. */
export async function openKitPage(browser, origin, { clock = false, viewport = { width: 1000, height: 700 } } = {}) {
  const page = await browser.newPage({ viewport });
  page.setDefaultTimeout(5000);
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  if (clock) await page.clock.install();
  await page.goto(`${origin}/`);
  if (clock) await page.clock.pauseAt(new Date('2030-01-01T00:00:00Z'));
  await page.evaluate(async () => {
    const kit = await import('/web/ui/index.js');
    kit.applyTheme();
    kit.defineComponentLibrary();
    window.kit = kit;
    /** Builds an element from a tag, attributes, properties and children, appended to `parent`. */
    window.put = (parent, tag, attributes = {}, properties = {}, text) => {
      const node = document.createElement(tag);
      Object.entries(attributes).forEach(([name, value]) => node.setAttribute(name, value));
      Object.assign(node, properties);
      if (text !== undefined) node.textContent = text;
      parent.append(node);
      return node;
    };
    window.settle = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  });
  return { page, errors };
}
