// Project service benchmark through the test host's real SQL bridge, on a project of 100,000 events built like
// the open-project benchmark's (10 scenes of 10 sections, the rest dialogue lines, all local drafts): the p95
// latency of one dialogue edit and of one 300-line section snapshot, each the whole road (build, check, draft,
// repository, main checkpoint), and the bytes the bridge writes per edit and per main checkpoint flush.
// References from the same run: storing one draft and one main checkpoint directly through the store (the
// floor of an edit's writes), and one bridge round trip.
// Run: VLM_HOST=build/velmora-host node bench/project/serviceEdits.mjs
// Figures are kept in bench/README.md. Per edit the bridge is sent 17 KB for the main checkpoint and 1.3 MB for
// the active scene's checkpoint (all 10,000 lines rewritten).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { performance } from 'node:perf_hooks';
import { startHost } from '../../tests/host/hostProcess.mjs';
import { fillStoryProject } from '../store/storyProject.mjs';
import { createTestRepositoryManager } from '../../tests/host/projectServiceHost.mjs';
import { createDesktopProjectService } from '../../web/project/service/projectService.js';
import { createCommandEnvelope } from '../../web/store/events/eventEnvelope.js';
import { draftFromCommand } from '../../web/store/database/localCommandSession.js';
import { scenePartitionFor } from '../../web/store/events/partitions.js';

const TOTAL_EVENTS = Number(process.env.STORE_BENCH_EVENTS ?? 100_000);
const EDITS = 200;
const SNAPSHOTS = 40;
const projectId = 'benchProject';
const say = (text) => ({ dialogue: { content: [{ text }] } });


const p95 = (samples) => [...samples].sort((a, b) => a - b)[Math.ceil(samples.length * 0.95) - 1];

async function timeEach(count, work) {
  const samples = [];
  for (let i = 0; i < count; i += 1) {
    const start = performance.now();
    const result = await work(i);
    samples.push(performance.now() - start);
    if (result?.valid === false) throw new Error(`benchmark edit refused: ${result.error.message}`);
  }
  return samples;
}

// Bytes of the SQL values the bridge is sent: checkpoint writes by view name, and everything else.
function meteredInvoke(host) {
  const meter = { views: {}, otherBytes: 0 };
  const invoke = (cmd, args = {}) => {
    if (cmd === 'plugin:sql|execute') {
      const bytes = Buffer.byteLength(JSON.stringify(args.values ?? []));
      if (/INSERT OR REPLACE INTO materialized_view_state/.test(args.query)) {
        const view = (meter.views[args.values[0]] ??= { bytes: 0, writes: 0 });
        view.bytes += bytes;
        view.writes += 1;
      } else {
        meter.otherBytes += bytes;
      }
    }
    return host.invoke(cmd, args);
  };
  return { invoke, meter, reset: () => Object.assign(meter, { views: {}, otherBytes: 0 }) };
}

const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-bench-service-'));
const host = await startHost({ grants: [folder] });
const metered = meteredInvoke(host);
try {
  await fillStoryProject({ invoke: metered.invoke, folder, projectId, total: TOTAL_EVENTS });
  const manager = createTestRepositoryManager({ invoke: metered.invoke, folders: new Map([[projectId, folder]]) });
  const service = createDesktopProjectService({ navigation: { getPayload: () => ({ p: projectId }) }, repositoryManager: manager });
  await service.ensureRepository();
  await service.setActiveSceneId('scene-3');
  const lineIds = Object.values(service.getRepositoryState().scenes.items['scene-3'].sections.items).flatMap((section) => Object.keys(section.lines.items));

  metered.reset();
  const edits = await timeEach(EDITS, (i) => service.updateLineDialogueAction({ lineId: lineIds[(i * 37) % lineIds.length], dialogue: { content: [{ text: `edit ${i}` }] } }));
  const editMeter = structuredClone(metered.meter);

  const lines = Array.from({ length: 300 }, (_, i) => ({ id: `snap-${i}`, actions: say(`Snapshot ${i}`) }));
  const sectionResult = await service.createSectionItem({ sceneId: 'scene-3', sectionId: 'snapshot-section', name: 'Snapshot' });
  if (typeof sectionResult !== 'string') throw new Error(sectionResult.error.message);
  await service.syncSectionLinesSnapshot({ sectionId: 'snapshot-section', lines });
  const snapshots = await timeEach(SNAPSHOTS, (i) => {
    lines[i % 300] = { id: lines[i % 300].id, actions: say(`Changed ${i}`) };
    lines.push(lines.splice(i % 7, 1)[0]);
    return service.syncSectionLinesSnapshot({ sectionId: 'snapshot-section', lines });
  });

  const store = await manager.getStore(projectId);
  const repositoryState = service.getRepositoryState();
  const floor = await timeEach(EDITS / 4, async (i) => {
    const command = createCommandEnvelope({ projectId, partition: scenePartitionFor(projectId, 'scene-3'), type: 'line.update_actions', payload: { lineId: lineIds[i], data: say('floor') }, actor: { userId: 'u' }, clientTs: i });
    await store.insertDraft(draftFromCommand(command));
    await store.saveMaterializedViewCheckpoint({ viewName: 'floor', partition: 'm', viewVersion: '1', lastCommittedId: i, value: { ...repositoryState, scenes: { items: {}, tree: [] } } });
  });
  const trips = await timeEach(50, () => host.invoke('plugin:sql|select', { db: `sqlite:${folder}/project.db`, query: 'SELECT 1', values: [] }));
  await service.releaseProjectRuntime(projectId);

  const row = (label, value, unit, reference) => console.log(`${label.padEnd(52)} ${value.toFixed(1).padStart(10)} ${unit}${reference ? `   x${(value / reference).toFixed(1)} of the reference` : ''}`);
  console.log(`project service on ${TOTAL_EVENTS.toLocaleString('en')} events (scene of ${lineIds.length.toLocaleString('en')} lines active)`);
  row(`dialogue edit, p95 of ${EDITS}`, p95(edits), 'ms', p95(floor));
  row(`300-line section snapshot, p95 of ${SNAPSHOTS}`, p95(snapshots), 'ms', p95(floor));
  for (const [view, { bytes, writes }] of Object.entries(editMeter.views)) {
    row(`${view.replace('project_repository_', '')}: bytes per flush (${writes} flushes)`, bytes / writes, 'B');
  }
  const viewBytes = Object.values(editMeter.views).reduce((sum, view) => sum + view.bytes, 0);
  row('all bytes sent to the bridge per dialogue edit', (viewBytes + editMeter.otherBytes) / EDITS, 'B');
  row('reference: one draft and one main-size checkpoint, p95', p95(floor), 'ms');
  row('reference: one bridge round trip, p95', p95(trips), 'ms');
} finally {
  await host.close();
  fs.rmSync(folder, { recursive: true, force: true });
}
