// SQL bridge benchmark: 10,000 inserts in one transaction (one command per statement, each awaited as
// the page does, then the same rows as one execute_batch call) and a 10,000-row select through the
// test host, beside the same statements run in-process through SQLite's C API. Run: node bench/sql/bridge.bench.mjs (VLM_HOST picks the host).
import { execFileSync } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { hostPath, startHost } from '../../tests/host/hostProcess.mjs';

const ROWS = 10_000;
const here = path.dirname(fileURLToPath(import.meta.url));

function runReference(work) {
  const binary = path.join(work, 'reference');
  const flags = execFileSync('pkg-config', ['--cflags', '--libs', 'sqlite3'], { encoding: 'utf8' }).trim().split(/\s+/);
  execFileSync('cc', ['-O2', '-o', binary, path.join(here, 'reference.c'), ...flags.filter(Boolean)]);
  return JSON.parse(execFileSync(binary, [path.join(work, 'reference.db')], { encoding: 'utf8' }));
}

async function runBridge(work) {
  const host = await startHost({ configDir: path.join(work, 'config') });
  const db = 'sqlite:bench.db';
  const sql = (command, args) => host.invoke(`plugin:sql|${command}`, { db, ...args });
  try {
    await sql('load', {});
    await sql('execute', { query: 'CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT, score REAL)', values: [] });
    const start = performance.now();
    await sql('execute', { query: 'BEGIN IMMEDIATE', values: [] });
    for (let i = 0; i < ROWS; i += 1) {
      await sql('execute', { query: 'INSERT INTO items (name, score) VALUES (?, ?)', values: [`item ${i}`, i * 0.5] });
    }
    await sql('execute', { query: 'COMMIT', values: [] });
    const inserted = performance.now();
    const rows = await sql('select', { query: 'SELECT id, name, score FROM items', values: [] });
    const selected = performance.now();
    if (rows.length !== ROWS) throw new Error(`expected ${ROWS} rows, read ${rows.length}`);
    const batch = Array.from({ length: ROWS }, (_, i) => [`item ${i}`, i * 0.5]);
    await sql('execute_batch', { query: 'INSERT INTO items (name, score) VALUES (?, ?)', rows: batch });
    return { insertMs: inserted - start, selectMs: selected - inserted, batchMs: performance.now() - selected };
  } finally {
    await host.close();
  }
}

const work = await mkdtemp(path.join(tmpdir(), 'vlm-sql-bench-'));
try {
  const reference = runReference(work);
  const bridge = await runBridge(work);
  console.log(`host: ${hostPath}`);
  console.log('operation                        bridge ms   in-process ms   ratio');
  const rows = [[`${ROWS} inserts, one transaction`, 'insertMs'], [`${ROWS} inserts, one batch call`, 'batchMs', 'insertMs'], [`select of ${ROWS} rows`, 'selectMs']];
  for (const [label, key, referenceKey = key] of rows) {
    const ratio = bridge[key] / reference[referenceKey];
    console.log(`${label.padEnd(32)} ${bridge[key].toFixed(1).padStart(9)}   ${reference[referenceKey].toFixed(1).padStart(13)}   ${ratio.toFixed(1).padStart(5)}x`);
  }
} finally {
  await rm(work, { recursive: true, force: true });
}
