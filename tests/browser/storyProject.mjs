// A project made from the default template in headless Chromium through the real host, and its stored
// events read back from project.db with Python's sqlite3.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchBrowser, startHttpHost } from './browser.mjs';

/**
 * Opens the editor on a new "Story" project from the default template; `close` removes everything. With `clock`
 * the page runs on Playwright's clock (flowing until a test pauses it).
 */
export async function openStoryProject({ prefix, viewport, clock = false } = {}) {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), prefix ?? 'vlm-story-'));
  fs.mkdirSync(path.join(root, 'story'));
  const served = await startHttpHost({ grants: [root] });
  const browser = await launchBrowser();
  const page = await browser.newPage(viewport ? { viewport } : {});
  if (clock) await page.clock.install();
  await page.goto(`${served.origin}/`);
  await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
  const project = await page.evaluate((projectPath) => window.__velmora.appService.createNewProject({
    name: 'Story', description: '', projectPath, template: 'default',
  }), path.join(root, 'story'));
  await page.goto(`${served.origin}/project?p=${project.id}`);
  await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
  const close = async () => {
    await browser.close();
    await served.host.close();
    fs.rmSync(root, { recursive: true, force: true });
  };
  return { root, served, browser, page, project, close, ...storedDrafts(path.join(root, 'story', 'project.db')) };
}

/** The local drafts of a project database: `draftsSince(clock)` as [{clock, type, payload, ts}]. */
export function storedDrafts(databasePath) {
  const script = `
import json, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
rows = db.execute('SELECT draft_clock, type, payload, client_ts FROM local_drafts WHERE draft_clock > ? ORDER BY draft_clock', (int(sys.argv[2]),)).fetchall()
print(json.dumps([{'clock': c, 'type': t, 'payload': json.loads(bytes(p).decode()) if isinstance(p, (bytes, memoryview)) else json.loads(p), 'ts': ts} for c, t, p, ts in rows]))`;
  const draftsSince = (sinceClock) => JSON.parse(execFileSync('python3', ['-c', script, databasePath, String(sinceClock)], { encoding: 'utf8' }));
  const lastClock = () => draftsSince(0).at(-1)?.clock ?? 0;
  async function waitForDrafts(since, check) {
    for (let i = 0; i < 100; i += 1) {
      const rows = draftsSince(since);
      if (check(rows)) return rows;
      await new Promise((resolve) => { setTimeout(resolve, 50); });
    }
    return draftsSince(since);
  }
  return { draftsSince, lastClock, waitForDrafts };
}
