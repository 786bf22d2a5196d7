// The project service through the real SQL bridge: what each operation stores as drafts, what it refuses, and
// that edits sent at once are checked one after another so the project always reopens.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { scenePartitionFor, storyScenePartitionFor } from '../../web/store/events/partitions.js';
import { createStoryFixture } from '../../web/store/fixtures/storyFixture.js';
import { rawSql, startStoreHost } from './storeHost.mjs';
import { MAIN_VIEW_NAME } from '../../web/store/repository/bootstrapHistory.js';
import { VIEW_CHECKPOINT_POLICY } from '../../web/store/repository/projectRepository.js';
import { openProject } from './storeProject.mjs';
import { SCENE_VIEW_NAME } from '../../web/store/repository/sceneProjection.js';
import { closeProjectStore } from '../../web/store/database/projectStore.js';
import { createTestRepositoryManager, serviceForNewProject } from './projectServiceHost.mjs';
import { createDesktopProjectService } from '../../web/project/service/projectService.js';

const projectId = 'svc1';
const S = (sceneId) => storyScenePartitionFor(projectId, sceneId);
const L = (sceneId) => scenePartitionFor(projectId, sceneId);
const say = (text) => ({ actions: { dialogue: { content: [{ text }] } } });
const variableData = { type: 'variable', name: 'Coins', variableType: 'number', scope: 'context', default: 0, value: 0 };

let env;
let nextFolder = 0;
before(async () => { env = await startStoreHost({ folders: 20 }); });
after(() => env.close());

// Each project takes a folder of its own among those the host was granted.
function freshFolder() {
  const folder = env.projectDirs[nextFolder++];
  if (!folder) throw new Error('No granted project folder is left: start the host with more.');
  return folder;
}

async function newService(state = createStoryFixture()) {
  const folder = freshFolder();
  const opened = await serviceForNewProject({ invoke: env.invoke, folder, projectId, state });
  const draftCount = async () => Number((await rawSql(env.invoke, `sqlite:${folder}/project.db`, 'SELECT COUNT(*) AS n FROM local_drafts'))[0].n);
  const draftsSince = async (count) => (await opened.store.listDraftsOrdered()).slice(count).map(({ type, partition, payload }) => ({ type, partition, payload }));
  return { ...opened, folder, draftCount, draftsSince };
}

const ok = (result) => assert.notEqual(result?.valid, false, JSON.stringify(result?.error));

