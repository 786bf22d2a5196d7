// The embedded web interface in Chromium, calling the real native core through the bridge.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, startHttpHost } from './browser.mjs';

let browser;
let served;
before(async () => {
  served = await startHttpHost();
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await served?.host.close();
});

test('the start page loads under its policy and invoke reaches the native dispatcher', async () => {
  const page = await browser.newPage();
  const response = await page.goto(`${served.origin}/project/images`);
  assert.match(response.headers()['content-security-policy'], /connect-src 'self' ipc:/);
  await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
  const outcome = await page.evaluate(async () => {
    const { invoke } = window.__velmora;
    const results = [];
    for (const [cmd, args] of [['nope', {}], ['stop_static_web_server', {}], ['get_project_media_server_origin', {}]]) {
      try {
        results.push({ value: await invoke(cmd, args) });
      } catch (error) {
        results.push({ error });
      }
    }
    return results;
  });
  assert.deepEqual(outcome.slice(0, 2), [
    { error: 'Command nope not found' },
    { error: 'command stop_static_web_server missing required key serverId' },
  ]);
  assert.ok('value' in outcome[2]);
});
