// The project store's tests run against the real SQL bridge of the test host. This helper starts one host with
// a few fresh project folders granted and hands the modules its `invoke`, recording each SQL statement sent.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startHost } from './hostProcess.mjs';

export function tempFolder(prefix = 'vlm-project-') {
  return fs.mkdtempSync(path.join(os.tmpdir(), prefix));
}

export async function startStoreHost({ folders = 4 } = {}) {
  const projectDirs = Array.from({ length: folders }, () => tempFolder());
  const host = await startHost({ grants: projectDirs });
  const statements = [];
  function invoke(cmd, args = {}) {
    if (cmd === 'plugin:sql|execute' || cmd === 'plugin:sql|select') statements.push({ cmd, db: args.db, query: args.query });
    return host.invoke(cmd, args);
  }
  async function close() {
    await host.close();
    for (const dir of projectDirs) fs.rmSync(dir, { recursive: true, force: true });
  }
  return { host, invoke, statements, projectDirs, close };
}

/** Runs a statement straight through the bridge, outside the modules under test. */
export async function rawSql(invoke, db, query, values = []) {
  await invoke('plugin:sql|load', { db });
  const head = query.trim().toUpperCase();
  const command = head.startsWith('SELECT') || head.startsWith('PRAGMA') ? 'plugin:sql|select' : 'plugin:sql|execute';
  return invoke(command, { db, query, values });
}
