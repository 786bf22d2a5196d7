// The platform plugins through the test host, as the window "main" calls them: file access before and after a
// folder is granted, grants remembered across runs, the opener, events and the window's close request, restart.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdir, mkdtemp, readFile, readdir, rm, symlink, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { hostPath } from './hostProcess.mjs';

// A host whose requests may carry a raw body with headers (the form `write_file` takes).
async function startPluginHost(configDir, grants = []) {
  const child = spawn(hostPath, ['--config-dir', configDir, ...grants.flatMap((g) => ['--grant', g])], {
    stdio: ['pipe', 'pipe', 'inherit'],
  });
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
    const host = await startPluginHost(config, [project]);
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
  const first = await startPluginHost(config, [project]);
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

test('the opener hands only URLs of the URL scope to the system', async () => {
  const { config } = await layout('opener');
  const host = await startPluginHost(config);
  try {
    await host.invoke('plugin:opener|open_url', { url: 'https://velmora.app/docs/start' });
    for (const url of ['https://velmora.app/blog', 'file:///etc/passwd', 'http://velmora.app/docs/start']) {
      await assert.rejects(host.invoke('plugin:opener|open_url', { url }), { message: `Not allowed to open url ${url}` });
    }
    await host.invoke('plugin:app|version');
    assert.deepEqual(host.events, [{ event: 'host://open-url', payload: 'https://velmora.app/docs/start' }]);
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

test('restart runs the exit hooks and starts the program again with its arguments', async () => {
  const { project, config } = await layout('restart');
  const host = await startPluginHost(config, [project]);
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
  assert.equal(await host.invoke('plugin:fs|exists', { path: project }), true);
  assert.equal(await host.close(), 0);
});
