// What one small edit writes: 100 one-field scene renames of a project made from the default template,
// through the editor's edit road over the test host (real SQL bridge, WAL journal). Prints the write-ahead
// log's size and how much the database files grew, per edit, against the reference of the drafts' own
// payload bytes (what the edits must store at least).
// Run: VLM_HOST=build/velmora-host node bench/project/editWrites.mjs
import fs from 'node:fs';
import path from 'node:path';
import { startProjectHost } from '../../tests/host/projectHost.mjs';
import { createCommandEnvelope } from '../../web/store/events/eventEnvelope.js';
import { storyScenePartitionFor } from '../../web/store/events/partitions.js';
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
  const sceneId = Object.keys((await repository.loadState()).scenes.items).find((id) => id);
  const dbFile = path.join(folder, 'project.db');
  const walFile = `${dbFile}-wal`;
  const before = { db: size(dbFile), wal: size(walFile) };
  let payloadBytes = 0;
  for (let i = 0; i < EDITS; i++) {
    const payload = { sceneId, data: { name: `Renamed ${i}` } };
    payloadBytes += Buffer.byteLength(JSON.stringify(payload));
    const command = createCommandEnvelope({
      projectId: folder, partition: storyScenePartitionFor(folder, sceneId), type: 'scene.update', payload, actor: { userId: `local-${projectId}` }, clientTs: Date.now(),
    });
    const result = await edits.submitCommands([command]);
    if (!result.valid) throw new Error(JSON.stringify(result.error));
  }
  const after = { db: size(dbFile), wal: size(walFile) };
  const grown = after.db + after.wal - before.db - before.wal;
  console.log(`${EDITS} one-field scene renames of the default template`);
  console.log(`WAL before / after ${kib(before.wal)} / ${kib(after.wal)}`);
  console.log(`database files grew ${kib(grown)}  ${kib(grown / EDITS)} an edit`);
  console.log(`reference: draft payloads ${kib(payloadBytes)}  ${kib(payloadBytes / EDITS)} an edit  (${(grown / payloadBytes).toFixed(1)} x)`);
  await manager.releaseRepositoryByProjectId(folder);
  console.log(`after release: WAL ${kib(size(walFile))}, project.db ${kib(size(dbFile))}`);
} finally {
  await env.close();
}
