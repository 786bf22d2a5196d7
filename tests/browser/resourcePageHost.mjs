// A resource page under test in headless Chromium at the test host's origin: a new project from the default
// template in a temporary folder (with the test's own files beside it), its drafts read back from project.db,
// the page mounted alone over the shell, and the global alerts.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { crc32, deflateSync } from 'node:zlib';
import { launchBrowser, startHttpHost } from './browser.mjs';

function chunk(type, body) {
  const head = Buffer.alloc(4);
  head.writeUInt32BE(body.length);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([Buffer.from(type), body])));
  return Buffer.concat([head, Buffer.from(type), body, crc]);
}

/** A one-colour RGB PNG, compressed. */
export function png(width, height, [r, g, b] = [30, 120, 200]) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);
  const row = Buffer.alloc(1 + width * 3);
  for (let x = 0; x < width; x++) row.set([r, g, b], 1 + x * 3);
  const rows = Buffer.concat(Array.from({ length: height }, () => row));
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
    chunk('IDAT', deflateSync(rows)), chunk('IEND', Buffer.alloc(0))]);
}

const DRAFTS_SCRIPT = `
import json, sqlite3, sys, zlib, gzip
con = sqlite3.connect(sys.argv[1])
out = []
for kind, payload, compression in con.execute('SELECT type, payload, payload_compression FROM local_drafts ORDER BY draft_clock'):
    data = bytes(payload) if not isinstance(payload, str) else payload.encode()
    if compression == 'gzip': data = gzip.decompress(data)
    elif compression: data = zlib.decompress(data)
    out.append({'type': kind, 'payload': json.loads(data)})
print(json.dumps(out))`;

/**
 * Opens a new project named `projectName` in a fresh temporary folder holding `files` ({name: bytes or text})
 * (at `projectResolution` when given) and returns the page, the folder (`root`, the project in `storyPath`) and helpers; `close()` removes it all.
 */
export async function openResourcePageHost({ prefix, projectName, files = {}, viewport = { width: 1400, height: 900 }, projectResolution }) {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), `vlm-${prefix}-`));
  const storyPath = path.join(root, 'story');
  fs.mkdirSync(storyPath);
  for (const [name, content] of Object.entries(files)) fs.writeFileSync(path.join(root, name), content);
  const served = await startHttpHost({ grants: [root] });
  const browser = await launchBrowser();
  const page = await browser.newPage({ viewport });
  await page.goto(`${served.origin}/`);
  await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
  const project = await page.evaluate(({ name, projectPath, resolution }) => window.__velmora.appService.createNewProject({
    name, description: '', projectPath, template: 'default', ...(resolution ? { projectResolution: resolution } : {}),
  }), { name: projectName, projectPath: storyPath, resolution: projectResolution });
  await page.goto(`${served.origin}/project?p=${project.id}`);
  await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
  await page.evaluate(() => window.__velmora.projectService.ensureRepository());

  /** Drafts of project.db as {type, payload}, oldest first. */
  const drafts = () => JSON.parse(execFileSync('python3', ['-c', DRAFTS_SCRIPT, path.join(storyPath, 'project.db')], { encoding: 'utf8', maxBuffer: 64 << 20 }));

  return {
    page, root, storyPath, project, origin: served.origin,
    drafts,
    draftsOf: (type) => drafts().filter((draft) => draft.type === type),
    messages: () => page.locator('lmcr-global-ui .message'),
    closeAlerts: () => page.evaluate(() => window.__velmora.appService.closeAll()),
    /**
     * Mounts `tagName` alone over the shell with the element properties `props`, and waits for `readySelector`
     * inside it to show; resolves its locator.
     */
    async mount(tagName, readySelector, props = {}) {
      await page.evaluate(({ name, values }) => {
        document.querySelector('#under-test')?.remove();
        const holder = document.createElement('div');
        holder.id = 'under-test';
        holder.style.setProperty('position', 'fixed');
        holder.style.setProperty('inset', '0');
        holder.style.setProperty('z-index', '1');
        holder.append(Object.assign(document.createElement(name), values));
        document.body.append(holder);
      }, { name: tagName, values: props });
      const locator = page.locator(`#under-test ${tagName}`);
      await locator.locator(readySelector).first().waitFor();
      return locator;
    },
    async close() {
      await browser.close();
      await served.host.close();
      fs.rmSync(root, { recursive: true, force: true });
    },
  };
}
