// Serves the repository's own files under the given path prefixes to headless Chromium on a loopback port,
// so pages can import the raw web sources; a test's own routes answer first.
import { readFile } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';

export const REPO_ROOT = fileURLToPath(new URL('../..', import.meta.url));
const TYPES = {
  '.js': 'text/javascript', '.mjs': 'text/javascript', '.html': 'text/html', '.css': 'text/css',
  '.json': 'application/json', '.png': 'image/png',
};

const readRepoFile = (path) => readFile(join(REPO_ROOT, path));

/**
 * `served`: path prefixes read from the repository; `route(request, response, path)` answers a request itself
 * and returns true; `read(path)` reads a served file; `fallbackType` for unknown endings.
 */
export function startRepoServer({ served, route = () => false, read = readRepoFile, fallbackType = 'application/octet-stream' }) {
  const server = createServer(async (request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    if (await route(request, response, path)) return;
    if (!served.some((prefix) => path.startsWith(prefix))) {
      response.writeHead(404).end();
      return;
    }
    try {
      const body = await read(path);
      response.writeHead(200, { 'content-type': TYPES[extname(path)] ?? fallbackType }).end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({ server, origin: `http://127.0.0.1:${server.address().port}` }));
  });
}
