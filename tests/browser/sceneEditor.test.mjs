// The scene editor page in headless Chromium through the real bridge and SQLite, with a fake clock for the
// save schedule: typing is stored in few batches and no later than 10 s, Enter stores the new line within
// about a second, "dd" on a section's only line does nothing, and leaving the page right after typing
// stores the text. What is stored is read back from project.db with Python's sqlite3.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchBrowser, startHttpHost } from './browser.mjs';

const TITLE = 'iRTgNydNpCf2';
const PROLOGUE = 'TCqgd9g8BGUq';
const PROLOGUE_FIRST_LINE = 'rnrHProq89m9';

let browser;
let served;
let root;
let page;
let project;

/** Local drafts after `sinceClock`: [{clock, type, payload}]. */
function draftsSince(sinceClock) {
  const script = `
import json, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
rows = db.execute('SELECT draft_clock, type, payload FROM local_drafts WHERE draft_clock > ? ORDER BY draft_clock', (int(sys.argv[2]),)).fetchall()
print(json.dumps([{'clock': c, 'type': t, 'payload': json.loads(bytes(p).decode()) if isinstance(p, (bytes, memoryview)) else json.loads(p)} for c, t, p in rows]))`;
  return JSON.parse(execFileSync('python3', ['-c', script, path.join(root, 'story', 'project.db'), String(sinceClock)], { encoding: 'utf8' }));
}

const lastClock = () => draftsSince(0).at(-1)?.clock ?? 0;

async function waitForDrafts(since, check) {
  for (let i = 0; i < 100; i += 1) {
    const rows = draftsSince(since);
    if (check(rows)) return rows;
    await new Promise((resolve) => { setTimeout(resolve, 50); });
  }
  return draftsSince(since);
}

const editorPage = () => page.locator('vlm-scene-editor-lexical');
const documentEditor = () => editorPage().locator('vlm-scene-document-editor-lexical');

async function openScene(sceneId) {
  await page.evaluate((p) => window.__velmora.appService.navigate('/project', { p }), project.id);
  await page.locator('vlm-project').waitFor({ state: 'attached' });
  await page.evaluate(([p, s]) => window.__velmora.appService.navigate('/project/scene-editor', { p, s }), [project.id, sceneId]);
  await editorPage().locator('.sectionTab').first().waitFor();
  await page.waitForFunction(() => document.querySelector('vlm-app')?.shadowRoot?.querySelector('vlm-scene-editor-lexical')?.deps?.store.getState().lines.length > 0);
}

const pageLines = () => editorPage().evaluate((element) => element.deps.store.getState().lines);

/** Records the fake time of every draft save the page starts. */
async function recordSaves() {
  await page.evaluate(() => {
    const service = window.__velmora.projectService;
    window.saveTimes = [];
    if (service.originalSync) return;
    service.originalSync = service.syncSectionLinesSnapshot;
    service.syncSectionLinesSnapshot = (options) => {
      window.saveTimes.push(Date.now());
      return service.originalSync(options);
    };
  });
}

before(async () => {
  root = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-scene-editor-'));
  fs.mkdirSync(path.join(root, 'story'));
  served = await startHttpHost({ grants: [root] });
  browser = await launchBrowser();
  page = await browser.newPage();
  await page.clock.install({ time: new Date('2030-01-01T00:00:00Z') });
  await page.goto(`${served.origin}/`);
  await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
  project = await page.evaluate((projectPath) => window.__velmora.appService.createNewProject({
    name: 'Story', description: '', projectPath, template: 'default',
  }), path.join(root, 'story'));
  await page.goto(`${served.origin}/project?p=${project.id}`);
  await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
  await recordSaves();
});
after(async () => {
  await browser?.close();
  await served?.host.close();
  fs.rmSync(root, { recursive: true, force: true });
});

describe('save schedule', () => {
  test('12 s of typing is stored in at most 3 batches, the first within 10 s', async () => {
    await openScene(PROLOGUE);
    await recordSaves();
    const since = lastClock();
    await documentEditor().evaluate((element, lineId) => element.focusLine({ lineId, cursorPosition: -1 }), PROLOGUE_FIRST_LINE);
    await page.clock.pauseAt(new Date('2030-01-01T01:00:00Z'));
    const start = await page.evaluate(() => Date.now());
    for (let i = 0; i < 120; i += 1) {
      await page.keyboard.type('a');
      await page.clock.runFor(100);
    }
    const times = await page.evaluate(() => window.saveTimes);
    assert.ok(times.length >= 1 && times.length <= 3, `saves at ${times.map((t) => t - start)}`);
    assert.ok(times[0] - start <= 10000, `first save after ${times[0] - start} ms`);
    await page.clock.runFor(10000);
    const rows = await waitForDrafts(since, (list) => JSON.stringify(list).includes('a'.repeat(120)));
    assert.ok(JSON.stringify(rows).includes('a'.repeat(120)));
    await page.clock.resume();
  });

  test('Enter stores the new line within about a second', async () => {
    await openScene(PROLOGUE);
    const since = lastClock();
    await documentEditor().evaluate((element, lineId) => element.focusLine({ lineId, cursorPosition: -1 }), PROLOGUE_FIRST_LINE);
    await page.clock.pauseAt(new Date('2030-01-01T02:00:00Z'));
    await page.keyboard.press('Enter');
    await page.clock.runFor(1100);
    const rows = await waitForDrafts(since, (list) => list.some((row) => row.type === 'line.create'));
    assert.ok(rows.some((row) => row.type === 'line.create'), JSON.stringify(rows.map((row) => row.type)));
    await page.clock.resume();
  });

  test('"dd" on the only line of a section does nothing', async () => {
    await openScene(TITLE);
    const since = lastClock();
    const before = await pageLines();
    assert.equal(before.length, 1);
    await documentEditor().evaluate((element) => element.focusContainer());
    await page.keyboard.press('d');
    await page.keyboard.press('d');
    await page.clock.runFor(4000);
    assert.deepEqual((await pageLines()).map((line) => line.id), before.map((line) => line.id));
    await new Promise((resolve) => { setTimeout(resolve, 300); });
    assert.deepEqual(draftsSince(since).filter((row) => row.type === 'line.delete'), []);
  });

  test('leaving the page right after typing stores the text', async () => {
    await openScene(PROLOGUE);
    const since = lastClock();
    await documentEditor().evaluate((element, lineId) => element.focusLine({ lineId, cursorPosition: -1 }), PROLOGUE_FIRST_LINE);
    await page.keyboard.type('left in a hurry');
    await page.evaluate((p) => window.__velmora.appService.navigate('/project', { p }), project.id);
    await page.locator('vlm-project').waitFor({ state: 'attached' });
    const rows = draftsSince(since);
    assert.ok(JSON.stringify(rows).includes('left in a hurry'), JSON.stringify(rows.map((row) => row.type)));
  });
});
