// Two exports to one path at once, through the host: each writes its own temporary file and renames it into
// place, so the archive left behind is one whole export (unzip -t passes) and no temporary file stays.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { mkdtemp, readdir, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { startHost } from './hostProcess.mjs';

const COMMAND = 'create_distribution_zip_streamed';

let host;
let dir;

before(async () => {
  dir = await mkdtemp(path.join(tmpdir(), 'vlm-export-concurrent-'));
  host = await startHost({ grants: [dir] });
});
after(async () => {
  await host?.close();
  await rm(dir, { recursive: true, force: true });
});

test('two exports to one path leave one whole archive and no temporary file', async () => {
  // Incompressible assets large enough that the two writes overlap.
  const assets = [];
  for (const id of ['a', 'b', 'c']) {
    const file = path.join(dir, id);
    await writeFile(file, randomBytes(4 * 1024 * 1024));
    assets.push({ id, path: file, mime: 'application/octet-stream' });
  }
  const outputPath = path.join(dir, 'game.zip');
  const exportWith = (mainJs) => host.invoke(COMMAND, { outputPath, assets, instructionsJson: '{}', indexHtml: '<p>', mainJs });
  await Promise.all([exportWith('first();'), exportWith('second();')]);

  execFileSync('unzip', ['-tq', outputPath]);
  const mainJs = execFileSync('unzip', ['-p', outputPath, 'main.js'], { encoding: 'utf8' });
  assert.ok(['first();', 'second();'].includes(mainJs), mainJs);
  assert.deepEqual((await readdir(dir)).filter((name) => name.endsWith('.part')), []);
});
