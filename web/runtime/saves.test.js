import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { createSaveLoadPreprocessor, thumbnailSize } from './saveLoadPreparation.js';
import { createStoryProjectData, createTestPlayer } from './story.fixture.js';

const read = (player, count = 1) => {
  for (let i = 0; i < count; i += 1) {
    player.complete();
    player.engine.handleActions({ nextLine: {} });
  }
};
const settle = () => new Promise((resolve) => setImmediate(resolve));

/** A player that trained (score 10), reached the victory section and saved in slot "3". */
function savedPlayer() {
  const player = createTestPlayer();
  read(player, 2);
  player.engine.handleActions({ updateVariable: { id: 'note', operations: [{ variableId: 'name', op: 'set', value: 'Ada' }] } });
  player.engine.handleActions({ sectionTransition: { sectionId: 'training' } });
  read(player, 2);
  player.engine.handleActions({ saveSlot: { slotId: '3', savedAt: 1000, thumbnailImage: 'data:image/jpeg;base64,AA==' } });
  return player;
}

describe('save slots', () => {
  test('saving stores slot 3 under "3" with the number as its id, and writes every slot', async () => {
    const player = savedPlayer();
    player.engine.handleActions({ saveSlot: { slotId: 'auto' } });
    const slots = player.engine.selectSaveSlotMap();
    assert.deepEqual(Object.keys(slots), ['3', 'auto']);
    assert.equal(slots['3'].slotId, 3);
    assert.equal(slots.auto.slotId, 'auto');
    assert.equal(slots['3'].image, 'data:image/jpeg;base64,AA==');
    assert.deepEqual(slots['3'].state.contexts[0].pointers.read, { sectionId: 'victory', lineId: 'v1' });
    const timeline = slots['3'].state.contexts[0].rollback.timeline;
    assert.deepEqual(timeline[2].executedActions, [{ type: 'updateVariable', payload: { id: 'note', operations: [{ variableId: 'name', op: 'set', value: 'Ada' }] } }]);
    await settle();
    assert.deepEqual(Object.keys(player.persistence.calls.filter((call) => call.method === 'saveSlots').at(-1).value), ['3', 'auto']);
  });

  test('loading restores the position and context variables, not device variables, with modes off', () => {
    const player = savedPlayer();
    player.engine.handleActions({ updateVariable: { id: 'spend', operations: [{ variableId: 'coins', op: 'set', value: 1 }] } });
    player.engine.handleActions({ resetStoryAtSection: { sectionId: 'intro' } });
    player.engine.handleActions({ startAutoMode: {}, pushOverlay: { resourceId: 'menu' } });
    player.engine.handleActions({ loadSlot: { slotId: 3 } });
    assert.deepEqual(player.engine.selectCurrentPointer().pointer, { sceneId: 'chapter-2', sectionId: 'victory', lineId: 'v1' });
    assert.deepEqual([player.variables().score, player.variables().name, player.variables().coins], [10, 'Ada', 1]);
    assert.deepEqual([player.engine.selectAutoMode(), player.engine.selectOverlayStack()], [false, []]);
    player.engine.handleActions({ rollbackByOffset: { offset: -2 } });
    assert.deepEqual([player.lineId(), player.variables().name, player.variables().score], ['t1', 'Ada', 10], 'the saved timeline replays');
    player.engine.handleActions({ rollbackByOffset: { offset: -1 } });
    assert.deepEqual([player.lineId(), player.variables().name, player.variables().score], ['i3', '', 0], 'back on i3, as it was entered');
  });

  test('slot actions check their slot id; an unknown slot loads nothing', () => {
    const player = createTestPlayer();
    assert.throws(() => player.engine.handleActions({ saveSlot: { slotId: '' } }), { message: 'saveSlot requires slotId' });
    assert.throws(() => player.engine.handleActions({ loadSlot: {} }), { message: 'loadSlot requires slotId' });
    assert.throws(() => player.engine.handleActions({ saveSlot: { slotId: '__proto__' } }), { message: 'Invalid save slot id "__proto__".' });
    player.engine.handleActions({ loadSlot: { slotId: 9 } });
    assert.equal(player.lineId(), 'i1');
  });

  test('page 2 of 6 slots lists slot ids 7 to 12, empty slots as {slotId}', () => {
    const player = createTestPlayer();
    player.engine.handleActions({ saveSlot: { slotId: 8, savedAt: 5 } });
    player.engine.handleActions({ setSaveLoadPagination: { value: 2 } });
    const page = player.engine.selectSaveSlotPage({});
    assert.deepEqual(page.map((slot) => slot.slotId), [7, 8, 9, 10, 11, 12]);
    assert.deepEqual(page[0], { slotId: 7 });
    assert.equal(page[1].savedAt, 5);
  });
});

