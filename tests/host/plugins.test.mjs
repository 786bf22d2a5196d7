// The platform plugins through the test host, as the window "main" calls them: file access before and after a
// folder is granted, grants remembered across runs, the opener, events and the window's close request, restart.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { chmod, copyFile, mkdir, mkdtemp, readFile, readdir, rename, rm, symlink, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { hostPath } from './hostProcess.mjs';
import { COMMUNITY_ADDRESSES, DOCS_BASE_URL } from '../../web/editor/shell/addresses.js';
import { helpAddress } from '../../web/editor/shell/routes.js';

// A host whose requests may carry a raw body with headers (the form `write_file` takes). `byteGrants` are
// granted first and may hold bytes that are not UTF-8: they are given as octal escapes ("\\0377") that the
// shell turns into bytes. `program` is the host's program file, `env` more environment.
async function startPluginHost(configDir, { grants = [], byteGrants = [], program = hostPath, env = {} } = {}) {
  const byteArgs = byteGrants.map((_, i) => `--grant "$(printf '%b' "$BYTE_GRANT_${i}")"`).join(' ');
  const byteEnv = Object.fromEntries(byteGrants.map((g, i) => [`BYTE_GRANT_${i}`, g]));
  const args = ['--config-dir', configDir, ...grants.flatMap((g) => ['--grant', g])];
  const child = spawn('sh', ['-c', `exec "$0" ${byteArgs} "$@"`, program, ...args], {
    stdio: ['pipe', 'pipe', 'inherit'],
    env: { ...process.env, ...byteEnv, ...env },
  });
  child.stdin.on('error', () => {});  // a program that ended by itself
  const pending = new Map();
  const events = [];
  const exited = new Promise((resolve) => child.once('exit', resolve));
  let nextId = 1;
  createInterface({ input: child.stdout }).on('line', (line) => {
    const message = JSON.parse(line);
    if ('event' in message) return events.push(message);
    pending.get(message.id)?.(message);
    pending.delete(message.id);
  });
  const send = (request) => new Promise((resolve) => {
    const id = nextId++;
    pending.set(id, resolve);
    child.stdin.write(`${JSON.stringify({ id, ...request })}\n`);
  });
  return {
    events,
    async invoke(cmd, args = {}, extra = {}) {
      const reply = await send({ cmd, args, ...extra });
      if (!reply.ok) throw new Error(reply.error);
      return reply.value;
    },
    writeFile(file, bytes, options) {
      const headers = { path: encodeURIComponent(file), ...(options ? { options: JSON.stringify(options) } : {}) };
      return this.invoke('plugin:fs|write_file', {}, { body: Buffer.from(bytes).toString('base64'), headers });
    },
    send,
    exited,
    async close() {
      child.stdin.end();
      return exited;
    },
  };
}

let root;
before(async () => {
  root = await mkdtemp(path.join(tmpdir(), 'vlm-plugins-'));
});
after(() => rm(root, { recursive: true, force: true }));

async function layout(name) {
  const base = path.join(root, name);
  const project = path.join(base, 'project');
  const sibling = path.join(base, 'project-old');
  await mkdir(path.join(project, 'files'), { recursive: true });
  await mkdir(sibling, { recursive: true });
  await writeFile(path.join(sibling, 'kept.txt'), 'untouched');
  await symlink(sibling, path.join(project, 'link-out'));
  return { base, project, sibling, config: path.join(base, 'config') };
}

