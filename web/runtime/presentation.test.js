import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { dialogueHistory } from './dialogueData.js';
import { presentationChanges, presentationOf, reduceLine, stripPresentation } from './presentation.js';

const say = (content, extra = {}) => ({ dialogue: { ui: { resourceId: 'ui' }, content: [{ text: content }], ...extra } });
const fade = { resourceId: 'fade' };
const keep = { resourceId: 'glow', playback: { continuity: 'persistent' } };

describe('presentation of a run of lines', () => {
  const cases = [
    ['cleanAll with a background shows only the new background',
      [{ background: { resourceId: 'a' }, bgm: { resourceId: 'm' }, ...say('hi') }, { cleanAll: true, background: { resourceId: 'b' } }],
      (p) => assert.deepEqual(p, { background: { resourceId: 'b' } })],
    ['a bgm without resourceId stops the music; lines without bgm keep it',
      [{ bgm: { resourceId: 'm' } }, {}, {}],
      (p) => assert.deepEqual(p.bgm, { resourceId: 'm', loop: true })],
    ['a bgm without resourceId silences it',
      [{ bgm: { resourceId: 'm', loop: false } }, { bgm: {} }],
      (p) => assert.equal(p.bgm, undefined)],
    ['sound effects last for their own line only',
      [{ sfx: { items: [{ resourceId: 's' }] } }, {}],
      (p) => assert.equal(p.sfx, undefined)],
    ['an adv dialogue then a silent line hides the text but keeps a persisting speaker',
      [say('hi', { characterId: 'hero', persistCharacter: true, character: { name: 'Hero' } }), {}],
      (p) => assert.deepEqual(p.dialogue, { ui: { resourceId: 'ui' }, characterId: 'hero', persistCharacter: true, character: { name: 'Hero' } })],
    ['without persistCharacter the silent line drops the speaker too',
      [say('hi', { characterId: 'hero' }), {}],
      (p) => assert.deepEqual(p.dialogue, { ui: { resourceId: 'ui' } })],
    ['two nvl lines accumulate two entries',
      [say('one', { mode: 'nvl', characterId: 'hero' }), say('two', { mode: 'nvl' })],
      (p) => assert.deepEqual(p.dialogue.lines.map((line) => [line.content[0].text, line.characterId]), [['one', 'hero'], ['two', null]])],
    ['clearPage empties the nvl page before the line is added',
      [say('one', { mode: 'nvl' }), say('two', { mode: 'nvl' }), say('three', { mode: 'nvl', clearPage: true })],
      (p) => assert.deepEqual(p.dialogue.lines.map((line) => line.content[0].text), ['three'])],
    ['an appending line keeps the old text as already revealed',
      [say('Hello.', { characterId: 'hero' }), say(' Again.', { append: true })],
      (p) => assert.deepEqual([p.dialogue.content, p.dialogue.initialRevealedContent, p.dialogue.characterId],
        [[{ text: 'Hello.' }, { text: ' Again.' }], [{ text: 'Hello.' }], 'hero'])],
    ['clear removes the dialogue',
      [say('hi'), { dialogue: { clear: true } }],
      (p) => assert.equal(p.dialogue, undefined)],
    ['a choice line followed by a plain line: the choice disappears',
      [{ choice: { resourceId: 'c', items: [] } }, {}],
      (p) => assert.equal(p.choice, undefined)],
    ['an animations-only layout action merges with the shown layout',
      [{ layout: { resourceId: 'hud' } }, { layout: { animations: fade } }],
      (p) => assert.deepEqual(p.layout, { resourceId: 'hud', animations: fade })],
    ['an animations-only choice action merges with the shown choice',
      [{ choice: { resourceId: 'c', items: [1] }, layout: { resourceId: 'hud' } }],
      (p) => assert.deepEqual(reduceLine(p, { choice: { animations: fade } }).choice, { resourceId: 'c', items: [1], animations: fade })],
    ['a background of the same resource keeps persistent animations; others are cleared on the next line',
      [{ background: { resourceId: 'a', animations: keep }, visual: { items: [{ id: 'v', resourceId: 'i', animations: fade }] } }, { background: { resourceId: 'a' } }, {}],
      (p) => assert.deepEqual([p.background.animations, p.visual.items[0].animations], [keep, {}])],
    ['non-persistent background animations are cleared to {} on a line without background',
      [{ background: { resourceId: 'a', animations: fade } }, {}],
      (p) => assert.deepEqual(p.background, { resourceId: 'a', animations: {} })],
    ['visual and character items that show nothing are dropped',
      [{ visual: { items: [{ id: 'x' }] }, character: { items: [{ id: 'h', transformId: 't', sprites: [{ id: 's', resourceId: 'r' }] }, { id: 'e' }] } }],
      (p) => assert.deepEqual([p.visual, p.character.items.map((item) => item.id)], [undefined, ['h']])],
    ['control stays until a control without resourceId removes it',
      [{ control: { resourceId: 'keys' } }, {}, { control: {} }],
      (p) => assert.equal(p.control, undefined)],
  ];
  for (const [name, lines, check] of cases) test(name, () => check(presentationOf(lines)));

  test('a line never changes the presentation it starts from', () => {
    const before = Object.freeze(presentationOf([say('hi', { characterId: 'hero' }), { layout: { resourceId: 'hud' } }]));
    const copy = structuredClone(before);
    reduceLine(before, { cleanAll: true });
    reduceLine(before, say(' more', { append: true }));
    assert.deepEqual(before, copy);
  });
});

describe('changes of a line against the stripped line before', () => {
  test('add, update and delete by key; sfx that ends is not reported', () => {
    const previous = stripPresentation(presentationOf([{ background: { resourceId: 'a' }, layout: { resourceId: 'hud', animations: fade }, sfx: { items: [{ resourceId: 's' }] } }]));
    const current = presentationOf([{ background: { resourceId: 'a' }, layout: { resourceId: 'hud', animations: fade } }, { background: { resourceId: 'b' }, bgm: { resourceId: 'm' }, layout: {} }]);
    const changes = presentationChanges(previous, current);
    assert.deepEqual(Object.fromEntries(Object.entries(changes).map(([key, change]) => [key, change.changeType])),
      { background: 'update', bgm: 'add', layout: 'delete' });
  });

  test('stripping drops transient animations and items that only animated', () => {
    const stripped = stripPresentation({
      background: { animations: fade },
      dialogue: { ui: { animations: fade }, character: { sprite: { transformId: 't', animations: fade } } },
      visual: { items: [{ id: 'v', animations: fade }] },
    });
    assert.deepEqual(stripped, { dialogue: { character: { sprite: { transformId: 't' } } } });
  });
});

describe('dialogue history', () => {
  test('one entry per spoken line; an appending line extends the entry before it', () => {
    const lines = [
      { id: 'a', actions: say('Hello.', { characterId: 'hero', character: { name: 'Hero' } }) },
      { id: 'b', actions: say(' Again.', { append: true }) },
      { id: 'c', actions: { background: { resourceId: 'x' } } },
      { id: 'd', actions: say('Bye.', { characterName: 'Old' }) },
    ];
    const history = dialogueHistory('s', lines);
    assert.deepEqual(history.map((entry) => [entry.lineId, entry.text, entry.characterName]),
      [['a', 'Hello. Again.', 'Hero'], ['d', 'Bye.', 'Old']]);
  });
});