describe('damaged and older slots', () => {
  const withSlot = (mutate) => {
    const player = savedPlayer();
    const record = structuredClone(player.engine.selectSaveSlot({ slotId: 3 }));
    mutate(record);
    return createTestPlayer({ global: { saveSlots: { 3: record } } });
  };

  const failures = [
    ['a line deleted from the project', (r) => { r.state.contexts[0].pointers.read.lineId = 'gone'; }, 'Malformed save slot contexts[0].pointers.read: line "gone" does not exist in section "victory".'],
    ['a missing section', (r) => { r.state.contexts[0].pointers.read.sectionId = 'lost'; }, 'Malformed save slot contexts[0].pointers.read: section "lost" does not exist in projectData.'],
    ['no contexts', (r) => { r.state.contexts = []; }, 'Malformed save slot state: contexts must be a non-empty array.'],
    ['variables that are not an object', (r) => { r.state.contexts[0].variables = 'x'; }, 'Malformed save slot contexts[0].variables entry.'],
    ['a runtime page given as text', (r) => { r.state.contexts[0].runtime = { saveLoadPagination: 'two' }; }, 'saveLoadPagination requires a finite numeric value'],
  ];
  for (const [name, mutate, message] of failures) {
    test(`${name} fails to load and changes nothing`, () => {
      const player = withSlot(mutate);
      const before = player.engine.selectSystemState().contexts;
      assert.throws(() => player.engine.handleActions({ loadSlot: { slotId: 3 } }), { message });
      assert.deepEqual(player.engine.selectSystemState().contexts, before);
    });
  }

  test('a damaged timeline is rebuilt around the slot position', () => {
    const player = withSlot((record) => {
      const rollback = record.state.contexts[0].rollback;
      rollback.timeline[1] = { sectionId: 'intro', lineId: 'nope' };
      rollback.currentIndex = 99;
      rollback.replayStartIndex = -4;
    });
    player.engine.handleActions({ loadSlot: { slotId: 3 } });
    const { rollback } = player.engine.selectSystemState().contexts[0];
    assert.deepEqual(rollback.timeline.map((entry) => entry.lineId), ['i1', 'i3', 't1', 't2', 't3', 'v1']);
    assert.deepEqual([rollback.currentIndex, rollback.replayStartIndex], [5, 0]);
    assert.equal(player.variables().name, 'Ada', 'saved variables are kept');
  });

  test('a saved runtime page is normalised: 0 becomes 1, 2.7 becomes 2', () => {
    for (const [saved, page] of [[0, 1], [2.7, 2]]) {
      const player = withSlot((record) => { record.state.contexts[0].runtime = { saveLoadPagination: saved }; });
      player.engine.handleActions({ loadSlot: { slotId: 3 } });
      assert.equal(player.engine.selectRuntime().saveLoadPagination, page);
    }
  });

  test('slots loaded at start: older records are renamed, foreign ones dropped with a warning', (t) => {
    const warn = t.mock.method(console, 'warn', () => undefined);
    const saveSlots = {
      1: { formatVersion: 1, slotKey: '1', date: 77, state: { contexts: [] } },
      2: { formatVersion: 2, state: {} },
      4: { formatVersion: '1', state: {} },
      5: 'garbage',
    };
    const player = createTestPlayer({ global: { saveSlots } });
    assert.deepEqual(player.engine.selectSaveSlotMap(), { 1: { formatVersion: 1, slotId: 1, savedAt: 77, state: { contexts: [] } } });
    assert.deepEqual(warn.mock.calls.map((call) => call.arguments[0]), [
      'Hydrated save slot "2" failed validation: Unsupported save slot formatVersion "2".',
      'Hydrated save slot "4" failed validation: Malformed save slot formatVersion.',
      'Hydrated save slot "5" failed validation: Malformed save slot.',
    ]);
  });
});

