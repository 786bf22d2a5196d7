// The layout editor's preview data: the defaults a layout without a stored preview gets, a stored partial
// preview kept over them, and the panel's fields (counts that fill or cut the lists, row and flag fields).
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { defaultPreview, MAX_PREVIEW_ROWS, previewOf, withPreviewField } from './previewData.js';

describe('preview defaults', () => {
  test('a layout without a stored preview gets the sample dialogue, choices, history, slots and flags', () => {
    const preview = defaultPreview('dialogue-adv');
    assert.deepEqual(preview.dialogue, {
      characterId: null, character: { name: 'Character' }, content: [{ text: 'This is a sample dialogue content.' }], lines: [],
    });
    assert.deepEqual(preview.runtime, { autoMode: false, skipMode: false, isLineCompleted: false, dialogueTextSpeed: 50 });
    assert.deepEqual(preview.choice.items, [{ content: 'Choice 1' }, { content: 'Choice 2' }]);
    assert.deepEqual(preview.historyDialogue.map((row) => row.text), ['History line 1', 'History line 2', 'History line 3']);
    assert.deepEqual(preview.saveSlots, [
      { slotId: 1, image: null, date: '2026-03-10 18:00' }, { slotId: 2, image: null, date: '' }, { slotId: 3, image: null, date: '' },
    ]);
    assert.deepEqual([preview.variables, preview.backgroundImageId], [{}, null]);
  });

  test('an NVL layout gets three lines, the third spoken by the narrator', () => {
    const { lines } = defaultPreview('dialogue-nvl').dialogue;
    assert.deepEqual(lines.map((line) => [line.characterName, line.content[0].text]), [
      ['Character', 'This is the first sample NVL line.'],
      ['Character', 'This is the second sample NVL line.'],
      ['Narrator', 'This is the third sample NVL line.'],
    ]);
  });

  test('a stored partial preview keeps its values over the defaults, section by section', () => {
    const preview = previewOf({ preview: { dialogue: { character: { name: 'Aoi' } }, runtime: { autoMode: true }, saveSlots: [] } }, 'dialogue-nvl');
    assert.equal(preview.dialogue.character.name, 'Aoi');
    assert.equal(preview.dialogue.lines.length, 3);
    assert.deepEqual(preview.runtime, { autoMode: true, skipMode: false, isLineCompleted: false, dialogueTextSpeed: 50 });
    assert.deepEqual(preview.saveSlots, []);
    assert.equal(preview.choice.items.length, 2);
  });
});

describe('preview fields', () => {
  const base = defaultPreview('dialogue-nvl');

  test('raising a count fills the new rows with their sample text; lowering it cuts the list', () => {
    const cases = [
      ['line.count', 5, (p) => p.dialogue.lines.map((line) => line.content[0].text).slice(3), ['This is sample NVL line 4.', 'This is sample NVL line 5.']],
      ['choice.count', 3, (p) => p.choice.items, [{ content: 'Choice 1' }, { content: 'Choice 2' }, { content: 'Choice 3' }]],
      ['history.count', 4, (p) => p.historyDialogue.at(-1), { characterName: 'Character', text: 'History line 4' }],
      ['slot.count', 4, (p) => p.saveSlots.at(-1), { slotId: 4, image: null, date: '' }],
      ['choice.count', 1, (p) => p.choice.items, [{ content: 'Choice 1' }]],
      ['slot.count', -2, (p) => p.saveSlots, []],
      ['history.count', 999, (p) => p.historyDialogue.length, MAX_PREVIEW_ROWS],
    ];
    for (const [field, value, read, expected] of cases) assert.deepEqual(read(withPreviewField(base, field, value)), expected, `${field} = ${value}`);
  });

  test('a count keeps the rows that stay as they were edited', () => {
    const edited = withPreviewField(base, 'choice.1.content', 'Run');
    assert.deepEqual(withPreviewField(edited, 'choice.count', 3).choice.items.map((item) => item.content), ['Choice 1', 'Run', 'Choice 3']);
  });

  test('row, flag, variable and single fields change only their value, leaving the preview given untouched', () => {
    const cases = [
      ['characterName', 'Aoi', (p) => p.dialogue.character.name, 'Aoi'],
      ['characterId', { value: 'c1', label: 'Mio' }, (p) => [p.dialogue.characterId, p.dialogue.character.name], ['c1', 'Mio']],
      ['characterId', null, (p) => [p.dialogue.characterId, p.dialogue.character.name], [null, 'Character']],
      ['dialogueText', 'Hello.', (p) => p.dialogue.content, [{ text: 'Hello.' }]],
      ['line.2.characterName', 'Mio', (p) => p.dialogue.lines[2].characterName, 'Mio'],
      ['line.0.text', 'First!', (p) => p.dialogue.lines[0].content, [{ text: 'First!' }]],
      ['history.1.text', 'Earlier', (p) => p.historyDialogue[1].text, 'Earlier'],
      ['slot.0.image', 'img1', (p) => p.saveSlots[0].image, 'img1'],
      ['slot.0.image', '', (p) => p.saveSlots[0].image, null],
      ['runtime.autoMode', true, (p) => p.runtime.autoMode, true],
      ['runtime.dialogueTextSpeed', '80', (p) => p.runtime.dialogueTextSpeed, 80],
      ['variables.v1', 3, (p) => p.variables, { v1: 3 }],
      ['backgroundImageId', null, (p) => p.backgroundImageId, null],
      ['choice.7.content', 'nowhere', (p) => p.choice.items.length, 2],
      ['unknown', 1, (p) => p, base],
    ];
    const before = structuredClone(base);
    for (const [field, value, read, expected] of cases) assert.deepEqual(read(withPreviewField(base, field, value)), expected, field);
    assert.deepEqual(base, before);
  });
});