describe('operations and the drafts they store', () => {
  let project;
  before(async () => { project = await newService(); });
  after(() => project.close());

  // Run in order: later rows build on what earlier rows stored.
  const cases = [
    ['a scene placed first', (s) => s.createSceneItem({ sceneId: 's3', name: 'Three', position: 'first' }),
      [{ type: 'scene.create', partition: S('s3'), payload: { sceneId: 's3', parentId: null, index: 0, data: { name: 'Three' } } }]],
    ['a section in it', (s) => s.createSectionItem({ sceneId: 's3', sectionId: 'sec3', name: 'Start' }),
      [{ type: 'section.create', partition: S('s3'), payload: { sceneId: 's3', sectionId: 'sec3', parentId: null, index: 0, data: { name: 'Start' } } }]],
    ['a line after another', (s) => s.createLineItem({ sectionId: 'secA', lineId: 'n1', data: say('new'), position: 'after', positionTargetId: 'l1' }),
      [{ type: 'line.create', partition: L('scene1'), payload: { sectionId: 'secA', lines: [{ lineId: 'n1', data: say('new') }], index: 1 } }]],
    ['a line moved to another scene writes both partitions', (s) => s.moveLineItem({ lineId: 'n1', toSectionId: 'secC', position: 'first' }), [
      { type: 'line.delete', partition: L('scene1'), payload: { lineIds: ['n1'] } },
      { type: 'line.create', partition: L('scene2'), payload: { sectionId: 'secC', lines: [{ lineId: 'n1', data: say('new') }], index: 0 } },
    ]],
    ['an unchanged snapshot stores nothing', (s) => s.syncSectionLinesSnapshot({ sectionId: 'secA', lines: ['l1', 'l2', 'l3'].map((id) => ({ id, ...say(`text ${id}`) })) }), []],
    ['a snapshot deletes, moves, creates and rewrites', (s) => s.syncSectionLinesSnapshot({
      sectionId: 'secA', lines: [{ id: 'l3', ...say('changed') }, { id: 'x1', ...say('fresh') }, { id: 'l1', ...say('text l1') }],
    }), [
      { type: 'line.delete', partition: L('scene1'), payload: { lineIds: ['l2'] } },
      { type: 'line.move', partition: L('scene1'), payload: { lineId: 'l3', toSectionId: 'secA', index: 0 } },
      { type: 'line.create', partition: L('scene1'), payload: { sectionId: 'secA', lines: [{ lineId: 'x1', data: say('fresh') }], index: 1 } },
      { type: 'line.update_actions', partition: L('scene1'), payload: { lineId: 'l3', data: { dialogue: { content: [{ text: 'changed' }] } } } },
    ]],
    ['an image with one new and one known file record', (s) => s.createImage({
      imageId: 'img3', data: { type: 'image', name: 'New', fileId: 'f9', width: 10, height: 5, thumbnailFileId: undefined },
      fileRecords: [{ id: 'f9', mimeType: 'image/png', size: 3, sha256: 'ab' }, { id: 'imgFile' }],
    }), [
      { type: 'file.create', partition: 'm', payload: { fileId: 'f9', data: { mimeType: 'image/png', size: 3, sha256: 'ab' } } },
      { type: 'image.create', partition: 'm', payload: { imageId: 'img3', data: { type: 'image', name: 'New', fileId: 'f9', width: 10, height: 5 }, parentId: null, index: 2 } },
    ]],
    ['a tag in the sounds scope', (s) => s.createTag({ scopeKey: 'sounds', tagId: 't1', data: { type: 'tag', name: 'Loud' } }),
      [{ type: 'tag.create', partition: 'm', payload: { scopeKey: 'sounds', tagId: 't1', data: { type: 'tag', name: 'Loud' } } }]],
    ['a layout, always of the current schema', (s) => s.createLayoutItem({ layoutId: 'lay1', name: 'Menu' }),
      [{ type: 'layout.create', partition: 'm', payload: { layoutId: 'lay1', data: { type: 'layout', name: 'Menu', layoutSchemaVersion: 2, layoutType: 'general', elements: { items: {}, tree: [] } }, parentId: null, index: 0 } }]],
    ['a line split after itself', (s) => s.splitLineItem({ lineId: 'l1', sectionId: 'secA', newLineId: 'l1b', leftDialogue: { content: [{ text: 'te' }] }, newLineData: say('xt l1') }), [
      { type: 'line.update_actions', partition: L('scene1'), payload: { lineId: 'l1', data: { dialogue: { content: [{ text: 'te' }] } } } },
      { type: 'line.create', partition: L('scene1'), payload: { sectionId: 'secA', lines: [{ lineId: 'l1b', data: say('xt l1') }], position: 'after', positionTargetId: 'l1' } },
    ]],
    ['merged back', (s) => s.mergeLineItem({ previousLineId: 'l1', currentLineId: 'l1b', mergedDialogue: { content: [{ text: 'text l1' }] } }), [
      { type: 'line.update_actions', partition: L('scene1'), payload: { lineId: 'l1', data: { dialogue: { content: [{ text: 'text l1' }] } } } },
      { type: 'line.delete', partition: L('scene1'), payload: { lineIds: ['l1b'] } },
    ]],
    ['lines of two scenes deleted, one command per scene', (s) => s.deleteLineItem({ lineIds: ['x1', 'n1', 'nowhere'] }), [
      { type: 'line.delete', partition: L('scene1'), payload: { lineIds: ['x1'] } },
      { type: 'line.delete', partition: L('scene2'), payload: { lineIds: ['n1'] } },
    ]],
    ['a scene moved into a folder, first', (s) => s.reorderSceneItem({ sceneId: 's3', parentId: 'folder1', position: 'first' }),
      [{ type: 'scene.move', partition: S('s3'), payload: { sceneId: 's3', parentId: 'folder1', index: 0 } }]],
    ['a section renamed, its scene found from it', (s) => s.renameSectionItem({ sectionId: 'secB1', name: 'Later' }),
      [{ type: 'section.update', partition: S('scene1'), payload: { sectionId: 'secB1', data: { name: 'Later' } } }]],
    ['sections of two scenes deleted in the main partition', (s) => s.deleteSectionItem({ sectionIds: ['sec3', 'secB1'] }),
      [{ type: 'section.delete', partition: 'm', payload: { sectionIds: ['sec3', 'secB1'] } }]],
    ['an image moved after another', (s) => s.moveImage({ imageId: 'img3', position: 'before', positionTargetId: 'imgFolder' }),
      [{ type: 'image.move', partition: 'm', payload: { imageId: 'img3', parentId: null, index: 0 } }]],
    ['an image updated', (s) => s.updateImage({ imageId: 'img3', data: { name: 'Renamed' } }),
      [{ type: 'image.update', partition: 'm', payload: { imageId: 'img3', data: { name: 'Renamed' } } }]],
    ['a layout element, placed last', (s) => s.createLayoutElement({ layoutId: 'lay1', elementId: 'e1', data: { type: 'text', name: 'Title', textStyleId: 'style1' } }),
      [{ type: 'layout.element.create', partition: 'm', payload: { layoutId: 'lay1', elementId: 'e1', data: { type: 'text', name: 'Title', textStyleId: 'style1' }, parentId: null, index: 0 } }]],
    ['a layout element updated, replacing by default', (s) => s.updateLayoutElement({ layoutId: 'lay1', elementId: 'e1', data: { type: 'text', name: 'Heading' } }),
      [{ type: 'layout.element.update', partition: 'm', payload: { layoutId: 'lay1', elementId: 'e1', data: { type: 'text', name: 'Heading' }, replace: true } }]],
    ['no layout is out of date', (s) => s.upgradeLayoutSchemaVersion({}), []],
    ['a control with its elements', (s) => s.createControlItem({ controlId: 'ctl1', name: 'Keys' }),
      [{ type: 'control.create', partition: 'm', payload: { controlId: 'ctl1', data: { type: 'control', name: 'Keys', elements: { items: {}, tree: [] } }, parentId: null, index: 0 } }]],
    ['tags deleted', (s) => s.deleteTags({ scopeKey: 'sounds', tagIds: ['t1'] }),
      [{ type: 'tag.delete', partition: 'm', payload: { scopeKey: 'sounds', tagIds: ['t1'] } }]],
    ['the initial scene set', (s) => s.setInitialScene({ sceneId: 'scene2' }),
      [{ type: 'story.update', partition: 'm', payload: { data: { initialSceneId: 'scene2' } } }]],
  ];

  for (const [name, operation, expected] of cases) {
    test(name, async () => {
      const before = await project.draftCount();
      ok(await operation(project.service));
      assert.deepEqual(await project.draftsSince(before), expected);
    });
  }

  const refusals = [
    ['a scene id already taken', (s) => s.createSceneItem({ sceneId: 'scene2', name: 'Again' }), /payload.sceneId must not already exist/],
    ['a new file record without its metadata', (s) => s.createImage({ imageId: 'img4', data: { type: 'image', name: 'X', fileId: 'f10' }, fileRecords: [{ id: 'f10', size: 1 }] }),
      /^fileRecord f10 is missing required metadata$/],
    ['a tag scope that is no resource', (s) => s.createTag({ scopeKey: 'scenes', data: { type: 'tag', name: 'No' } }), /^Unsupported tag scope\.$/],
    ['the only text style', (s) => s.deleteTextStyles({ textStyleIds: ['style1'] }), /^At least one text style must remain\.$/],
    ['a folder holding the initial scene', (s) => s.deleteSceneItem({ sceneIds: ['folder1'] }), /^Cannot delete resource, it is currently in use\.$/],
  ];
  for (const [name, operation, message] of refusals) {
    test(`refused, nothing stored: ${name}`, async () => {
      await project.service.setInitialScene({ sceneId: 'scene1' });
      const before = await project.draftCount();
      const state = project.service.getRepositoryState();
      const result = await operation(project.service);
      assert.equal(result.valid, false);
      assert.match(result.error.message, message);
      assert.equal(await project.draftCount(), before);
      assert.deepEqual(project.service.getRepositoryState(), state);
    });
  }
});