describe('fs', () => {
  test('every path is refused until its folder is granted', async () => {
    const { project, config } = await layout('before');
    const host = await startPluginHost(config);
    try {
      const file = path.join(project, 'files', 'a.bin');
      const refused = [
        () => host.invoke('plugin:fs|exists', { path: project }),
        () => host.invoke('plugin:fs|read_dir', { path: project }),
        () => host.invoke('plugin:fs|mkdir', { path: path.join(project, 'x'), options: { recursive: true } }),
        () => host.writeFile(file, [1, 2, 3]),
      ];
      for (const call of refused) await assert.rejects(call(), { message: /^forbidden path: / });
      assert.equal(existsSync(file), false);
      assert.equal(existsSync(path.join(project, 'x')), false);
    } finally {
      await host.close();
    }
  });

  test('inside a granted folder files are written, listed and found; nothing leaves it', async () => {
    const { project, sibling, config } = await layout('after');
    const host = await startPluginHost(config, { grants: [project] });
    try {
      const deep = path.join(project, 'files', 'a', 'b');
      assert.equal(await host.invoke('plugin:fs|mkdir', { path: deep, options: { recursive: true } }), null);
      await assert.rejects(host.invoke('plugin:fs|mkdir', { path: deep }), /failed to create directory/);
      const bytes = Uint8Array.from({ length: 70000 }, (_, i) => i % 256);
      await host.writeFile(path.join(deep, 'data.bin'), bytes);
      assert.deepEqual(new Uint8Array(await readFile(path.join(deep, 'data.bin'))), bytes);
      await host.writeFile(path.join(deep, 'data.bin'), [9]);
      await host.writeFile(path.join(deep, 'data.bin'), [8], { append: true });
      assert.deepEqual([...(await readFile(path.join(deep, 'data.bin')))], [9, 8]);
      assert.deepEqual(await readdir(deep), ['data.bin']);

      assert.equal(await host.invoke('plugin:fs|exists', { path: path.join(deep, 'data.bin') }), true);
      assert.equal(await host.invoke('plugin:fs|exists', { path: path.join(deep, 'nope') }), false);
      const listed = await host.invoke('plugin:fs|read_dir', { path: project });
      assert.deepEqual(listed.sort((a, b) => a.name.localeCompare(b.name)), [
        { name: 'files', isDirectory: true, isFile: false, isSymlink: false },
        { name: 'link-out', isDirectory: true, isFile: false, isSymlink: true },
      ]);

      const outside = [
        sibling,
        path.join(sibling, 'kept.txt'),
        path.join(project, '..', 'project-old', 'kept.txt'),
        path.join(project, 'link-out', 'kept.txt'),
        'files/relative.txt',
      ];
      for (const p of outside) {
        await assert.rejects(host.invoke('plugin:fs|exists', { path: p }), { message: `forbidden path: ${p}` });
        await assert.rejects(host.writeFile(p, [1]), { message: `forbidden path: ${p}` });
      }
      assert.equal(await readFile(path.join(sibling, 'kept.txt'), 'utf8'), 'untouched');
      await assert.rejects(host.invoke('plugin:fs|write_file', {}, { body: '', headers: {} }), /missing file path/);
    } finally {
      await host.close();
    }
  });
});

test('a folder picked in a dialog stays granted in the next run, and only that folder', async () => {
  const { project, sibling, config } = await layout('persist');
  const first = await startPluginHost(config, { grants: [project] });
  assert.equal(await first.invoke('plugin:dialog|open', { options: { directory: true } }), project);
  await first.close();

  const second = await startPluginHost(config);
  try {
    assert.equal(await second.invoke('plugin:fs|exists', { path: path.join(project, 'files') }), true);
    await assert.rejects(second.invoke('plugin:fs|exists', { path: sibling }), /forbidden path/);
    assert.equal(await second.invoke('plugin:dialog|open', { options: { directory: true } }), null);
  } finally {
    await second.close();
  }
});

// Before, such replies were never sent: the guard turns a hang into a failure.
test('names that are not UTF-8 are refused with a clear error and every other grant is still remembered', { timeout: 30000 }, async () => {
  const { project, config } = await layout('bytes');
  const odd = path.join(project, 'files', 'odd');
  await mkdir(Buffer.concat([Buffer.from(odd), Buffer.from([0xff])]));
  const first = await startPluginHost(config, { grants: [project], byteGrants: [`${odd}\\0377`] });
  try {
    await assert.rejects(first.invoke('plugin:fs|read_dir', { path: path.join(project, 'files') }), {
      message: `failed to read directory at path: ${path.join(project, 'files')} with error: the name "odd\\xFF" is not valid UTF-8`,
    });
    // The host answers a dialog with its first grant: here the folder whose name is not UTF-8.
    await assert.rejects(first.invoke('plugin:dialog|open', { options: { directory: true } }), {
      message: `the picked path "${odd}\\xFF" is not valid UTF-8; rename it or pick another`,
    });
  } finally {
    await first.close();
  }
  const stored = JSON.parse(await readFile(path.join(config, 'persisted-scope.json'), 'utf8'));
  assert.deepEqual(stored.entries, [
    { pathBytes: [...Buffer.from(odd), 0xff], recursive: true },
    { path: project, recursive: true },
  ]);
  const second = await startPluginHost(config);
  try {
    assert.equal(await second.invoke('plugin:fs|exists', { path: path.join(project, 'files') }), true);
  } finally {
    await second.close();
  }
});

test('remembered grants that cannot be read are set aside and reported to the first page that listens', async () => {
  const { config } = await layout('unreadable');
  await mkdir(config, { recursive: true });
  await writeFile(path.join(config, 'persisted-scope.json'), '{ not json');
  const host = await startPluginHost(config);
  try {
    const event = 'velmora://persisted-scope-unreadable';
    await host.invoke('plugin:app|version');
    assert.deepEqual(host.events, []);
    await host.invoke('plugin:event|listen', { event, handler: 1 });
    await host.invoke('plugin:app|version');
    const file = path.join(config, 'persisted-scope.json.unreadable');
    const payload = { message: 'Remembered folders could not be read; pick the project folder again', file };
    assert.deepEqual(host.events, [{ event, payload }]);
    await host.invoke('plugin:event|listen', { event, handler: 2 });
    await host.invoke('plugin:app|version');
    assert.deepEqual(host.events, [{ event, payload }]);
    assert.equal(await readFile(file, 'utf8'), '{ not json');
  } finally {
    await host.close();
  }
});

