// A long scene's lines rebuilt from no checkpoint through the real SQL bridge, past a section deleted after its
// lines were written (every event for it is then obsolete and skipped), held against the plain replay of the
// whole history one event at a time.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { fillStoryProject } from '../../bench/store/storyProject.mjs';
import { createCommandEnvelope } from '../../web/store/events/eventEnvelope.js';
import { storyScenePartitionFor } from '../../web/store/events/partitions.js';
import { draftFromCommand } from '../../web/store/database/localCommandSession.js';
import { closeProjectStore, openProjectStore } from '../../web/store/database/projectStore.js';
import { createEmptyRepositoryState } from '../../web/store/model/projectState.js';
import { reduceEventToState } from '../../web/store/repository/repositoryEvents.js';
import { SCENE_VIEW_NAME } from '../../web/store/repository/sceneProjection.js';
import { openProject } from './storeProject.mjs';
import { rawSql, startStoreHost } from './storeHost.mjs';

let env;
before(async () => { env = await startStoreHost({ folders: 1 }); });
after(() => env.close());

const projectId = 'sceneProject';

test('a long scene rebuilt past a deleted section equals the plain replay of its history', async (t) => {
  t.mock.method(console, 'warn', () => {});
  const folder = env.projectDirs[0];
  // Scene 3 gets about 1,200 lines: its replay runs in groups that grow past the first ones.
  await fillStoryProject({ invoke: env.invoke, folder, projectId, total: 12_000 });
  const store = await openProjectStore({ projectPath: folder, projectId, invoke: env.invoke });
  const command = createCommandEnvelope({
    projectId, partition: storyScenePartitionFor(projectId, 'scene-3'), type: 'section.delete',
    payload: { sectionIds: ['section-3-1'] }, actor: { userId: 'local-bench' }, clientTs: 1e6,
  });
  await store.insertDrafts([draftFromCommand(command)]);
  await closeProjectStore({ projectPath: folder });

  const project = await openProject({ invoke: env.invoke, folder, projectId });
  try {
    await rawSql(env.invoke, `sqlite:${folder}/project.db`, 'DELETE FROM materialized_view_state WHERE view_name = $1', [SCENE_VIEW_NAME]);
    const events = await project.repository.loadEvents();
    await project.repository.setActiveSceneId('scene-3');
    const scene = project.repository.getState().scenes.items['scene-3'];
    let plain = createEmptyRepositoryState();
    for (const event of events) plain = reduceEventToState(plain, event);
    const expected = plain.scenes.items['scene-3'];
    assert.equal(scene.sections.items['section-3-1'], undefined);
    assert.ok(Object.keys(scene.sections.items['section-3-2'].lines.items).length > 100);
    assert.equal(JSON.stringify(scene), JSON.stringify(expected));
  } finally {
    await project.close();
  }
});
