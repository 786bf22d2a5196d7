// The generated project of the store benchmarks: 10 scenes of 10 sections, then dialogue lines spread over
// them until the history holds `total` events, all stored as local drafts through the test host's SQL bridge.
import { createProject } from '../../tests/host/storeProject.mjs';
import { draftFromCommand } from '../../web/store/database/localCommandSession.js';
import { closeProjectStore, openProjectStore } from '../../web/store/database/projectStore.js';
import { createCommandEnvelope } from '../../web/store/events/eventEnvelope.js';
import { scenePartitionFor, storyScenePartitionFor } from '../../web/store/events/partitions.js';

export const SCENES = 10;
export const SECTIONS_PER_SCENE = 10;
const INSERT_BATCH = 2000;

/** The commands of the story; with `initialSceneId` the story starts there (else no scene is marked initial). */
export function* storyCommands({ projectId, total, initialSceneId }) {
  let clientTs = 1;
  const make = (type, payload, partition) => createCommandEnvelope({ projectId, partition, type, payload, actor: { userId: 'local-bench' }, clientTs: clientTs++ });
  let count = 1;
  for (let s = 0; s < SCENES; s += 1) {
    const sceneId = `scene-${s}`;
    yield make('scene.create', { sceneId, data: { name: `Scene ${s}` } }, storyScenePartitionFor(projectId, sceneId));
    for (let k = 0; k < SECTIONS_PER_SCENE; k += 1) {
      yield make('section.create', { sceneId, sectionId: `section-${s}-${k}`, data: { name: `Section ${k}` } }, storyScenePartitionFor(projectId, sceneId));
    }
    count += 1 + SECTIONS_PER_SCENE;
  }
  if (initialSceneId !== undefined) {
    yield make('story.update', { data: { initialSceneId } }, 'm');
    count += 1;
  }
  for (let n = 0; count < total; n += 1, count += 1) {
    const s = n % SCENES;
    const section = `section-${s}-${Math.floor(n / SCENES) % SECTIONS_PER_SCENE}`;
    const lines = [{ lineId: `line-${n}`, data: { actions: { dialogue: { content: [{ text: `Line ${n}` }] } } } }];
    yield make('line.create', { sectionId: section, lines }, scenePartitionFor(projectId, `scene-${s}`));
  }
}

/** Creates the project in `folder` and stores the story's commands as drafts, in batches. */
export async function fillStoryProject({ invoke, folder, projectId, total, initialSceneId }) {
  await createProject({ invoke, folder, projectId });
  const store = await openProjectStore({ projectPath: folder, projectId, invoke });
  let batch = [];
  for (const command of storyCommands({ projectId, total, initialSceneId })) {
    batch.push(draftFromCommand(command));
    if (batch.length === INSERT_BATCH) {
      await store.insertDrafts(batch);
      batch = [];
    }
  }
  if (batch.length > 0) await store.insertDrafts(batch);
  await closeProjectStore({ projectPath: folder });
}
