// Overlays and the richer composites of the interface kit in headless Chromium: Escape and stacked overlays,
// carousel, page outline, tag select, popover input and waveform.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchBrowser } from './browser.mjs';
import { openKitPage, startUiServer } from './uiServer.mjs';

let browser;
let served;
before(async () => {
  served = await startUiServer();
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  served?.server.close();
});

const openKit = (options) => openKitPage(browser, served.origin, options);

test('Escape closes only the topmost overlay: the popover opened from a dialog, then the dialog', async () => {
  const { page, errors } = await openKit();
  await page.evaluate(async () => {
    const dialog = window.put(document.body, 'lmcr-dialog', { open: '' });
    const content = window.put(dialog, 'lmcr-view', { slot: 'content' });
    const opener = window.put(content, 'lmcr-button', { id: 'opener' }, {}, 'Pick');
    const popover = window.put(content, 'lmcr-popover', { x: '100', y: '100' });
    window.put(popover, 'lmcr-text', { slot: 'content' }, {}, 'Choices');
    window.seen = [];
    for (const overlay of [dialog, popover]) {
      overlay.addEventListener('close', (event) => {
        if (event.target !== overlay) return;
        window.seen.push(overlay.localName);
        overlay.removeAttribute('open');
      });
    }
    opener.addEventListener('click', () => popover.setAttribute('open', ''));
    await window.settle();
  });
  await page.locator('#opener button').click();
  const open = () => page.evaluate(() => ['lmcr-dialog', 'lmcr-popover'].filter((tag) => document.querySelector(tag).hasAttribute('open')));
  assert.deepEqual(await open(), ['lmcr-dialog', 'lmcr-popover']);
  await page.keyboard.press('Escape');
  assert.deepEqual(await open(), ['lmcr-dialog']);
  await page.keyboard.press('Escape');
  assert.deepEqual(await open(), []);
  await page.keyboard.press('Escape');
  assert.deepEqual(await page.evaluate(() => window.seen), ['lmcr-popover', 'lmcr-dialog']);
  assert.deepEqual(errors, []);
});
