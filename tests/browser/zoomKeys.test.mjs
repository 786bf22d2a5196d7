// The zoom keys of the resource pages in headless Chromium through the real bridge: with the explorer focused,
// "-" and "+" change the cards per row of a grid that shows zoom controls (kept in the user settings), and pass
// over a grid without them.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { openResourcePageHost } from './resourcePageHost.mjs';

let host;
let page;

before(async () => {
  host = await openResourcePageHost({ prefix: 'zoom-keys', projectName: 'Zoom' });
  ({ page } = host);
});
after(() => host?.close());

const setting = (key) => page.evaluate((path) => window.__velmora.appService.getUserConfig(path) ?? null, key);

async function pressInExplorer(view, key) {
  await view.locator('#keyboardScope').focus();
  await page.keyboard.press(key);
}

const ZOOMING = [
  { element: 'vlm-images', key: 'groupImagesView.itemsPerRow' },
  { element: 'vlm-sounds', key: 'groupSoundsView.itemsPerRow' },
  { element: 'vlm-videos', key: 'groupVideosView.itemsPerRow' },
];

describe('zoom keys', () => {
  for (const { element, key } of ZOOMING) {
    test(`${element}: "-" adds a column and "+" takes one away`, async () => {
      const view = await host.mount(element, '#keyboardScope');
      const start = (await setting(key)) ?? 6;
      await pressInExplorer(view, 'Minus');
      assert.equal(await setting(key), start + 1);
      await pressInExplorer(view, '+');
      await pressInExplorer(view, 'NumpadAdd');
      assert.equal(await setting(key), start - 1);
    });
  }

  test('a grid without zoom controls lets the keys pass', async () => {
    const view = await host.mount('vlm-colors', 'vlm-catalog-resources-view .card');
    const columns = () => view.locator('vlm-catalog-resources-view .cards').first().evaluate((element) => getComputedStyle(element).gridTemplateColumns);
    const before = await columns();
    const passed = await view.locator('#keyboardScope').evaluate((scope) => {
      const event = new KeyboardEvent('keydown', { key: '+', code: 'Equal', shiftKey: true, bubbles: true, composed: true, cancelable: true });
      scope.dispatchEvent(event);
      return !event.defaultPrevented;
    });
    assert.equal(passed, true);
    assert.equal(await columns(), before);
  });
});
