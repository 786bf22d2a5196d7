// Start-up benchmark in the real window under X: the time from the start page's navigation to a finished
// start (`body[data-ready]`, marked "velmora-ready"), with 200 projects in app.db, and the projects page's
// read of that list (`loadAllProjects`), right after the start and once more. Median of 7 runs each; the reference is the same start with an empty
// app.db, the goal 1 s.
// Run: xvfb-run -a node bench/startup/run.mjs (after ninja -C build)
import os from 'node:os';
import path from 'node:path';
import { writeAppDb } from '../../tests/shell/startupAppDb.mjs';
import { runWindow } from '../../tests/shell/windowDriver.mjs';

const RUNS = 7;
const PROJECTS = 200;
const GOAL_MS = 1000;

const measure = `
  while (document.body.dataset.ready !== 'true') await new Promise((r) => setTimeout(r, 5));
  const ready = performance.getEntriesByName('velmora-ready')[0].startTime;
  const timedList = async () => {
    const start = performance.now();
    const projects = await window.__velmora.appService.loadAllProjects();
    return { ms: performance.now() - start, count: projects.length };
  };
  const first = await timedList();
  const again = await timedList();
  return { ready, first: first.ms, list: again.ms, count: again.count };`;

const entries = Array.from({ length: PROJECTS }, (_, index) => ({
  id: `bench${String(index).padStart(7, '0')}`, projectPath: path.join(os.tmpdir(), `vlm-bench-project-${index}`),
  name: `Project ${index}`, description: 'A benchmark project', iconFileId: null, createdAt: 1700000000000 + index, lastOpenedAt: null,
}));

async function start(values) {
  const [line] = await runWindow([{ eval: measure }], { prepare: values && ((dir) => writeAppDb(dir, values)) });
  if (!line.ok) throw new Error(line.error);
  return line.value;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const line = (label, ms, reference, name) => console.log(`${label.padEnd(56)} ${ms.toFixed(1).padStart(8)} ms  ${(ms / reference).toFixed(2).padStart(6)} x ${name}`);

process.env.WEBKIT_DISABLE_DMABUF_RENDERER = '1';
process.env.LIBGL_ALWAYS_SOFTWARE = '1';
process.env.NO_AT_BRIDGE = '1';
await start(null); // warm-up: caches of the first window
// Alternated, so a change in the machine's load falls on both alike.
const empty = [];
const full = [];
for (let run = 0; run < RUNS; run++) {
  empty.push(await start(null));
  full.push(await start({ projectEntries: entries, userConfig: { appearance: { theme: 'dark' } } }));
}
if (full.some((result) => result.count !== PROJECTS)) throw new Error('the project list was not read whole');
const reference = median(empty.map((result) => result.ready));
console.log(`start-up in the window, median of ${RUNS} runs`);
line('navigation to data-ready, empty app.db', reference, GOAL_MS, 'goal');
line(`navigation to data-ready, ${PROJECTS} projects`, median(full.map((result) => result.ready)), GOAL_MS, 'goal');
line(`navigation to data-ready, ${PROJECTS} projects`, median(full.map((result) => result.ready)), reference, 'empty app.db');
// The first read right after the start waits behind the pages' own work of that moment (first drawing, their reads).
line(`loadAllProjects right after the start, ${PROJECTS} projects`, median(full.map((result) => result.first)), GOAL_MS, 'goal');
line(`loadAllProjects again, ${PROJECTS} projects`, median(full.map((result) => result.list)), GOAL_MS, 'goal');
