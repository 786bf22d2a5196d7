// Starts the headless test host (build/velmora-host, or $VLM_HOST) in stdio mode and talks to it: each
// `invoke` writes one JSON request line and resolves with the value, or rejects with the failure text.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';

export const hostBinary = process.env.VLM_HOST ?? path.resolve('build/velmora-host');

export function tempDir(prefix = 'vlm-') {
  return fs.mkdtempSync(path.join(os.tmpdir(), prefix));
}

/**
 * @param {{configDir?: string, grants?: string[], args?: string[]}} options
 */
export function startHost({ configDir = tempDir('vlm-config-'), grants = [], args = [] } = {}) {
  const argv = ['--config-dir', configDir, ...grants.flatMap((dir) => ['--grant', dir]), ...args];
  const child = spawn(hostBinary, argv, { stdio: ['pipe', 'pipe', 'pipe'] });
  const pending = new Map();
  const events = [];
  let nextId = 1;
  let stderr = '';
  let resolveFirstLine;
  const firstLine = new Promise((resolve) => { resolveFirstLine = resolve; });
  child.stderr.on('data', (chunk) => { stderr += chunk; });
  readline.createInterface({ input: child.stdout }).on('line', (line) => {
    if (!line.startsWith('{')) return resolveFirstLine(line);  // --http prints its URL first
    const reply = JSON.parse(line);
    if ('event' in reply) return events.push(reply);
    const waiter = pending.get(reply.id);
    pending.delete(reply.id);
    if (reply.ok) waiter?.resolve(reply.value);
    else waiter?.reject(reply.error);
  });
  const exited = new Promise((resolve) => child.on('close', (code) => {
    for (const waiter of pending.values()) waiter.reject(`host exited with ${code}: ${stderr}`);
    pending.clear();
    resolve(code);
  }));

  function invoke(cmd, args = {}, extra = {}) {
    const id = nextId++;
    return new Promise((resolve, reject) => {
      pending.set(id, { resolve, reject });
      child.stdin.write(JSON.stringify({ id, cmd, args, ...extra }) + '\n');
    });
  }

  /** Ends the host as the window's exit would: exit hooks run, then the process ends. */
  async function close() {
    child.stdin.end();
    return exited;
  }

  return { invoke, close, events, configDir, firstLine, get stderr() { return stderr; } };
}
