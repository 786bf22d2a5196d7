// The file-serving scheme in the real window: whole files and byte ranges inside the remembered scope, refusals
// outside it. The window starts with a configuration folder that already remembers one granted folder.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const binary = process.env.VLM_SHELL_TEST ?? 'build/velmora-shell-test';

function runWithGrant(granted, steps) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-asset-'));
  try {
    const config = path.join(dir, 'config', 'app.velmora.zirozed');
    fs.mkdirSync(config, { recursive: true });
    const entries = [{ path: granted, recursive: true }];
    fs.writeFileSync(path.join(config, 'persisted-scope.json'), JSON.stringify({ version: 1, entries }));
    fs.writeFileSync(path.join(dir, 'script.json'), JSON.stringify(steps));
    const env = {
      ...process.env,
      XDG_CONFIG_HOME: path.join(dir, 'config'),
      WEBKIT_DISABLE_DMABUF_RENDERER: '1',
      LIBGL_ALWAYS_SOFTWARE: '1',
      NO_AT_BRIDGE: '1',
    };
    const run = spawnSync(binary, ['--script', path.join(dir, 'script.json')], { env, encoding: 'utf8', timeout: 60000 });
    assert.equal(run.status, 0, run.stderr);
    return run.stdout.split('\n').filter((line) => line.startsWith('{')).map((line) => JSON.parse(line));
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

test('files inside the scope are served whole and by range; others are refused', () => {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-asset-files-'));
  try {
    const project = path.join(root, 'project');
    fs.mkdirSync(path.join(project, 'files'), { recursive: true });
    fs.writeFileSync(path.join(project, 'files', 'a.txt'), '0123456789');
    fs.mkdirSync(path.join(root, 'project-old'));
    fs.writeFileSync(path.join(root, 'project-old', 'b.txt'), 'sibling');
    const url = (file) => `asset://localhost/${encodeURIComponent(file)}`;
    const [result] = runWithGrant(project, [{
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
