// The page loads project media from the media server across origins; the server names the page's origin.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchBrowser, startHttpHost } from './browser.mjs';

let browser;
let served;
let project;
before(async () => {
  project = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-media-'));
  fs.writeFileSync(path.join(project, 'project.db'), '');
  fs.mkdirSync(path.join(project, 'files'));
  fs.writeFileSync(path.join(project, 'files', 'clip'), Buffer.from('0123456789'));
  served = await startHttpHost({ grants: [project] });
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await served?.host.close();
  fs.rmSync(project, { recursive: true, force: true });
});

test('a media URL answers the page across origins, whole and by range', async () => {
  const page = await browser.newPage();
  await page.goto(`${served.origin}/`);
  const file = path.join(project, 'files', 'clip');
  const result = await page.evaluate(async (filePath) => {
    const origin = await window.__velmora.invoke('get_project_media_server_origin', {});
    const url = `${origin}/pixi-asset.mp4?path=${encodeURIComponent(filePath)}`;
    const whole = await fetch(url);
    const part = await fetch(url, { headers: { Range: 'bytes=2-4' } });
    return {
      origin, status: [whole.status, part.status], body: [await whole.text(), await part.text()],
      type: whole.headers.get('content-type'),
    };
  }, file);
  assert.match(result.origin, /^http:\/\/127\.0\.0\.1:\d+$/);
  assert.deepEqual(result.status, [200, 206]);
  assert.deepEqual(result.body, ['0123456789', '234']);
  assert.equal(result.type, 'video/mp4');
});