describe('deletions never leave a dangling id', () => {
  let project;
  before(async () => {
    project = await newService();
    const s = project.service;
    ok(await s.createCharacter({ characterId: 'ch1', data: { type: 'character', name: 'Ann' } }));
    ok(await s.createVariable({ variableId: 'v1', data: variableData }));
    ok(await s.createTextStyle({ textStyleId: 'style2', data: { type: 'folder', name: 'Styles' } }));
    ok(await s.createImage({ imageId: 'bgFolder', data: { type: 'folder', name: 'Outer' } }));
    ok(await s.createImage({ imageId: 'inner', parentId: 'bgFolder', data: { type: 'folder', name: 'Inner' } }));
    ok(await s.moveImage({ imageId: 'img2', parentId: 'inner' }));
    ok(await s.createLineItem({ sectionId: 'secC', lineId: 'talk', data: { actions: { dialogue: { characterId: 'ch1', content: [{ text: 'hi', textStyleId: 'style1' }] } } } }));
    ok(await s.createLineItem({ sectionId: 'secC', lineId: 'pay', data: { actions: { updateVariable: { variableId: 'v1', operation: 'set', value: 1 }, background: { resourceId: 'img2' } } } }));
  });
  after(() => project.close());

  const cases = [
    ['a character a line speaks with', (s) => s.deleteCharacters({ characterIds: ['ch1'] }), 'in-use', 'Cannot delete resource, it is currently in use.'],
    ['a variable a line sets', (s) => s.deleteVariables({ variableIds: ['v1'] }), 'in-use', 'Cannot delete resource, it is currently in use.'],
    ['a folder whose sub-folder holds a used image', (s) => s.deleteImages({ imageIds: ['bgFolder'] }), 'in-use', 'Cannot delete folder. There are items in use.'],
    ['every text style, the folder included', (s) => s.deleteTextStyles({ textStyleIds: ['style1', 'style2'] }), 'minimum-text-style', 'At least one text style must remain.'],
  ];
  for (const [name, operation, code, message] of cases) {
    test(name, async () => {
      const before = await project.draftCount();
      const result = await operation(project.service);
      assert.deepEqual([result.valid, result.error?.code, result.error?.message], [false, code, message]);
      assert.equal(await project.draftCount(), before);
    });
  }

  test('the usage answer names where an image is used', async () => {
    const usage = await project.service.checkResourceUsage({ itemId: 'img2', checkTargets: ['scenes', 'layouts'] });
    assert.equal(usage.isUsed, true);
    assert.ok(usage.count >= 1);
    const guarded = await project.service.deleteImageIfUnused({ imageId: 'img2', checkTargets: ['scenes'] });
    assert.equal(guarded.deleted, false);
  });
});

