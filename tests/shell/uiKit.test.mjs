// The interface kit's test page in the real window: it renders a sidebar, a form and a table, answers a
// click, and a screenshot is kept in build/.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startUiServer } from '../browser/uiServer.mjs';
import { runWindow } from './windowDriver.mjs';

let served;
before(async () => {
  served = await startUiServer();
});
after(() => served?.server.close());

test('the kit page renders in the window and its form checks a click on Save', async () => {
  const shot = 'build/shell-ui-kit.png';
  const [ready, checked, snapshot] = (await runWindow([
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
  assert.ok(snapshot.ok);
});
