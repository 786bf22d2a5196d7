// The loopback servers cannot starve the editor of descriptors: with the limit at 1,024 and thousands of idle
// clients on a preview server, database and file commands keep working and a normal request is answered.
// Start-up raises the soft descriptor limit to the hard one.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdir, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { startHost } from './hostProcess.mjs';

let dir;
let picked;
before(async () => {
  dir = await mkdtemp(path.join(tmpdir(), 'vlm-limits-'));
  picked = path.join(dir, 'picked');
  await mkdir(path.join(picked, 'build'), { recursive: true });
  await writeFile(path.join(picked, 'build', 'index.html'), '<p>player</p>');
});
after(() => rm(dir, { recursive: true, force: true }));

const openFilesLimit = async (pid) => {
  const line = (await readFile(`/proc/${pid}/limits`, 'utf8')).split('\n').find((row) => row.startsWith('Max open files'));
  return line.split(/\s{2,}/).slice(1, 3).map(Number);
};

// Clients that connect and then say nothing; resolves once each has connected or been turned away.
function idleClients(port, count) {
  const sockets = [];
  const settled = Array.from({ length: count }, () => new Promise((resolve) => {
    const socket = connect(port, '127.0.0.1', resolve);
    socket.on('error', resolve);
    socket.on('close', resolve);
    sockets.push(socket);
  }));
  return Promise.all(settled).then(() => sockets);
}

test('3,000 idle clients of a preview server leave SQL, file commands and other requests working', async () => {
  const host = await startHost({ grants: [picked] });
  try {
    execFileSync('prlimit', ['--pid', String(host.pid), '--nofile=1024:1024']);
    assert.deepEqual(await openFilesLimit(host.pid), [1024, 1024]);
    const info = await host.invoke('start_static_web_server', { rootPath: path.join(picked, 'build') });
    const sockets = await idleClients(Number(new URL(info.url).port), 3000);
    try {
      const db = `sqlite:${path.join(picked, 'busy.db')}`;
      await host.invoke('plugin:sql|load', { db });
      await host.invoke('plugin:sql|execute', { db, query: 'CREATE TABLE kept (value TEXT)', values: [] });
      await host.invoke('plugin:sql|execute', { db, query: 'INSERT INTO kept VALUES ($1)', values: ['still here'] });
      assert.deepEqual(await host.invoke('plugin:sql|select', { db, query: 'SELECT value FROM kept', values: [] }), [{ value: 'still here' }]);
      const names = (await host.invoke('plugin:fs|read_dir', { path: picked })).map((entry) => entry.name).sort();
      assert.deepEqual(names, ['build', 'busy.db']);
      const page = await fetch(info.url);
      assert.deepEqual([page.status, await page.text()], [200, '<p>player</p>']);
    } finally {
      sockets.forEach((socket) => socket.destroy());
    }
  } finally {
    await host.close();
  }
});

// Server-side connections to `port` still held back by the kernel until their request comes (SYN_RECV).
const heldBackConnections = async (port) => (await readFile('/proc/net/tcp', 'utf8')).split('\n').slice(1)
  .map((row) => row.trim().split(/\s+/))
  .filter(([, local, , state]) => local && parseInt(local.split(':')[1], 16) === port && state === '03').length;

test('3,000 clients idle on the media server, each handed over to it, leave SQL, file commands and media requests working', async () => {
  const host = await startHost({ grants: [picked] });
  const project = path.join(picked, 'project');
  await mkdir(path.join(project, 'files'), { recursive: true });
  await writeFile(path.join(project, 'project.db'), '');
  await writeFile(path.join(project, 'files', 'image'), 'PNGDATA');
  try {
    execFileSync('prlimit', ['--pid', String(host.pid), '--nofile=1024:1024']);
    const origin = await host.invoke('get_project_media_server_origin');
    const port = Number(new URL(origin).port);
    const sockets = await idleClients(port, 3000);
    const closed = () => sockets.filter((socket) => socket.closed || socket.destroyed).length;
    try {
      // The kernel hands an idle connection over only after a few seconds; wait until every one has been, and
      // the server has let go of all it does not keep waiting.
      for (let round = 0; round < 600 && ((await heldBackConnections(port)) > 0 || closed() < 3000 - 128 - 64); round++) {
        await new Promise((resolve) => { setTimeout(resolve, 100); });
      }
      assert.equal(await heldBackConnections(port), 0);
      const db = `sqlite:${path.join(picked, 'media.db')}`;
      await host.invoke('plugin:sql|load', { db });
      await host.invoke('plugin:sql|execute', { db, query: 'CREATE TABLE kept (value TEXT)', values: [] });
      assert.deepEqual(await host.invoke('plugin:sql|select', { db, query: 'SELECT COUNT(*) AS n FROM kept', values: [] }), [{ n: 0 }]);
      assert.ok((await host.invoke('plugin:fs|read_dir', { path: picked })).some((entry) => entry.name === 'media.db'));
      for (let i = 0; i < 3; i++) {
        const media = await fetch(`${origin}/asset.png?path=${encodeURIComponent(path.join(project, 'files', 'image'))}`);
        assert.deepEqual([media.status, await media.text()], [200, 'PNGDATA']);
      }
    } finally {
      sockets.forEach((socket) => socket.destroy());
    }
  } finally {
    await host.close();
    await rm(project, { recursive: true, force: true });
  }
});

test('start-up raises the soft descriptor limit to the hard limit', async () => {
  const host = await startHost({ launcher: ['prlimit', '--nofile=1024:4096', '--'] });
  try {
    await host.invoke('list_static_web_servers');
    assert.deepEqual(await openFilesLimit(host.pid), [4096, 4096]);
  } finally {
    await host.close();
  }
});