test('the opener hands the system every address the editor opens, and nothing outside its URL scope', async () => {
  const { config } = await layout('opener');
  const host = await startPluginHost(config);
  const editorAddresses = [
    ...['/project', '/project/images', '/project/releases/web-server', '/nowhere'].map((route) => helpAddress(DOCS_BASE_URL, route)),
    ...Object.values(COMMUNITY_ADDRESSES),
  ];
  try {
    for (const url of editorAddresses) await host.invoke('plugin:opener|open_url', { url });
    const refused = ['https://velmora.app.evil.example/docs/start', 'https://discord.gg/velmora-fake', 'file:///etc/passwd',
      'http://velmora.app/docs/start', 'https://x.com/someone'];
    for (const url of refused) {
      await assert.rejects(host.invoke('plugin:opener|open_url', { url }), { message: `Not allowed to open url ${url}` });
    }
    await host.invoke('plugin:app|version');
    assert.deepEqual(host.events.map((event) => event.payload), editorAddresses);
  } finally {
    await host.close();
  }
});

test('a close request goes to the page listener; without one the window is destroyed', async () => {
  const { config } = await layout('close');
  const host = await startPluginHost(config);
  try {
    const event = 'velmora://close-requested';
    const id = await host.invoke('plugin:event|listen', { event, handler: 1 });
    await host.invoke('plugin:window|close');
    assert.deepEqual(host.events, [{ event, payload: { label: 'main' } }]);
    await host.invoke('plugin:event|unlisten', { event, eventId: id });
    await host.invoke('plugin:window|close');
    assert.deepEqual(host.events.at(-1), { event: 'host://window-destroyed', payload: null });
  } finally {
    await host.close();
  }
});

describe('restart', () => {
  const db = 'sqlite:app.db';

  test('runs the exit hooks and starts the program again with its arguments', async () => {
    const { project, config } = await layout('restart');
    const host = await startPluginHost(config, { grants: [project] });
    await host.invoke('plugin:sql|load', { db });
    for (const query of ['PRAGMA journal_mode = WAL', 'CREATE TABLE kept (v)', 'INSERT INTO kept VALUES (42)']) {
      await host.invoke('plugin:sql|execute', { db, query, values: [] });
    }
    assert.equal(existsSync(path.join(config, 'app.db-wal')), true);
    host.send({ cmd: 'plugin:process|restart', args: {} });
    // Requests sent while the old program ends are lost; the new one answers the next.
    let version;
    while (version === undefined) {
      version = await Promise.race([
        host.invoke('plugin:app|version'),
        new Promise((resolve) => setTimeout(resolve, 200)),
      ]);
    }
    assert.equal(version, '1.3.7');
    // The exit hooks closed the database, which took its log away; the new program starts without it loaded.
    assert.equal(existsSync(path.join(config, 'app.db-wal')), false);
    const select = { db, query: 'SELECT v FROM kept', values: [] };
    await assert.rejects(host.invoke('plugin:sql|select', select), { message: `database ${db} not loaded` });
    await host.invoke('plugin:sql|load', { db });
    assert.deepEqual(await host.invoke('plugin:sql|select', select), [{ v: 42 }]);
    assert.equal(await host.invoke('plugin:fs|exists', { path: project }), true);
    assert.equal(await host.close(), 0);
  });

  // Before, the old program came back: the guard turns that wait into a failure.
  test('after an update was installed over the program file, starts the new program', { timeout: 30000 }, async () => {
    const { base, config } = await layout('update');
    const program = path.join(base, 'bin', 'velmora-host');
    await mkdir(path.dirname(program));
    await copyFile(hostPath, program);
    await chmod(program, 0o755);
    const host = await startPluginHost(config, { program });
    assert.equal(await host.invoke('plugin:app|version'), '1.3.7');

    // As the updater installs: the new file is renamed over the program file.
    const update = `${program}.new`;
    await writeFile(update, '#!/bin/sh\necho "{\\"event\\":\\"started\\",\\"payload\\":\\"2.0.0 $*\\"}"\n');
    await chmod(update, 0o755);
    await rename(update, program);
    host.send({ cmd: 'plugin:process|restart', args: {} });
    assert.equal(await host.exited, 0);
    assert.deepEqual(host.events, [{ event: 'started', payload: `2.0.0 --config-dir ${config}` }]);
  });
});

test('without a free loopback port the media server has no origin and start-up still completes', async () => {
  const { config } = await layout('no-port');
  const env = { LD_PRELOAD: path.join(path.dirname(hostPath), 'libvlm_bind_fails.so') };
  const host = await startPluginHost(config, { env });
  try {
    assert.equal(await host.invoke('get_project_media_server_origin'), null);
    assert.equal(await host.invoke('plugin:app|version'), '1.3.7');
  } finally {
    assert.equal(await host.close(), 0);
  }
});
