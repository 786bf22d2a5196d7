// Remembered folders that cannot be read at start: the file is set aside and the writer sees a warning toast.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { runWindow } from './windowDriver.mjs';

const toastText = `
  while (document.body.dataset.ready !== 'true') await new Promise((r) => setTimeout(r, 20));
  const ui = document.querySelector('lmcr-global-ui').shadowRoot;
  const texts = () => [...ui.querySelectorAll('[id^="toast-"]')].map((toast) => toast.textContent);
  for (let i = 0; i < 100 && texts().length === 0; i += 1) await new Promise((r) => setTimeout(r, 50));
  return texts();`;

test('an unreadable remembered-folders file is set aside and shown as a toast', async () => {
  let asideExists = false;
  const [step] = await runWindow([{ eval: toastText }], {
    prepare: (dir) => fs.writeFileSync(path.join(dir, 'persisted-scope.json'), '{not json'),
    inspect: (dir) => { asideExists = fs.existsSync(path.join(dir, 'persisted-scope.json.unreadable')); },
  });
  assert.ok(step.ok, step.error);
  assert.equal(step.value.length, 1);
  assert.match(step.value[0], /Remembered folders could not be read; pick the project folder again/);
  assert.equal(asideExists, true);
});
