import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { deleteLine, dialogueForShortcut, insertLine, swapLine } from './lineCommands.js';
import { actionsAfterDialogDelete, actionsAfterListDelete, submitWrites } from './lineActionWrites.js';
import { buildLineDecorations } from './lineDecorations.js';
import { sectionStatistics } from './sectionStatistics.js';

const lines = [{ id: 'a' }, { id: 'b' }, { id: 'c' }];
const ids = (list) => list.map((line) => line.id);

describe('line commands', () => {
  test('new lines go before, after or at the end', () => {
    assert.deepEqual(ids(insertLine(lines, { lineId: 'b', position: 'before', newId: 'n' })), ['a', 'n', 'b', 'c']);
    assert.deepEqual(ids(insertLine(lines, { lineId: 'b', position: 'after', newId: 'n' })), ['a', 'b', 'n', 'c']);
    assert.deepEqual(ids(insertLine(lines, { lineId: 'x', newId: 'n' })), ['a', 'b', 'c', 'n']);
  });

  test('swapping stops at the ends', () => {
    assert.deepEqual(ids(swapLine(lines, { lineId: 'b', direction: 'up' })), ['b', 'a', 'c']);
    assert.equal(swapLine(lines, { lineId: 'a', direction: 'up' }), lines);
    assert.equal(swapLine(lines, { lineId: 'c', direction: 'down' }), lines);
  });

  test('deleting selects the next line, else the previous; the only line stays', () => {
    assert.deepEqual(deleteLine(lines, 'b'), { lines: [{ id: 'a' }, { id: 'c' }], selectedLineId: 'c' });
    assert.equal(deleteLine(lines, 'c').selectedLineId, 'b');
    assert.equal(deleteLine([{ id: 'a' }], 'a'), null);
  });

  test('character shortcuts', () => {
    const characters = { k: { id: 'k', shortcut: ' 1 ' }, m: { id: 'm', shortcut: '2' } };
    const line = { actions: { dialogue: { characterId: 'k', content: [{ text: 'hi' }] } } };
    const cases = [['0', { content: [{ text: 'hi' }] }], ['2', { characterId: 'm', content: [{ text: 'hi' }] }], ['1', null], ['3', null]];
    for (const [digit, expected] of cases) assert.deepEqual(dialogueForShortcut(line, digit, characters), expected, digit);
    assert.equal(dialogueForShortcut({ actions: {} }, '0', characters), null);
  });
});

describe('section statistics', () => {
  const collection = (items) => ({ items: Object.fromEntries(items.map((item) => [item.id, item])), tree: items.map(({ id }) => ({ id })) });
  const state = {
    story: { initialSceneId: 's1' },
    layouts: collection([{ id: 'menu', elements: collection([{ id: 'b', click: { payload: { actions: { sectionTransition: { sceneId: 's2', sectionId: 'c' } } } } }]) }]),
    controls: collection([]),
    scenes: collection([
      { id: 's1', sections: collection([
        { id: 'a', lines: collection([{ id: 'l1', actions: { choice: { resourceId: 'menu', items: [{}, {}] } } }]) },
        { id: 'b', lines: collection([{ id: 'l2', actions: {} }]) },
        { id: 'd', lines: collection([{ id: 'l3', actions: { sectionTransition: { sectionId: 'a' } } }]) },
      ]) },
      { id: 's2', sections: collection([{ id: 'c', lines: collection([]) }]) },
    ]),
  };

  test('a section whose only transition is on a button of a layout its line names is not a dead end', () => {
    const [a, b, d] = sectionStatistics(state, 's1');
    assert.deepEqual([a.targets, a.choiceCount, a.isDeadEnd, a.isInitial], [['s2::c'], 2, false, true]);
    assert.deepEqual([b.lineCount, b.isDeadEnd], [1, true]);
    assert.deepEqual([d.targets, d.isMenuReturn, d.isDeadEnd], [['s1::a'], true, false]);
  });

  test('draft lines count in place of the stored ones', () => {
    const [, b] = sectionStatistics(state, 's1', { b: [{ id: 'x', actions: { sectionTransition: { sceneId: 's2' } } }] });
    assert.deepEqual([b.targets, b.isDeadEnd], [['s2::c'], false]);
  });
});

describe('actions dialog writes', () => {
  test('navigation merges at once; dialogue keeps its words; the rest merges after it; uncloneable is refused', () => {
    assert.deepEqual(submitWrites({ sectionTransition: { sceneId: 's', sectionId: 'x' } }).writes, [
      { data: { sectionTransition: { sceneId: 's', sectionId: 'x' } }, message: 'Failed to save section transition' },
    ]);
    assert.deepEqual(submitWrites({ dialogue: { mode: 'adv', ui: { resourceId: 'd' } }, bgm: { resourceId: 'm' } }).writes, [
      { data: { dialogue: { mode: 'adv', ui: { resourceId: 'd' } } }, preserve: ['dialogue.content'], message: 'Failed to save dialogue action' },
      { data: { bgm: { resourceId: 'm' } }, message: 'Failed to save line actions' },
    ]);
    assert.equal(submitWrites({ dialogue: { content: [{ text: 'a' }] } }).writes[0].preserve, undefined);
    assert.deepEqual(submitWrites({ bgm: { play: () => 1 } }), { error: 'Invalid action payload (non-serializable data)' });
  });

  test('deleting from the dialog clears presentation kinds; from the list, dialogue keeps its words', () => {
    const actions = { dialogue: { characterId: 'k', content: [{ text: 'hi' }] }, bgm: { resourceId: 'm' }, choice: { items: [] } };
    assert.deepEqual(actionsAfterDialogDelete(actions, 'bgm').bgm, {});
    assert.equal('choice' in actionsAfterDialogDelete(actions, 'choice'), false);
    assert.deepEqual(actionsAfterListDelete(actions, 'dialogue').dialogue, { content: [{ text: 'hi' }] });
    assert.equal('bgm' in actionsAfterListDelete(actions, 'bgm'), false);
  });
});

describe('line decorations', () => {
  test("sprites, visuals and the speaker's picture come from the line's changes and the state after it", () => {
    const state = {
      characters: { items: { k: { fileId: 'face', sprites: { items: { s1: { fileId: 'smile' } } } } } },
      images: { items: { i1: { fileId: 'img' } } }, videos: { items: { v1: { fileId: 'mp4', thumbnailFileId: 'vthumb' } } },
    };
    const lines = [{ id: 'a', actions: {} }, { id: 'b', actions: {} }];
    const changes = { lines: [
      { id: 'a', changes: { character: { changeType: 'add', data: { items: [{ id: 'k', sprites: [{ id: 'g', resourceId: 's1' }] }] } } }, presentationState: { dialogue: { characterId: 'k' } } },
      { id: 'b', changes: { visual: { changeType: 'update', data: { items: [{ resourceId: 'i1' }, { resourceId: 'v1' }] } }, character: { changeType: 'delete', data: {} } }, presentationState: {} },
    ] };
    const decorations = buildLineDecorations(state, lines, changes);
    assert.deepEqual(decorations.a.characterSprites, { changeType: 'add', items: [{ fileId: 'smile' }] });
    assert.equal(decorations.a.characterFileId, 'face');
    assert.deepEqual(decorations.b.visual, { changeType: 'update', items: [{ fileId: 'img' }, { fileId: 'vthumb' }] });
    assert.deepEqual(decorations.b.characterSprites, { changeType: 'delete', items: [] });
    assert.equal(decorations.b.characterFileId, undefined);
  });
});
