// The file-serving scheme in the real window: whole files and byte ranges inside the remembered scope, refusals
// outside it. The window starts with a configuration folder that already remembers one granted folder.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { runWindow } from './windowDriver.mjs';

// The window starts remembering `granted` as a folder picked in an earlier run.
function runWithGrant(granted, steps) {
  return runWindow(steps, {
    prepare: (configDir) => {
      const entries = [{ path: granted, recursive: true }];
      fs.writeFileSync(path.join(configDir, 'persisted-scope.json'), JSON.stringify({ version: 1, entries }));
    },
  });
}

test('files inside the scope are served whole and by range; others are refused', async () => {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-asset-files-'));
  try {
    const project = path.join(root, 'project');
    fs.mkdirSync(path.join(project, 'files'), { recursive: true });
    fs.writeFileSync(path.join(project, 'files', 'a.txt'), '0123456789');
    fs.mkdirSync(path.join(root, 'project-old'));
    fs.writeFileSync(path.join(root, 'project-old', 'b.txt'), 'sibling');
    const url = (file) => `asset://localhost/${encodeURIComponent(file)}`;
    const [result] = await runWithGrant(project, [{
      eval: `const get = async (u, headers = {}) => {
          try { const r = await fetch(u, { headers }); return [r.status, await r.text()]; } catch (e) { return ['failed']; }
        };
        return [
          await get(${JSON.stringify(url(path.join(project, 'files', 'a.txt')))}),
          await get(${JSON.stringify(url(path.join(project, 'files', 'a.txt')))}, { Range: 'bytes=2-5' }),
          await get(${JSON.stringify(url(path.join(project, 'files', 'a.txt')))}, { Range: 'bytes=-3' }),
          (await get(${JSON.stringify(url(path.join(root, 'project-old', 'b.txt')))}))[0],
          (await get(${JSON.stringify(url(`${project}/../project-old/b.txt`))}))[0],
        ];`,
    }]);
    assert.deepEqual(result.value, [[200, '0123456789'], [206, '2345'], [206, '789'], 403, 403]);
  } finally {
    fs.rmSync(root, { recursive: true, force: true });
  }
});
