// The interface kit's test page in the real window: it renders a sidebar, a form, a table, a tag select and a
// waveform, answers clicks, and a screenshot is kept in build/.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startUiServer } from '../browser/uiServer.mjs';
import { runWindow } from './windowDriver.mjs';

let served;
before(async () => {
  served = await startUiServer();
});
after(() => served?.server.close());

test('the kit page renders in the window; its form checks a click on Save, its tag select takes a choice', async () => {
  const shot = 'build/shell-ui-kit.png';
  const [ready, checked, composites, snapshot] = (await runWindow([
    { load: `${served.origin}/tests/pages/ui/index.html` },
    {
      eval: `for (let i = 0; i < 50 && document.body.dataset.ready !== 'true'; i += 1) await new Promise((r) => setTimeout(r, 100));
        await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
        const { form, table, sidebar } = window.kit;
        return {
          ready: document.body.dataset.ready,
          sidebar: [...sidebar.shadowRoot.querySelectorAll('.item lmcr-text')].map((n) => n.textContent),
          cells: [...table.shadowRoot.querySelectorAll('td')].length,
          width: sidebar.shadowRoot.querySelector('#sidebar').getBoundingClientRect().width,
        };`,
    },
    {
      eval: `const save = window.kit.form.shadowRoot.querySelector('lmcr-button[data-testid="save"]').shadowRoot.querySelector('button');
        const seen = new Promise((resolve) => window.kit.form.addEventListener('form-action', (e) => resolve(e.detail), { once: true }));
        save.click();
        const detail = await seen;
        await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
        return { valid: detail.valid, errors: detail.errors, injected: window.injected ?? null };`,
    },
    {
      eval: `const { tags, waveform } = window.kit;
        const frame = () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
        const canvas = waveform.shadowRoot.querySelector('canvas');
        const centre = [...canvas.getContext('2d').getImageData(3, 40, 1, 1).data.slice(0, 3)];
        tags.shadowRoot.querySelector('#trigger').click();
        await frame();
        const popover = tags.shadowRoot.querySelector('lmcr-popover');
        const opened = popover.hasAttribute('open');
        tags.shadowRoot.querySelectorAll('.option')[2].click();
        tags.shadowRoot.querySelector('#apply').shadowRoot.querySelector('button').click();
        await frame();
        return {
          canvas: [canvas.width, canvas.height],
          drawn: centre[0] > 100,
          opened,
          closed: !popover.hasAttribute('open'),
          tags: [...tags.shadowRoot.querySelectorAll('lmcr-tag')].map((tag) => tag.textContent),
        };`,
    },
    { snapshot: shot },
  ])).filter((line) => line.step !== 'load');
  assert.deepEqual(ready.value, {
    ready: 'true',
    sidebar: ['Images', 'Files "quoted" <b>name</b>', 'Settings'],
    cells: 6,
    width: 272,
  });
  assert.deepEqual(checked.value, {
    valid: false,
    errors: { name: 'This field is required', agree: 'This field is required' },
    injected: null,
  });
  assert.deepEqual(composites.value, { canvas: [300, 80], drawn: true, opened: true, closed: true, tags: ['Hero', 'Villain'] });
  assert.ok(snapshot.ok);
});
