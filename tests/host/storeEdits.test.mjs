// Edit sequences a writer makes across scenes, through the real SQL bridge: every edit is accepted, the
// repository counts exactly the stored history, and the lines it shows, before and after reopening, are
// those of a full replay of that history.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { createCommandEnvelope } from '../../web/store/events/eventEnvelope.js';
import { scenePartitionFor, storyScenePartitionFor } from '../../web/store/events/partitions.js';
import { createProject, openProject } from './storeProject.mjs';
import { startStoreHost } from './storeHost.mjs';

let env;
before(async () => { env = await startStoreHost({ folders: 8 }); });
after(() => env.close());

const projectId = 'proj1';
let clock = 1000;
const command = (type, payload, partition) => createCommandEnvelope({ projectId, partition, type, payload, actor: { userId: 'local-proj1' }, clientTs: clock++ });
const structure = (sceneId) => storyScenePartitionFor(projectId, sceneId);
const lines = (sceneId) => scenePartitionFor(projectId, sceneId);

const scene = (sceneId) => command('scene.create', { sceneId, data: { name: sceneId } }, structure(sceneId));
const section = (sceneId, sectionId) => command('section.create', { sceneId, sectionId, data: { name: sectionId } }, structure(sceneId));
const deleteSections = (sceneId, sectionIds) => command('section.delete', { sectionIds }, structure(sceneId));
const line = (sceneId, sectionId, lineId) => command('line.create',
  { sectionId, lines: [{ lineId, data: { actions: { dialogue: { content: [{ text: lineId }] } } } }] }, lines(sceneId));
const rewrite = (sceneId, lineId, text) => command('line.update_actions', { lineId, data: { dialogue: { content: [{ text }] } } }, lines(sceneId));
const deleteLines = (sceneId, lineIds) => command('line.delete', { lineIds }, lines(sceneId));
const moveLine = (sceneId, lineId, toSectionId) => command('line.move', { lineId, toSectionId }, lines(sceneId));
const renameSection = (sceneId, sectionId, name) => command('section.update', { sectionId, data: { name } }, structure(sceneId));
const tag = (tagId) => command('tag.create', { scopeKey: 'images', tagId, data: { type: 'tag', name: tagId } }, 'm');

// Two scenes: s1 with sections a (line l1) and b (line l2), s2 with section c.
const twoScenes = () => [
  ['edit', [scene('s1'), section('s1', 'a'), section('s1', 'b'), scene('s2'), section('s2', 'c')]],
  ['edit', [line('s1', 'a', 'l1'), line('s1', 'b', 'l2')]],
];

