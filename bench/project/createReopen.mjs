// Project creation and reopening benchmark through the test host (--http: the template comes from the
// host's embedded assets, files and project.db go through the real native commands and SQL bridge).
// Times creating a project from the default template at 1280 x 720 and reopening it (current checkpoint),
// each the median of 7 runs on fresh folders. References from the same run: writing the 37 template files
// through the bridge with nothing else, and copying them with node's fs (the floor of the file copy).
// Run: VLM_HOST=build/velmora-host node bench/project/createReopen.mjs
import fs from 'node:fs';
import path from 'node:path';
import { performance } from 'node:perf_hooks';
import { fileURLToPath } from 'node:url';
import { startProjectHost } from '../../tests/host/projectHost.mjs';
import { initializeProject } from '../../web/project/creation/initializeProject.js';
import { createRepositoryManager } from '../../web/project/opening/repositoryManager.js';

const RUNS = 7;
const GOAL_MS = 1000;
const templateFiles = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../web/templates/default/files');

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
async function timed(task) {
  const start = performance.now();
  await task();
  return performance.now() - start;
}
const line = (label, ms, reference) => console.log(`${label.padEnd(44)} ${ms.toFixed(1).padStart(9)} ms${reference ? `  ${(ms / reference).toFixed(2).padStart(6)} x ${reference === GOAL_MS ? 'goal' : 'reference'}` : ''}`);

const env = await startProjectHost({ folders: RUNS * 2 + 1 });
const { invoke, fetchAsset } = env;
const memoryDb = new Map();
const appDb = { get: async (key) => memoryDb.get(key) ?? null, set: async (key, value) => { memoryDb.set(key, value); } };
try {
  const create = (folder, projectId) => initializeProject({
    projectId, projectPath: folder, template: 'default', projectResolution: { width: 1280, height: 720 }, projectInfo: { id: projectId, name: 'Bench' },
  }, { invoke, fetchAsset });
  await create(env.projectDirs[RUNS * 2], 'warm-up');
  const creations = [];
  const reopenings = [];
  for (let run = 0; run < RUNS; run++) {
    const folder = env.projectDirs[run];
    const projectId = `bench-${run}`;
    creations.push(await timed(() => create(folder, projectId)));
    memoryDb.set('projectEntries', [{ id: projectId, projectPath: folder, name: 'Bench' }]);
    const manager = createRepositoryManager({ appDb, invoke, fetchAsset, getCurrentProjectId: () => projectId });
    reopenings.push(await timed(() => manager.getCurrentRepository()));
    await manager.releaseCurrentRepository();
  }
  const ids = JSON.parse(fs.readFileSync(path.join(templateFiles, 'files.json'), 'utf8')).files;
  const bridgeWrites = [];
  const fsCopies = [];
  for (let run = 0; run < RUNS; run++) {
    const target = path.join(env.projectDirs[RUNS + run], 'files');
    fs.mkdirSync(target);
    bridgeWrites.push(await timed(async () => {
      for (const id of ids) {
        const bytes = new Uint8Array(fs.readFileSync(path.join(templateFiles, id)));
        await invoke('plugin:fs|write_file', bytes, { headers: { path: encodeURIComponent(path.join(target, id)) } });
      }
    }));
    fsCopies.push(await timed(async () => {
      for (const id of ids) fs.copyFileSync(path.join(templateFiles, id), path.join(target, `${id}.copy`));
    }));
  }
  const write = median(bridgeWrites);
  console.log(`project creation from the default template (37 files, 1280 x 720), median of ${RUNS}`);
  line('create project', median(creations), GOAL_MS);
  line('create project, against the bridge writes', median(creations), write);
  line('reopen project (current checkpoint)', median(reopenings));
  line('reference: 37 files written through the bridge', write);
  line('reference: 37 files copied with node fs', median(fsCopies));
} finally {
  await env.close();
}
