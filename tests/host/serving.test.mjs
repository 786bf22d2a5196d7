// The serving commands and servers through the real core, as the window's pages reach them.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { startHost } from './hostProcess.mjs';

let host;
let dir;
before(async () => {
  host = await startHost();
  dir = await mkdtemp(path.join(tmpdir(), 'vlm-serving-'));
});
after(async () => {
  await host.close();
  await rm(dir, { recursive: true, force: true });
});

test('a build folder is started, listed, served and stopped', async () => {
  const build = path.join(dir, 'build');
  await mkdir(build);
  await writeFile(path.join(build, 'index.html'), '<p>player</p>');
  const info = await host.invoke('start_static_web_server', { rootPath: build });
  assert.deepEqual(Object.keys(info), ['serverId', 'rootPath', 'url']);
  assert.equal(info.rootPath, build);
  assert.match(info.url, /^http:\/\/127\.0\.0\.1:\d+\/$/);
  assert.deepEqual(await host.invoke('start_static_web_server', { rootPath: `${build}/` }), info);
  assert.deepEqual(await host.invoke('list_static_web_servers'), [info]);

  const page = await fetch(info.url);
  assert.equal(page.status, 200);
  assert.equal(page.headers.get('content-type'), 'text/html; charset=utf-8');
  assert.equal(page.headers.get('access-control-allow-origin'), null);
  assert.equal(await page.text(), '<p>player</p>');

  assert.equal(await host.invoke('stop_static_web_server', { serverId: info.serverId }), true);
  assert.equal(await host.invoke('stop_static_web_server', { serverId: info.serverId }), false);
  assert.deepEqual(await host.invoke('list_static_web_servers'), []);
});

test('folders that cannot be served are refused with the texts the page shows', async () => {
  await mkdir(path.join(dir, 'empty'));
  await assert.rejects(host.invoke('start_static_web_server', { rootPath: '  ' }), { message: 'Please select a valid folder.' });
  await assert.rejects(host.invoke('start_static_web_server', { rootPath: path.join(dir, 'empty') }), {
    message: 'Selected folder must contain an index.html file.',
  });
});

test('project media come from the media origin with ranges, readable by the app origin only', async () => {
  const files = path.join(dir, 'project', 'files');
  await mkdir(files, { recursive: true });
  await writeFile(path.join(dir, 'project', 'project.db'), '');
  await writeFile(path.join(files, 'imageId'), 'PNGDATA');
  const origin = await host.invoke('get_project_media_server_origin');
  assert.match(origin, /^http:\/\/127\.0\.0\.1:\d+$/);

  const url = `${origin}/pixi-asset.png?path=${encodeURIComponent(path.join(files, 'imageId'))}`;
  const ranged = await fetch(url, { headers: { Range: 'bytes=3-' } });
  assert.equal(ranged.status, 206);
  assert.equal(ranged.headers.get('content-range'), 'bytes 3-6/7');
  assert.equal(ranged.headers.get('content-type'), 'image/png');
  assert.equal(ranged.headers.get('access-control-allow-origin'), 'velmora://localhost');
  assert.equal(await ranged.text(), 'DATA');

  const outside = `${origin}/pixi-asset.png?path=${encodeURIComponent(path.join(dir, 'project', 'project.db'))}`;
  const refused = await fetch(outside);
  assert.equal(refused.status, 400);
  assert.equal(await refused.text(), 'Unsupported file path');
});