const cases = [
  ['a section of an inactive scene is deleted, then the scene is edited and reopened', () => [
    ...twoScenes(),
    ['activate', 's2'],
    ['edit', [deleteSections('s1', ['a'])]],
    ['edit', [rewrite('s1', 'l2', 'changed')]],
    ['reopen'],
    ['edit', [rewrite('s1', 'l2', 'again')]],
    ['lines', 's1', { b: ['l2'] }],
  ]],
  ['lines and then their section are deleted in one edit of an inactive scene', () => [
    ...twoScenes(),
    ['activate', 's2'],
    ['edit', [deleteLines('s1', ['l1']), deleteSections('s1', ['a'])]],
    ['lines', 's1', { b: ['l2'] }],
    ['reopen'],
    ['edit', [rewrite('s1', 'l2', 'changed')]],
  ]],
  ['a line moves into a section that is then deleted, in an inactive scene', () => [
    ...twoScenes(),
    ['activate', 's2'],
    ['edit', [moveLine('s1', 'l1', 'b'), deleteSections('s1', ['b'])]],
    ['lines', 's1', { a: [] }],
    ['reopen'],
    ['lines', 's1', { a: [] }],
  ]],
  ['the first edit names no scene, then the project is reloaded and reopened', () => [
    ['edit', [tag('t1')]],
    ...twoScenes(),
    ['reopen'],
    ['edit', [tag('t2')]],
    ['reopen'],
    ['lines', 's1', { a: ['l1'], b: ['l2'] }],
  ]],
  ['a line is deleted in the active scene', () => [
    ...twoScenes(),
    ['activate', 's1'],
    ['edit', [deleteLines('s1', ['l1'])]],
    ['lines', 's1', { a: [], b: ['l2'] }],
  ]],
  ['a line moves to another scene as a delete and a create', () => [
    ...twoScenes(),
    ['activate', 's2'],
    ['edit', [deleteLines('s1', ['l1']), line('s2', 'c', 'l1')]],
    ['lines', 's1', { a: [], b: ['l2'] }],
    ['lines', 's2', { c: ['l1'] }],
  ]],
  ['edits of the active scene, between changes of its sections and of the rest of the project', () => [
    ...twoScenes(),
    ['activate', 's1'],
    ['edit', [line('s1', 'a', 'l3')]],
    ['same'],
    ['edit', [rewrite('s1', 'l3', 'changed')]],
    ['refused', [line('s1', 'b', 'l3')], 'payload.lines.lineId must not already exist'],
    ['same'],
    ['edit', [section('s1', 'd')]],
    ['same'],
    ['edit', [line('s1', 'd', 'l4')]],
    ['edit', [renameSection('s1', 'd', 'Later')]],
    ['same'],
    ['edit', [tag('t1')]],
    ['same'],
    ['edit', [moveLine('s1', 'l2', 'd')]],
    ['edit', [deleteSections('s1', ['a'])]],
    ['same'],
    ['refused', [rewrite('s1', 'l1', 'gone')], 'payload.lineId must reference an existing line'],
    ['edit', [rewrite('s1', 'l4', 'kept')]],
    ['lines', 's1', { d: ['l4', 'l2'] }],
    ['reopen'],
    ['edit', [rewrite('s1', 'l4', 'again')]],
    ['same'],
  ]],
  ['a line is written while another scene is active, then the project is reopened', () => [
    ['edit', [tag('t1')]],
    ...twoScenes(),
    ['activate', 's2'],
    ['edit', [line('s1', 'a', 'l3')]],
    ['reopen'],
    ['edit', [rewrite('s1', 'l3', 'changed')]],
    ['lines', 's1', { a: ['l1', 'l3'], b: ['l2'] }],
  ]],
];

async function historyLength(project) {
  const stats = await project.store.getRepositoryHistoryStats();
  return stats.committedCount + stats.draftCount;
}

// The lines shown for every scene equal a full replay of the stored history, and revisions count it.
async function assertMatchesReplay(project) {
  assert.equal(project.repository.getRevision(), await historyLength(project));
  const replayed = await project.repository.loadState();
  const sceneIds = Object.keys(replayed.scenes.items);
  assert.deepEqual(await project.repository.getContextState({ sceneIds }), replayed);
}

const lineIdsOf = (state, sceneId, sectionId) => state.scenes.items[sceneId].sections.items[sectionId].lines.tree.map((node) => node.id);

test('edit sequences across scenes keep every scene loadable and equal to a full replay', async (t) => {
  let folderIndex = 0;
  for (const [name, steps] of cases) {
    await t.test(name, async () => {
      const folder = env.projectDirs[folderIndex++];
      await createProject({ invoke: env.invoke, folder, projectId });
      let project = await openProject({ invoke: env.invoke, folder, projectId });
      try {
        for (const [step, ...args] of steps()) {
          if (step === 'edit') {
            const result = await project.edits.submitCommands(args[0]);
            assert.equal(result.valid, true, `${args[0].map((c) => c.type).join(', ')}: ${JSON.stringify(result.error)}`);
          } else if (step === 'refused') {
            const result = await project.edits.submitCommands(args[0]);
            assert.equal(result.valid, false);
            assert.equal(result.error.message, args[1]);
          } else if (step === 'same') {
            // What edits of the active scene are checked against is what composing its lines anew gives.
            const ids = { sceneIds: ['s1'] };
            assert.deepEqual(await project.repository.getContextState(ids, { sealed: true }), await project.repository.getContextState(ids));
          } else if (step === 'activate') {
            await project.repository.setActiveSceneId(args[0]);
          } else if (step === 'reopen') {
            await assertMatchesReplay(project);
            await project.close();
            project = await openProject({ invoke: env.invoke, folder, projectId });
          } else if (step === 'lines') {
            const [sceneId, expected] = args;
            const state = await project.repository.getContextState({ sceneIds: [sceneId] });
            for (const [sectionId, ids] of Object.entries(expected)) assert.deepEqual(lineIdsOf(state, sceneId, sectionId), ids, `${sceneId}/${sectionId}`);
          }
        }
        await assertMatchesReplay(project);
      } finally {
        await project.close();
      }
    });
  }
});
