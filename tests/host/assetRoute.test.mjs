// The test host's stand-in for the file-serving scheme: under --http, "/asset/<encoded path>" serves files inside
// the granted folders only, with single byte ranges, as the window's scheme does.
import assert from 'node:assert/strict';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { startHost } from './hostProcess.mjs';

let host;
let origin;
let granted;
let outside;

before(async () => {
  granted = await mkdtemp(path.join(tmpdir(), 'vlm-asset-granted-'));
  outside = await mkdtemp(path.join(tmpdir(), 'vlm-asset-outside-'));
  await writeFile(path.join(granted, 'a b.png'), Buffer.from('0123456789'));
  await writeFile(path.join(outside, 'secret.txt'), 'no');
  host = await startHost({ grants: [granted], args: ['--http'] });
  origin = (await host.url).replace(/\/$/, '');
});
after(async () => {
  await host?.close();
  await rm(granted, { recursive: true, force: true });
  await rm(outside, { recursive: true, force: true });
});

const urlOf = (file) => `${origin}/asset/${encodeURIComponent(file)}`;

test('serves granted files whole and by range, and nothing outside the scope', async () => {
  const cases = [
    [urlOf(path.join(granted, 'a b.png')), {}, 200, '0123456789'],
    [urlOf(path.join(granted, 'a b.png')), { Range: 'bytes=2-4' }, 206, '234'],
    [urlOf(path.join(granted, 'a b.png')), { Range: 'bytes=20-' }, 416, null],
    [urlOf(path.join(granted, 'missing.png')), {}, 404, null],
    [urlOf(path.join(outside, 'secret.txt')), {}, 403, null],
    [urlOf(`${granted}/../${path.basename(outside)}/secret.txt`), {}, [400, 403], null],
  ];
  for (const [url, headers, status, body] of cases) {
    const response = await fetch(url, { headers });
    if (Array.isArray(status)) assert.ok(status.includes(response.status), `${url}: ${response.status}`);
    else assert.equal(response.status, status, url);
    if (body !== null) assert.equal(await response.text(), body);
  }
  const png = await fetch(urlOf(path.join(granted, 'a b.png')));
  assert.equal(png.headers.get('content-type'), 'image/png');
});
