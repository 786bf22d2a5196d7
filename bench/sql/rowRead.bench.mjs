// Row-read benchmark: every event row of a 100,000-event project read through the test host's SQL bridge in
// the store's pages of 5,000 (the floor of a cold open), beside the same rows written as JSON by the sqlite3
// shell (`sqlite3 -json`) in the same run. Prints the median of five reads and the CPU the host and this
// process spent on them. Run: node bench/sql/rowRead.bench.mjs (VLM_HOST picks the host).
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { performance } from 'node:perf_hooks';

import { hostPath, startHost } from '../../tests/host/hostProcess.mjs';
import { fillStoryProject } from '../store/storyProject.mjs';

const TOTAL_EVENTS = Number(process.env.STORE_BENCH_EVENTS ?? 100_000);
const PAGE = 5000;
const RUNS = 5;
const COLUMNS = 'draft_clock, id, partition, type, schema_version, CAST(payload AS TEXT) AS payload, payload_compression, client_ts, created_at';

// CPU seconds the host (this process's only child) has used so far.
function hostCpuSeconds() {
  const [child] = fs.readFileSync(`/proc/self/task/${process.pid}/children`, 'utf8').trim().split(/\s+/);
  const fields = fs.readFileSync(`/proc/${child}/stat`, 'utf8').split(') ')[1].split(' ');
  return (Number(fields[11]) + Number(fields[12])) / 100;
}

async function readAll(invoke, db) {
  let since = 0;
  let rows = 0;
  for (;;) {
    const query = `SELECT ${COLUMNS} FROM local_drafts WHERE draft_clock > $1 ORDER BY draft_clock LIMIT ${PAGE}`;
    const page = await invoke('plugin:sql|select', { db, query, values: [since] });
    rows += page.length;
    if (page.length < PAGE) return rows;
    since = page.at(-1).draft_clock;
  }
}

async function timedRead(invoke, db) {
  const hostBefore = hostCpuSeconds();
  const cpuBefore = process.cpuUsage();
  const start = performance.now();
  const rows = await readAll(invoke, db);
  const ms = performance.now() - start;
  const cpu = process.cpuUsage(cpuBefore);
  return { ms, rows, hostCpuMs: (hostCpuSeconds() - hostBefore) * 1000, nodeCpuMs: (cpu.user + cpu.system) / 1000 };
}

function referenceMs(file) {
  const start = performance.now();
  execFileSync('sqlite3', ['-json', file, `SELECT ${COLUMNS} FROM local_drafts ORDER BY draft_clock`], { maxBuffer: 2 ** 30 });
  return performance.now() - start;
}

const median = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];

const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-row-read-'));
const host = await startHost({ grants: [folder] });
const invoke = (cmd, args) => host.invoke(cmd, args);
try {
  await fillStoryProject({ invoke, folder, projectId: 'benchProject', total: TOTAL_EVENTS });
  const db = `sqlite:${folder}/project.db`;
  await invoke('plugin:sql|load', { db });
  const runs = [];
  const references = [];
  for (let i = 0; i < RUNS; i += 1) {
    runs.push(await timedRead(invoke, db));
    references.push(referenceMs(path.join(folder, 'project.db')));
  }
  const pick = (key) => median(runs.map((run) => run[key]));
  const bridgeMs = pick('ms');
  const shellMs = median(references);
  console.log(`host: ${hostPath}; ${runs[0].rows.toLocaleString('en')} rows, pages of ${PAGE}, median of ${RUNS}, load ${os.loadavg()[0].toFixed(1)}`);
  console.log(`read through the bridge   ${bridgeMs.toFixed(1).padStart(8)} ms   (host CPU ${pick('hostCpuMs').toFixed(0)} ms, node CPU ${pick('nodeCpuMs').toFixed(0)} ms)`);
  console.log(`sqlite3 -json, one query  ${shellMs.toFixed(1).padStart(8)} ms   ratio ${(bridgeMs / shellMs).toFixed(2)}x`);
} finally {
  await host.close();
  fs.rmSync(folder, { recursive: true, force: true });
}
