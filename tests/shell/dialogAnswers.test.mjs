// The window driver answers the native folder dialog and the page's file chooser in the user's place, in the
// order the answers were queued; with none queued a dialog is cancelled.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { runWindow } from './windowDriver.mjs';

test('queued answers reach the folder dialog and the file chooser; none left cancels', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-dialog-answers-'));
  const file = path.join(dir, 'a.txt');
  fs.writeFileSync(file, 'four');
  try {
    const lines = await runWindow([
      { answer: dir },
      { answer: [file] },
      { eval: `while (document.body.dataset.ready !== 'true') await new Promise((r) => setTimeout(r, 20));
        window.__folder = await window.__velmora.appService.openFolderPicker();
        return 'picked';` },
      // A file input opens its chooser only on a fresh user action; each eval step counts as one.
      { eval: `const input = document.createElement('input');
        input.type = 'file';
        input.hidden = true;
        document.body.append(input);
        const chosen = new Promise((r) => input.addEventListener('change', () => r([...input.files].map((f) => f.name + ':' + f.size))));
        input.click();
        const files = await chosen;
        const cancelled = await window.__velmora.appService.openFolderPicker();
        return { folder: window.__folder, files, cancelled };` },
    ]);
    assert.deepEqual(lines.filter((line) => line.step === 'eval').at(-1).value, { folder: dir, files: ['a.txt:4'], cancelled: null });
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
