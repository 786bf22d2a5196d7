// What one small edit writes: 100 one-field scene renames, then 100 one-line dialogue edits, of a project made
// from the default template, through the editor's edit road over the test host (real SQL bridge, WAL journal).
// Prints the write-ahead log's size and how much the database files grew, per edit, against the reference of
// the drafts' own payload bytes (what the edits must store at least).
// Run: VLM_HOST=build/velmora-host node bench/project/editWrites.mjs
import fs from 'node:fs';
import path from 'node:path';
import { startProjectHost } from '../../tests/host/projectHost.mjs';
import { createCommandEnvelope } from '../../web/store/events/eventEnvelope.js';
import { scenePartitionFor, storyScenePartitionFor } from '../../web/store/events/partitions.js';
import { createLocalCommandSession } from '../../web/store/database/localCommandSession.js';
import { openProjectStore } from '../../web/store/database/projectStore.js';
import { createProjectEditQueue } from '../../web/store/repository/projectEdits.js';
import { initializeProject } from '../../web/project/creation/initializeProject.js';
import { createRepositoryManager } from '../../web/project/opening/repositoryManager.js';

const EDITS = 100;
const size = (file) => (fs.existsSync(file) ? fs.statSync(file).size : 0);
const kib = (bytes) => `${(bytes / 1024).toFixed(1).padStart(9)} KiB`;

const env = await startProjectHost({ folders: 1 });
const { invoke, fetchAsset } = env;
const folder = env.projectDirs[0];
const projectId = 'bench-writes';
try {
  await initializeProject({
    projectId, projectPath: folder, template: 'default', projectResolution: { width: 1280, height: 720 }, projectInfo: { id: projectId, name: 'Bench' },
  }, { invoke, fetchAsset });
  const manager = createRepositoryManager({ invoke, fetchAsset });
  const repository = await manager.getRepositoryByPath(folder);
  const store = await openProjectStore({ projectPath: folder, projectId: folder, invoke });
  const session = createLocalCommandSession({ actor: { userId: `local-${projectId}`, clientId: 'bench' }, clientStore: store });
  session.start();
  const edits = createProjectEditQueue({ repository, session });
  const state = await repository.loadState();
  // The scene with the most lines, as a writer's long scene.
  const lineCount = (scene) => Object.values(scene.sections?.items ?? {}).reduce((sum, section) => sum + Object.keys(section.lines?.items ?? {}).length, 0);
  const [sceneId, scene] = Object.entries(state.scenes.items).sort(([, a], [, b]) => lineCount(b) - lineCount(a))[0];
  const lineId = Object.keys(Object.values(scene.sections.items).find((section) => lineCount({ sections: { items: { section } } }) > 0).lines.items)[0];
  const dbFile = path.join(folder, 'project.db');
  const walFile = `${dbFile}-wal`;
  const actor = { userId: `local-${projectId}` };
  const runs = [
    ['one-field scene renames', (i) => ({ partition: storyScenePartitionFor(folder, sceneId), type: 'scene.update', payload: { sceneId, data: { name: `Renamed ${i}` } } })],
    [`one-line dialogue edits in a scene of ${lineCount(scene)} lines`, (i) => ({
      partition: scenePartitionFor(folder, sceneId), type: 'line.update_actions', payload: { lineId, data: { dialogue: { content: [{ text: `Said ${i}` }] } } },
    })],
  ];
  for (const [label, commandAt] of runs) {
    const before = { db: size(dbFile), wal: size(walFile) };
    let payloadBytes = 0;
    for (let i = 0; i < EDITS; i++) {
      const { partition, type, payload } = commandAt(i);
      payloadBytes += Buffer.byteLength(JSON.stringify(payload));
      const result = await edits.submitCommands([createCommandEnvelope({ projectId: folder, partition, type, payload, actor, clientTs: Date.now() })]);
      if (!result.valid) throw new Error(JSON.stringify(result.error));
    }
    const after = { db: size(dbFile), wal: size(walFile) };
    const grown = after.db + after.wal - before.db - before.wal;
    console.log(`${EDITS} ${label} of the default template`);
    console.log(`WAL before / after ${kib(before.wal)} / ${kib(after.wal)}`);
    console.log(`database files grew ${kib(grown)}  ${kib(grown / EDITS)} an edit`);
    console.log(`reference: draft payloads ${kib(payloadBytes)}  ${kib(payloadBytes / EDITS)} an edit  (${(grown / payloadBytes).toFixed(1)} x)`);
  }
  await manager.releaseRepositoryByProjectId(folder);
  console.log(`after release: WAL ${kib(size(walFile))}, project.db ${kib(size(dbFile))}`);
} finally {
  await env.close();
}
