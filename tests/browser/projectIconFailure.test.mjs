// Creating a project from the projects page when its icon cannot be stored: the project is made and listed
// without an icon, and an alert says so (the store's failure is forced in the page).
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchBrowser, startHttpHost } from './browser.mjs';
import { rawPng } from './rawPng.mjs';

let root;
let served;
let browser;
let page;

before(async () => {
  root = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-icon-failure-'));
  fs.mkdirSync(path.join(root, 'tale'));
  served = await startHttpHost({ grants: [path.join(root, 'tale')] });
  browser = await launchBrowser();
  page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
});
after(async () => {
  await browser?.close();
  await served?.host.close();
  fs.rmSync(root, { recursive: true, force: true });
});

test('a project whose icon fails to store is listed without it and the alert says what happened', async () => {
  const iconFile = path.join(root, 'icon.png');
  fs.writeFileSync(iconFile, rawPng(100, 100, () => [0, 128, 255, 255]));
  await page.goto(`${served.origin}/projects`);
  await page.getByText('No local projects yet').waitFor();
  await page.evaluate(() => {
    window.__velmora.projectService.storeFileForProject = () => Promise.reject(new Error('The disk is full.'));
  });

  await page.getByTestId('create-project').click();
  await page.locator('vlm-project-create-dialog [data-field="name"] input').fill('Tale');
  const chooser = page.waitForEvent('filechooser');
  await page.getByTestId('project-icon-box').click();
  await (await chooser).setFiles(iconFile);
  await page.getByTestId('crop-confirm').click();
  await page.getByTestId('browse').click();
  const location = page.locator('vlm-project-create-dialog [data-field="projectPath"] input');
  for (let tries = 0; (await location.inputValue()) === 'No folder selected' && tries < 50; tries += 1) await page.waitForTimeout(50);
  await page.getByTestId('create-submit').click();

  await page.locator('lmcr-global-ui .message')
    .filter({ hasText: 'The project "Tale" was created without its icon: The disk is full.' }).waitFor();
  await page.getByTestId('project-card').filter({ hasText: 'Tale' }).waitFor();
  assert.ok(fs.existsSync(path.join(root, 'tale', 'project.db')));
});