describe('scene deletion', () => {
  let project;
  before(async () => { project = await newService(); });
  after(() => project.close());

  test('a scene whose sections only lead to each other can go; one led into from outside cannot', async () => {
    const s = project.service;
    ok(await s.createSceneWithInitialContent({ sceneId: 'loop', name: 'Loop', sectionId: 'la', sectionName: 'A', lineId: 'j1',
      lineData: { actions: { sectionTransition: { sceneId: 'loop', sectionId: 'la' } } } }));
    ok(await s.createLineItem({ sectionId: 'secA', lineId: 'jump', data: { actions: { sectionTransition: { sceneId: 'scene2', sectionId: 'secC' } } } }));
    const usage = await s.checkSceneDeletionUsage({ sceneId: 'scene2' });
    assert.deepEqual(usage.reasons, [{ type: 'incoming-scene-transition', sceneId: 'scene2', sourceSceneId: 'scene1' }]);
    assert.deepEqual((await s.checkSceneDeletionUsage({ sceneId: 'folder1' })).reasons, [{ type: 'initial-scene', sceneId: 'scene1' }]);
    assert.equal((await s.deleteSceneIfUnused({ sceneId: 'scene2' })).deleted, false);
    const deleted = await s.deleteSceneIfUnused({ sceneId: 'loop' });
    assert.equal(deleted.deleted, true, JSON.stringify(deleted));
    assert.equal(s.getRepositoryState().scenes.items.loop, undefined);
  });

  test('a section stays while a line elsewhere leads into it; lines inside the deleted sections do not count', async () => {
    const s = project.service;
    const refused = await s.deleteSectionItem({ sectionIds: ['secC'] });
    assert.deepEqual([refused.valid, refused.error.code, refused.error.message], [false, 'in-use', 'Cannot delete resource, it is currently in use.']);
    assert.deepEqual(refused.error.details.lines, [{ lineId: 'jump', sectionId: 'secC' }]);
    ok(await s.createLineItem({ sectionId: 'secB1', lineId: 'up', data: { actions: { sectionTransition: { sceneId: 'scene1', sectionId: 'secB' } } } }));
    ok(await s.deleteSectionItem({ sectionIds: ['secB'] }));
    assert.equal(s.getRepositoryState().scenes.items.scene1.sections.items.secB1, undefined);
  });
});

