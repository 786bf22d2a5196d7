// The catalog, characters and text style grids in the real window: each mounted after start-up draws its cards'
// names as text and answers a card click with "item-click" for that card.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { runWindow } from './windowDriver.mjs';

const GRIDS = ['vlm-catalog-resources-view', 'vlm-characters-resources-view', 'vlm-text-style-resources-view'];
const NAME = '<b>Crimson</b>';

test('each grid in the window draws its cards and answers a click', async () => {
  const [line] = await runWindow([
    { eval: `while (document.body.dataset.ready !== 'true') await new Promise((r) => setTimeout(r, 20));
      const until = async (find) => { for (let i = 0; i < 200; i += 1) { const value = find(); if (value) return value; await new Promise((r) => setTimeout(r, 50)); } throw new Error('not found'); };
      const results = [];
      for (const name of ${JSON.stringify(GRIDS)}) {
        const grid = document.createElement(name);
        grid.style.cssText = 'position: fixed; inset: 0; z-index: 10; background: white';
        grid.groups = [{ id: 'g', fullLabel: 'Reds', children: [{ id: 'c1', name: ${JSON.stringify(NAME)}, cardKind: 'color', hex: '#c02030' }] }];
        const clicked = new Promise((resolve) => grid.addEventListener('item-click', (event) => resolve(event.detail.itemId), { once: true }));
        document.body.append(grid);
        const card = await until(() => grid.shadowRoot?.querySelector('.card[data-id="c1"]'));
        card.click();
        results.push({ name, text: card.querySelector('.cardName').textContent, bold: card.querySelectorAll('b').length, clicked: await clicked });
        grid.remove();
      }
      return results;` },
  ]);
  assert.ok(line.ok, line.error);
  assert.deepEqual(line.value, GRIDS.map((name) => ({ name, text: NAME, bold: 0, clicked: 'c1' })));
});
