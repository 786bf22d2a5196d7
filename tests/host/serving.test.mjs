// The serving commands and servers through the real core, as the window's pages reach them.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { connect } from 'node:net';
import { startHost } from './hostProcess.mjs';

// fetch sets Host from the URL itself; a page that rebinds a name sends that name instead.
function rawGet(port, hostName) {
  return new Promise((resolve, reject) => {
    const socket = connect(Number(port), '127.0.0.1', () => {
      socket.end(`GET / HTTP/1.1\r\nHost: ${hostName}\r\nConnection: close\r\n\r\n`);
    });
    let answer = '';
    socket.setEncoding('utf8');
    socket.on('data', (text) => { answer += text; });
    socket.on('end', () => resolve(answer));
    socket.on('error', reject);
  });
}

let host;
let dir;
before(async () => {
  dir = await mkdtemp(path.join(tmpdir(), 'vlm-serving-'));
  await mkdir(path.join(dir, 'picked'));
  host = await startHost({ grants: [path.join(dir, 'picked')] });
});
after(async () => {
  await host.close();
  await rm(dir, { recursive: true, force: true });
});

test('a build folder is started, listed, served and stopped', async () => {
  const build = path.join(dir, 'picked', 'build');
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
  await mkdir(path.join(dir, 'picked', 'empty'));
  const unpicked = path.join(dir, 'unpicked');
  await mkdir(unpicked);
  await writeFile(path.join(unpicked, 'index.html'), 'not picked');
  const cases = [
    ['  ', 'Please select a valid folder.'],
    [path.join(dir, 'picked', 'empty'), 'Selected folder must contain an index.html file.'],
    [unpicked, 'Selected folder is outside the folders you have opened.'],
    [path.join(dir, 'picked', '..', 'unpicked'), 'Selected folder is outside the folders you have opened.'],
  ];
  for (const [rootPath, message] of cases) {
    await assert.rejects(host.invoke('start_static_web_server', { rootPath }), { message }, rootPath);
  }
  assert.deepEqual(await host.invoke('list_static_web_servers'), []);
});

test('a preview server answers only requests addressed to its own host name', async () => {
  const build = path.join(dir, 'picked', 'hosts');
  await mkdir(build, { recursive: true });
  await writeFile(path.join(build, 'index.html'), 'build');
  const { url, serverId } = await host.invoke('start_static_web_server', { rootPath: build });
  const { port } = new URL(url);
  try {
    for (const [hostName, status, body] of [
      [`127.0.0.1:${port}`, 200, 'build'],
      [`localhost:${port}`, 200, 'build'],
      [`rebound.example:${port}`, 400, 'Invalid host'],
    ]) {
      const answer = await rawGet(port, hostName);
      assert.match(answer, new RegExp(`^HTTP/1.1 ${status} `), hostName);
      assert.ok(answer.endsWith(`\r\n\r\n${body}`), hostName);
    }
  } finally {
    await host.invoke('stop_static_web_server', { serverId });
  }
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