test('opening upgrades layouts without a schema version with one command', async () => {
  const state = createStoryFixture();
  const layout = (id, version) => ({ id, type: 'layout', name: id, layoutType: 'general', elements: { items: {}, tree: [] }, ...(version ? { layoutSchemaVersion: version } : {}) });
  state.layouts = { items: { unversioned: layout('unversioned'), current: layout('current', 2) }, tree: [{ id: 'unversioned' }, { id: 'current' }] };
  const folder = freshFolder();
  const project = await serviceForNewProject({ invoke: env.invoke, folder, projectId, state });
  const drafts = (await project.store.listDraftsOrdered()).slice(1).map(({ type, payload }) => ({ type, payload }));
  assert.deepEqual(drafts, [{ type: 'layout.schema.upgrade', payload: { layoutIds: ['unversioned'], targetSchemaVersion: 2 } }]);
  await project.close();
});

test('duplicates land right after their source with new ids', async () => {
  const project = await newService();
  const s = project.service;
  ok(await s.createLayoutItem({ layoutId: 'lay1', name: 'Menu', elements: { items: { e1: { id: 'e1', type: 'text', name: 'T' } }, tree: [{ id: 'e1' }] } }));
  const layoutCopy = await s.duplicateLayoutItem({ layoutId: 'lay1' });
  const styleCopy = await s.duplicateTextStyle({ textStyleId: 'style1' });
  const state = s.getRepositoryState();
  assert.deepEqual(state.layouts.tree.map((node) => node.id), ['lay1', layoutCopy]);
  const [elementId] = Object.keys(state.layouts.items[layoutCopy].elements.items);
  assert.notEqual(elementId, 'e1');
  assert.deepEqual(state.layouts.items[layoutCopy].elements.tree, [{ id: elementId }]);
  assert.deepEqual(state.textStyles.tree.map((node) => node.id), ['style1', styleCopy]);
  assert.equal(state.textStyles.items[styleCopy].fontId, 'font1');
  assert.deepEqual(await s.duplicateTextStyle({ textStyleId: 'nope' }), { valid: false, error: { message: 'Text style not found.' } });
  assert.deepEqual(await s.duplicateLayoutItem({ layoutId: 'nope' }), { valid: false, error: { message: 'Layout not found.' } });

  ok(await s.createLayoutItem({ layoutId: 'menus', name: 'Menus', data: { type: 'folder' } }));
  ok(await s.createLayoutItem({ layoutId: 'lay2', name: 'Pause', parentId: 'menus' }));
  const nestedCopy = await s.duplicateLayoutItem({ layoutId: 'lay2' });
  const folder = s.getRepositoryState().layouts.tree.find((node) => node.id === 'menus');
  assert.deepEqual(folder.children.map((node) => node.id), ['lay2', nestedCopy]);
  await project.close();
});

describe('edits sent at once', () => {
  test('each is checked against what the earlier ones stored, and the project reopens', async () => {
    const state = createStoryFixture();
    state.layouts = { items: { lay1: { id: 'lay1', type: 'layout', name: 'Menu', layoutType: 'general', layoutSchemaVersion: 2, elements: { items: {}, tree: [] } } }, tree: [{ id: 'lay1' }] };
    let project = await newService(state);
    const s = project.service;
    const results = await Promise.all([
      s.deleteImages({ imageIds: ['img2'] }),
      s.createLayoutElement({ layoutId: 'lay1', elementId: 'e1', data: { type: 'rect', name: 'Back', imageId: 'img2' } }),
      s.createSceneItem({ sceneId: 'p1', name: 'P1' }),
      s.createSceneItem({ sceneId: 'p1', name: 'P1 again' }),
    ]);
    assert.deepEqual(results.map((result) => result.valid !== false), [true, false, true, false]);
    assert.match(results[1].error.message, /imageId must reference an existing non-folder image/);
    const stored = s.getRepositoryState();
    await project.close();
    project = await reopen(project.folder);
    assert.deepEqual(project.service.getRepositoryState(), stored);
    await project.close();
  });
});

