// Open-project benchmark through the test host's real SQL bridge: a project of 100,000 events (scenes, sections
// and dialogue lines, all stored as local drafts) opened cold (no checkpoint: the whole history is read, checked
// and replayed) and warm (current main checkpoint). Warm opening is also timed on a project a tenth the size,
// to show it does not grow with the history. On the warm project, once its history is read, two more replays:
// the state at half the history, and one scene's lines without their checkpoint. References from the same run: reading every event
// row through the bridge without any processing (the floor of a cold open) and one bridge round trip (the floor
// of a warm one).
// Run: VLM_HOST=build/velmora-host node bench/store/openProject.mjs
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { performance } from 'node:perf_hooks';
import { startHost } from '../../tests/host/hostProcess.mjs';
import { openProject } from '../../tests/host/storeProject.mjs';
import { fillStoryProject } from './storyProject.mjs';
import { SCENE_VIEW_NAME } from '../../web/store/repository/sceneProjection.js';

const TOTAL_EVENTS = Number(process.env.STORE_BENCH_EVENTS ?? 100_000);
const STORE_COLUMNS = 'draft_clock, id, partition, type, schema_version, CAST(payload AS TEXT) AS payload, payload_compression, client_ts, created_at';
const projectId = 'benchProject';
// The store's own page of drafts.
const RAW_PAGE = 5000;


async function timed(work) {
  const start = performance.now();
  const value = await work();
  return { ms: performance.now() - start, value };
}

async function openAndClose(invoke, folder) {
  const { ms, value: project } = await timed(() => openProject({ invoke, folder, projectId }));
  const revision = project.repository.getRevision();
  const reused = project.reusedCheckpoint;
  await project.close();
  return { ms, revision, reused };
}

// Replay to an earlier revision, then the lines of one scene (a tenth of the history) from no checkpoint.
async function replays(invoke, folder) {
  await sql(invoke, folder, 'DELETE FROM materialized_view_state WHERE view_name = $1', [SCENE_VIEW_NAME]);
  const project = await openProject({ invoke, folder, projectId });
  const half = Math.floor(project.repository.getRevision() / 2);
  await project.repository.loadEvents();
  const earlier = await timed(() => project.repository.loadState(half));
  const scene = await timed(() => project.repository.setActiveSceneId('scene-3'));
  const lines = Object.values(project.repository.getState().scenes.items['scene-3'].sections.items)
    .reduce((sum, section) => sum + Object.keys(section.lines.items).length, 0);
  await project.close();
  return { half, earlierMs: earlier.ms, sceneMs: scene.ms, lines };
}

const WARM_RUNS = 5;

async function medianOpen(invoke, folder) {
  const runs = [];
  for (let i = 0; i < WARM_RUNS; i += 1) runs.push(await openAndClose(invoke, folder));
  runs.sort((a, b) => a.ms - b.ms);
  return runs[Math.floor(WARM_RUNS / 2)];
}

async function sql(invoke, folder, query, values = []) {
  const db = `sqlite:${folder}/project.db`;
  await invoke('plugin:sql|load', { db });
  return invoke('plugin:sql|execute', { db, query, values });
}

// `columns` as the store reads them (the payload as its text), or every column as stored (the payload as bytes).
async function rawReadAll(invoke, folder, columns) {
  const db = `sqlite:${folder}/project.db`;
  await invoke('plugin:sql|load', { db });
  let since = 0;
  let rows = 0;
  for (;;) {
    const page = await invoke('plugin:sql|select', { db, query: `SELECT ${columns} FROM local_drafts WHERE draft_clock > $1 ORDER BY draft_clock LIMIT ${RAW_PAGE}`, values: [since] });
    rows += page.length;
    if (page.length < RAW_PAGE) return rows;
    since = page.at(-1).draft_clock;
  }
}

const line = (label, ms, events) => console.log(`${label.padEnd(46)} ${ms.toFixed(1).padStart(10)} ms${events ? `  ${Math.round(events / (ms / 1000)).toLocaleString('en').padStart(12)} events/s` : ''}`);

const large = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-bench-large-'));
const small = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-bench-small-'));
const host = await startHost({ grants: [large, small] });
const invoke = (cmd, args) => host.invoke(cmd, args);
try {
  await fillStoryProject({ invoke, folder: large, projectId, total: TOTAL_EVENTS });
  await fillStoryProject({ invoke, folder: small, projectId, total: TOTAL_EVENTS / 10 });
  const clearCheckpoints = (folder) => sql(invoke, folder, 'DELETE FROM materialized_view_state');
  await clearCheckpoints(large);
  global.gc?.();
  let peakHeap = process.memoryUsage().heapUsed;
  const sampler = setInterval(() => { peakHeap = Math.max(peakHeap, process.memoryUsage().heapUsed); }, 10);
  const cold = await openAndClose(invoke, large);
  clearInterval(sampler);
  const warm = await medianOpen(invoke, large);
  const replayed = await replays(invoke, large);
  await clearCheckpoints(small);
  await openAndClose(invoke, small);
  const warmSmall = await medianOpen(invoke, small);
  if (cold.reused || !warm.reused || !warmSmall.reused) throw new Error('benchmark opened with the wrong checkpoint state');
  const { ms: rawMs, value: rawRows } = await timed(() => rawReadAll(invoke, large, STORE_COLUMNS));
  const { ms: bytesMs } = await timed(() => rawReadAll(invoke, large, '*'));
  const { ms: tripMs } = await timed(() => invoke('plugin:sql|select', { db: 'sqlite:bench.db', query: 'SELECT 1', values: [] }).catch(() => invoke('plugin:sql|load', { db: 'sqlite:bench.db' })));
  console.log(`open project through the host: ${cold.revision.toLocaleString('en')} events`);
  line('cold open (full replay)', cold.ms, cold.revision);
  console.log(`peak JS heap during the cold open: ${(peakHeap / 2 ** 20).toFixed(0)} MiB`);
  line('warm open (current checkpoint), median of 5', warm.ms, warm.revision);
  line(`warm open, ${warmSmall.revision.toLocaleString('en')} events, median of 5`, warmSmall.ms, warmSmall.revision);
  line(`replay to revision ${replayed.half.toLocaleString('en')}`, replayed.earlierMs, replayed.half);
  line(`scene lines from no checkpoint (${replayed.lines.toLocaleString('en')} lines)`, replayed.sceneMs);
  line(`reference: raw read of ${rawRows.toLocaleString('en')} rows`, rawMs, rawRows);
  line('reference: the same rows with payloads as bytes', bytesMs, rawRows);
  line('reference: one bridge round trip', tripMs);
} finally {
  await host.close();
  fs.rmSync(large, { recursive: true, force: true });
  fs.rmSync(small, { recursive: true, force: true });
}
