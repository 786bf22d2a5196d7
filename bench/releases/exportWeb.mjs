// The web side of "Export Web" on a project of 100,000 events (scenes, sections and dialogue lines stored as local
// drafts through the test host's real SQL bridge), for a version cut at half its history: the replay to that
// revision, the pruning to what the story uses and the runtime instructions. Reference from the same run: the
// replay to half the history alone, as bench/store/openProject.mjs times it. Goal: within 1.5 times of it.
// Run: VLM_HOST=build/velmora-host node bench/releases/exportWeb.mjs
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { performance } from 'node:perf_hooks';
import { startHost } from '../../tests/host/hostProcess.mjs';
import { openProject } from '../../tests/host/storeProject.mjs';
import { SCENES, fillStoryProject } from '../store/storyProject.mjs';
import { buildVersionBundle } from '../../web/editor/releases/exportVersion.js';

const TOTAL_EVENTS = Number(process.env.RELEASES_BENCH_EVENTS ?? 100_000);
const RUNS = 7;
const projectId = 'benchProject';


// The two are timed in turns, so that load from other work on the machine falls on both alike.
async function medians(first, second) {
  const times = [[], []];
  let value;
  for (let i = 0; i < RUNS; i += 1) {
    for (const [index, work] of [first, second].entries()) {
      const start = performance.now();
      const result = await work();
      times[index].push(performance.now() - start);
      if (index === 1) value = result;
    }
  }
  const middle = (list) => list.sort((a, b) => a - b)[Math.floor(RUNS / 2)];
  return { replayMs: middle(times[0]), exportMs: middle(times[1]), value };
}

const line = (label, ms) => console.log(`${label.padEnd(52)} ${ms.toFixed(1).padStart(10)} ms`);

const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-bench-releases-'));
const host = await startHost({ grants: [folder] });
const invoke = (cmd, args) => host.invoke(cmd, args);
try {
  // The story starts in scene 0, so an export keeps a tenth of the lines and prunes the other scenes.
  await fillStoryProject({ invoke, folder, projectId, total: TOTAL_EVENTS, initialSceneId: 'scene-0' });
  const project = await openProject({ invoke, folder, projectId });
  const half = Math.floor(project.repository.getRevision() / 2);
  await project.repository.loadEvents();
  const projectService = {
    getCurrentProjectInfo: async () => ({ namespace: 'bench-namespace' }),
    loadRepositoryState: (index) => project.repository.loadState(index),
  };
  const { replayMs, exportMs, value } = await medians(
    () => project.repository.loadState(half),
    () => buildVersionBundle({ projectService, appVersion: '0.0.0', actionIndex: half }),
  );
  await project.close();
  const kept = Object.values(value.instructions.projectData.story.scenes).length;
  console.log(`export web side at revision ${half.toLocaleString('en')} of ${(half * 2).toLocaleString('en')} events (${kept} of ${SCENES} scenes kept), median of ${RUNS}`);
  line('replay, prune and instructions (export web side)', exportMs);
  line('reference: replay to the same revision', replayMs);
  console.log(`ratio ${(exportMs / replayMs).toFixed(2)} (goal: at most 1.5)`);
} finally {
  await host.close();
  fs.rmSync(folder, { recursive: true, force: true });
}