async function reopen(folder) {
  const manager = createTestRepositoryManager({ invoke: env.invoke, folders: new Map([[projectId, folder]]) });
  const service = createDesktopProjectService({ navigation: { getPayload: () => ({ p: projectId }) }, repositoryManager: manager });
  await service.ensureRepository();
  return { service, close: () => service.releaseProjectRuntime(projectId) };
}

describe('versions', () => {
  test('changes made at once all survive', async () => {
    const project = await newService();
    const s = project.service;
    await Promise.all([
      s.addVersionToProject(projectId, { id: 'v1', name: 'One' }),
      s.addVersionToProject(projectId, { id: 'v2', name: 'Two' }),
      s.updateVersionInProject(projectId, 'v1', { name: 'First' }),
      s.addVersionToProject(projectId, { id: 'v3', name: 'Three' }),
      s.deleteVersionFromProject(projectId, 'v2'),
    ]);
    assert.deepEqual(await project.store.app.get('versions'), [{ id: 'v3', name: 'Three' }, { id: 'v1', name: 'First' }]);
    await project.close();
  });

  test('new notes replace an older record\'s description; a rename keeps it', async () => {
    const project = await newService();
    const s = project.service;
    await project.store.app.set('versions', [
      { id: 'old', name: 'Old', description: 'before', actionIndex: 3 },
      { id: 'kept', name: 'Kept', description: 'stays' },
    ]);
    await s.updateVersionInProject(projectId, 'old', { name: 'Old', notes: 'after' });
    await s.updateVersionInProject(projectId, 'kept', { name: 'Renamed' });
    assert.deepEqual(await project.store.app.get('versions'), [
      { id: 'old', name: 'Old', notes: 'after', actionIndex: 3 },
      { id: 'kept', name: 'Renamed', description: 'stays' },
    ]);
    await project.close();
  });
});

// Where a view's stored checkpoint stands, once every write already asked of the store is done.
async function storedCheckpoint(project, viewName, partition) {
  await project.store.app.get('settled');
  const [row] = await rawSql(env.invoke, `sqlite:${project.folder}/project.db`,
    'SELECT last_committed_id AS position, updated_at AS at FROM materialized_view_state WHERE view_name = $1 AND partition = $2', [viewName, partition]);
  return { position: Number(row.position), at: Number(row.at) };
}

