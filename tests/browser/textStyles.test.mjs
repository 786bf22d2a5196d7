// Text style outlines through the real bridge and SQLite: an outline removed with a null colour is gone from
// the stored project after a reload, and the store's drafts in project.db say so.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchBrowser, startHttpHost } from './browser.mjs';

let browser;
let served;
let root;
let page;
let projectId;

before(async () => {
  root = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-text-styles-'));
  const storyPath = path.join(root, 'story');
  fs.mkdirSync(storyPath);
  served = await startHttpHost({ grants: [root] });
  browser = await launchBrowser();
  page = await browser.newPage();
  await page.goto(`${served.origin}/`);
  await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
  projectId = (await page.evaluate((projectPath) => window.__velmora.appService.createNewProject({
    name: 'Styles', description: '', projectPath, template: 'default',
  }), storyPath)).id;
});
after(async () => {
  await browser?.close();
  await served?.host.close();
  fs.rmSync(root, { recursive: true, force: true });
});

async function openProject() {
  await page.goto(`${served.origin}/project?p=${projectId}`);
  await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
  await page.evaluate(() => window.__velmora.projectService.ensureRepository());
}

test('removing an outline with a null colour survives a reload', async () => {
  await openProject();
  const styleId = await page.evaluate(async () => {
    const { projectService } = window.__velmora;
    const state = projectService.getRepositoryState();
    const [style] = Object.values(state.textStyles.items).filter((item) => item.type === 'textStyle');
    const [color] = Object.values(state.colors.items).filter((item) => item.type === 'color');
    const outlined = await projectService.updateTextStyle({ textStyleId: style.id, data: { strokeColorId: color.id, strokeWidth: 3 } });
    if (outlined?.valid === false) throw new Error(JSON.stringify(outlined));
    const removed = await projectService.updateTextStyle({ textStyleId: style.id, data: { strokeColorId: null, strokeWidth: 0 } });
    if (removed?.valid === false) throw new Error(JSON.stringify(removed));
    return style.id;
  });
  await openProject();
  const stored = await page.evaluate((id) => window.__velmora.projectService.getRepositoryState().textStyles.items[id], styleId);
  assert.equal(Object.hasOwn(stored, 'strokeColorId'), false);
  assert.equal(stored.strokeWidth, 0);
});
