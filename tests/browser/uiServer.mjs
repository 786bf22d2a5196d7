// Serves the repository's web sources, the two libraries the interface kit uses and the kit's test pages
// to headless Chromium on a loopback port, with an import map for the bare module names; opens pages with the kit.
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { REPO_ROOT, startRepoServer } from './repoServer.mjs';

const SERVED = ['/web/', '/node_modules/immer/', '/node_modules/snabbdom/', '/tests/pages/ui/'];
const IMPORT_MAP = JSON.stringify({
  imports: {
    immer: '/node_modules/immer/dist/immer.production.mjs',
    snabbdom: '/node_modules/snabbdom/build/index.js',
  },
});

/** A blank page with the import map; `body` is extra markup for the body. */
export const blankPage = (body = '') => `<!doctype html><meta charset="utf-8">
<script type="importmap">${IMPORT_MAP}</script><title>ui</title><body>${body}</body>`;

// The kit's test pages get the import map where they mark it.
async function readWithImportMap(path) {
  const body = await readFile(join(REPO_ROOT, path));
  return path.endsWith('.html') ? body.toString().replace('<!-- importmap -->', `<script type="importmap">${IMPORT_MAP}</script>`) : body;
}

export function startUiServer() {
  return startRepoServer({
    served: SERVED,
    route: (request, response, path) => path === '/' && Boolean(response.writeHead(200, { 'content-type': 'text/html' }).end(blankPage())),
    read: readWithImportMap,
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