describe('a change once stored is never reported lost', () => {
  test('a checkpoint that cannot be written only warns: the changes are kept once, and a retry is refused', async (t) => {
    const project = await newService();
    const s = project.service;
    await rawSql(env.invoke, `sqlite:${project.folder}/project.db`,
      `CREATE TRIGGER refuse_checkpoints BEFORE INSERT ON materialized_view_state WHEN NEW.view_name = '${MAIN_VIEW_NAME}'
      BEGIN SELECT RAISE(ABORT, 'checkpoint refused'); END`);
    const warnings = [];
    t.mock.method(console, 'warn', (...args) => warnings.push(args));
    const before = await project.draftCount();
    // Enough edits that the checkpoint is due without waiting for a quiet moment.
    const sceneIds = Array.from({ length: VIEW_CHECKPOINT_POLICY.maxDirtyEvents }, (_, i) => `kept${i}`);
    for (const sceneId of sceneIds) ok(await s.createSceneItem({ sceneId, name: sceneId }));
    assert.deepEqual(warnings.map(([message, details]) => [message, details.projectId, details.error.message.includes('checkpoint refused')]),
      [['Failed to flush repository checkpoint after command submit', projectId, true]]);
    assert.equal(s.getRepositoryState().scenes.items.kept0.name, 'kept0');
    const retry = await s.createSceneItem({ sceneId: 'kept0', name: 'kept0' });
    assert.equal(retry.valid, false);
    assert.equal(await project.draftCount(), before + sceneIds.length);
    t.mock.restoreAll();
    await rawSql(env.invoke, `sqlite:${project.folder}/project.db`, 'DROP TRIGGER refuse_checkpoints');
    await project.close();
    const reopened = await reopen(project.folder);
    const scenes = reopened.service.getRepositoryState().scenes.items;
    assert.deepEqual(sceneIds.filter((sceneId) => scenes[sceneId]?.name !== sceneId), []);
    await reopened.close();
  });

  test('an edit stores its drafts only; the main checkpoint follows a quiet moment and reopens the project', async (t) => {
    const project = await newService();
    const s = project.service;
    const mainCheckpoint = () => storedCheckpoint(project, MAIN_VIEW_NAME, 'm');
    const opened = await mainCheckpoint();
    t.mock.timers.enable({ apis: ['setTimeout'] });
    for (const name of ['One', 'Two', 'Three']) ok(await s.createSceneItem({ sceneId: name.toLowerCase(), name }));
    t.mock.timers.tick(VIEW_CHECKPOINT_POLICY.debounceMs - 1);
    assert.deepEqual(await mainCheckpoint(), opened);
    t.mock.timers.tick(1);
    assert.equal((await mainCheckpoint()).position, await project.draftCount());
    t.mock.timers.reset();
    await project.close();
    const reopened = await openProject({ invoke: env.invoke, folder: project.folder, projectId });
    assert.equal(reopened.reusedCheckpoint, true);
    assert.equal(reopened.repository.getState().scenes.items.three.name, 'Three');
    await reopened.close();
  });

  test('line edits leave the scene checkpoint to a quiet moment; an editor stopped before the next one loses no line', async (t) => {
    const project = await newService();
    const s = project.service;
    const sceneCheckpoint = () => storedCheckpoint(project, SCENE_VIEW_NAME, L('scene1'));
    t.mock.timers.enable({ apis: ['setTimeout'] });
    const text = (i) => ({ content: [{ text: `edit ${i}` }] });
    ok(await s.updateLineDialogueAction({ lineId: 'l1', dialogue: text(1) }));
    const first = await sceneCheckpoint();
    ok(await s.updateLineDialogueAction({ lineId: 'l2', dialogue: text(2) }));
    ok(await s.updateLineDialogueAction({ lineId: 'l3', dialogue: text(3) }));
    assert.deepEqual(await sceneCheckpoint(), first);
    t.mock.timers.tick(VIEW_CHECKPOINT_POLICY.debounceMs);
    assert.equal((await sceneCheckpoint()).position, await project.draftCount());
    ok(await s.updateLineDialogueAction({ lineId: 'l1', dialogue: text(4) }));
    assert.ok((await sceneCheckpoint()).position < await project.draftCount());
    t.mock.timers.reset();
    // Stopped: the store closes without the repository's last checkpoints.
    await closeProjectStore({ projectPath: project.folder });
    const reopened = await reopen(project.folder);
    const scene = (await reopened.service.getRepository().getContextState({ sceneIds: ['scene1'] })).scenes.items.scene1;
    const said = Object.fromEntries(Object.entries(scene.sections.items.secA.lines.items).map(([id, line]) => [id, line.actions.dialogue.content[0].text]));
    assert.deepEqual(said, { l1: 'edit 4', l2: 'edit 2', l3: 'edit 3' });
    await reopened.close();
  });

  test('leaving a project while edits are on their way stores them first', async () => {
    const project = await newService();
    const s = project.service;
    const context = await s.ensureCommandContext();
    const edits = [
      s.createSceneItem({ sceneId: 'late1', name: 'Late one' }),
      s.submitCommandWithContext(context, s.createCommandWithContext(context, { type: 'scene.create', payload: { sceneId: 'late2', parentId: null, index: 0, data: { name: 'Late two' } }, partition: S('late2') })),
    ];
    await project.close();
    for (const result of await Promise.all(edits)) ok(result);
    const reopened = await reopen(project.folder);
    const scenes = reopened.service.getRepositoryState().scenes.items;
    assert.deepEqual([scenes.late1?.name, scenes.late2?.name], ['Late one', 'Late two']);
    await reopened.close();
  });

  test('a context plans its next command against what it submitted itself', async () => {
    const project = await newService();
    const s = project.service;
    const context = await s.ensureCommandContext();
    const create = (sceneId) => s.createCommandWithContext(context, { type: 'scene.create', partition: S(sceneId),
      payload: { sceneId, ...s.buildPlacementPayload(context.state.scenes.tree, { position: 'last' }), data: { name: sceneId } } });
    ok(await s.submitCommandWithContext(context, create('c1')));
    assert.ok(context.state.scenes.items.c1, 'the context holds its own scene');
    ok(await s.submitCommandWithContext(context, create('c2')));
    assert.deepEqual(s.getRepositoryState().scenes.tree.map((node) => node.id).slice(-2), ['c1', 'c2']);
    await project.close();
  });
});