describe('save and load preparation', () => {
  const preprocess = createSaveLoadPreprocessor({ captureThumbnail: async () => 'data:image/jpeg;base64,TH==', preloadImage: async () => undefined });

  test('slot actions take the clicked slot; saves get a thumbnail, also inside a confirm dialog', async () => {
    const payload = {
      _event: { slotId: 4 },
      actions: {
        loadSlot: {},
        saveSaveSlot: {},
        showConfirmDialog: { resourceId: 'c', confirmActions: { saveSlot: {} }, cancelActions: { saveSlot: { slotId: 1 } } },
      },
    };
    const prepared = await preprocess('click', payload);
    assert.deepEqual(prepared.actions, {
      loadSlot: { slotId: 4 },
      saveSaveSlot: { slot: 4, thumbnailImage: 'data:image/jpeg;base64,TH==' },
      showConfirmDialog: {
        resourceId: 'c',
        confirmActions: { saveSlot: { slotId: 4, thumbnailImage: 'data:image/jpeg;base64,TH==' } },
        cancelActions: { saveSlot: { slotId: 1, thumbnailImage: 'data:image/jpeg;base64,TH==' } },
      },
    });
    assert.deepEqual(payload.actions.loadSlot, {}, 'the original payload is not changed');
  });

  test('a failed preload is reported when asked, else raised', async () => {
    const failing = { captureThumbnail: async () => 'data:', preloadImage: async () => { throw new Error('decode'); } };
    const reported = [];
    await createSaveLoadPreprocessor({ ...failing, onPreloadFailure: (error) => reported.push(error.message) })('click', { actions: { saveSlot: { slotId: 1 } } });
    assert.deepEqual(reported, ['decode']);
    await assert.rejects(createSaveLoadPreprocessor(failing)('click', { actions: { saveSlot: { slotId: 1 } } }), { message: 'decode' });
  });

  test('a click on a save slot element saves that slot with a thumbnail through the runner', async () => {
    const player = createTestPlayer();
    const handler = player.runner.createVelmoraGraphicsEventHandler({ preprocessPayload: preprocess });
    await handler('click', { _event: { slotId: 5 }, actions: { saveSlot: {} } });
    const record = player.engine.selectSaveSlot({ slotId: 5 });
    assert.deepEqual([record.slotId, record.image], [5, 'data:image/jpeg;base64,TH==']);
  });

  test('thumbnails fit 400 x 225 without enlarging', () => {
    assert.deepEqual(thumbnailSize(1920, 1080), { width: 400, height: 225 });
    assert.deepEqual(thumbnailSize(300, 100), { width: 300, height: 100 });
    assert.deepEqual(thumbnailSize(4000, 1), { width: 400, height: 1 });
  });

  test('a slot saved by one engine loads in a fresh one with its position and variables', () => {
    const saved = savedPlayer().engine.selectSaveSlotMap();
    const player = createTestPlayer({ projectData: createStoryProjectData(), global: { saveSlots: structuredClone(saved) } });
    player.engine.handleActions({ loadSlot: { slotId: '3' } });
    assert.deepEqual([player.lineId(), player.variables().score, player.variables().name], ['v1', 10, 'Ada']);
  });
});
