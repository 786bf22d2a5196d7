import test from 'node:test';
import assert from 'node:assert/strict';
import { applyCommands } from './commandPipeline.js';
import { cmd, commandRunner } from '../fixtures/commandRunner.js';
import { createStoryFixture } from '../fixtures/storyFixture.js';

const tag = (scopeKey, tagId, name, extra = {}) => cmd('tag.create', { scopeKey, tagId, data: { type: 'tag', name, ...extra } });
const SPRITES = 'characterSprites:hero';

// A character "hero" with an image sprite and a folder sprite, two sprite tags and two groups.
function characterFixture() {
  const result = applyCommands({
    state: createStoryFixture(),
    commands: [
      cmd('character.create', { characterId: 'hero', data: { type: 'character', name: 'Hero' } }),
      cmd('character.create', { characterId: 'cast', data: { type: 'folder', name: 'Cast' } }),
      tag(SPRITES, 'happy', 'Happy'),
      tag(SPRITES, 'sad', 'Sad'),
      cmd('character.sprite.create', { characterId: 'hero', spriteId: 'poses', data: { type: 'folder', name: 'Poses' } }),
      cmd('character.sprite.create', {
        characterId: 'hero', spriteId: 'smile', parentId: 'poses', data: { type: 'image', name: 'Smile', fileId: 'imgFile', tagIds: ['happy', 'sad'] },
      }),
      cmd('character.update', {
        characterId: 'hero',
        data: { spriteGroups: [{ id: 'g1', name: 'Mood', tags: ['happy', 'sad'] }, { id: 'g2', name: 'Joy', tags: ['happy'] }] },
      }),
    ],
  });
  assert.equal(result.valid, true, JSON.stringify(result.error));
  return result.state;
}

const BASE = characterFixture();
const { run, applied } = commandRunner(() => BASE);

test('refused tag and sprite commands, by message', async (t) => {
  const cases = [
    ['a name differing only in case and blanks', tag('images', 'n', '  DAY '), 'precondition', 'payload.data.name must be unique within its tag scope'],
    ['a renamed tag taking another name', cmd('tag.update', { scopeKey: 'images', tagId: 'tagA', data: { name: 'night' } }), 'precondition', 'payload.data.name must be unique within its tag scope'],
    ['an existing tag id', tag('images', 'tagA', 'Dawn'), 'precondition', 'payload.tagId must not already exist'],
    ['a sprite scope naming a folder', tag('characterSprites:cast', 'n', 'X'), 'precondition', 'payload.scopeKey must reference an existing character sprite tag scope'],
    ['a sprite scope without an id', tag('characterSprites:', 'n', 'X'), 'payload', 'payload.scopeKey must be a supported tag scope key'],
    ['the files scope', tag('files', 'n', 'X'), 'payload', 'payload.scopeKey must be a supported tag scope key'],
    ['a tag without type', cmd('tag.create', { scopeKey: 'images', tagId: 'n', data: { name: 'X' } }), 'payload', "payload.data.type must be 'tag'"],
    ['a tag colour', tag('images', 'n', 'X', { color: 'blue' }), 'payload', 'payload.data.color must be a hex color when provided'],
    ['an empty tag update', cmd('tag.update', { scopeKey: 'images', tagId: 'tagA', data: {} }), 'payload', 'payload.data must include at least one field'],
    ['an update of a tag of another scope', cmd('tag.update', { scopeKey: 'colors', tagId: 'tagA', data: { name: 'X' } }), 'precondition', 'payload.tagId must reference an existing tag in payload.scopeKey'],
    ['a delete of unknown tags', cmd('tag.delete', { scopeKey: 'images', tagIds: ['tagA', 'zz'] }), 'precondition', 'payload.tagIds must reference existing tags in payload.scopeKey'],
    ['a new character with sprite groups', cmd('character.create', {
      characterId: 'n', data: { type: 'character', name: 'N', spriteGroups: [{ id: 'g', name: 'G', tags: ['happy'] }] },
    }), 'precondition', 'payload.data.spriteGroups[0].tags must reference an existing character sprite tag scope'],
    ['a sprite group of an unknown tag', cmd('character.update', { characterId: 'hero', data: { spriteGroups: [{ id: 'g', name: 'G', tags: ['happy', 'angry'] }] } }),
      'precondition', `payload.data.spriteGroups[0].tags[1] must reference an existing tag in scope '${SPRITES}'`],
    ['sprite groups with one id twice', cmd('character.update', { characterId: 'hero', data: { spriteGroups: [{ id: 'g', name: 'G', tags: ['happy'] }, { id: 'g', name: 'H', tags: ['sad'] }] } }),
      'payload', 'payload.data.spriteGroups[1].id must be unique within spriteGroups'],
    ['a new character whose sprites carry tags', cmd('character.create', {
      characterId: 'n', data: { type: 'character', name: 'N', sprites: { items: { s: { id: 's', type: 'image', name: 'S', fileId: 'imgFile', tagIds: ['happy'] } }, tree: [{ id: 's' }] } },
    }), 'payload', 'payload.data.sprites.items.s.tagIds is not allowed'],
    ['a new character whose sprite file is missing', cmd('character.create', {
      characterId: 'n', data: { type: 'character', name: 'N', sprites: { items: { s: { id: 's', type: 'image', name: 'S', fileId: 'gone' } }, tree: [{ id: 's' }] } },
    }), 'precondition', 'payload.data.sprites.items.*.fileId must reference an existing non-folder file'],
    ['a folder sprite given a file', cmd('character.sprite.update', { characterId: 'hero', spriteId: 'poses', data: { fileId: 'imgFile' } }),
      'precondition', 'folder sprite items cannot update image fields'],
    ['a sprite of a folder character', cmd('character.sprite.create', { characterId: 'cast', spriteId: 's', data: { type: 'folder', name: 'F' } }),
      'precondition', 'payload.characterId must reference an existing character'],
    ['a sprite under an image', cmd('character.sprite.create', { characterId: 'hero', spriteId: 's', parentId: 'smile', data: { type: 'folder', name: 'F' } }),
      'precondition', 'payload.parentId must reference a folder sprite item'],
    ['a sprite file that is a folder', cmd('character.sprite.create', { characterId: 'hero', spriteId: 's', data: { type: 'image', name: 'S', fileId: 'fileFolder' } }),
      'precondition', 'payload.data.fileId must reference an existing non-folder file'],
    ['a sprite tag of another scope', cmd('character.sprite.update', { characterId: 'hero', spriteId: 'smile', data: { tagIds: ['tagA'] } }),
      'precondition', `payload.data.tagIds[0] must reference an existing tag in scope '${SPRITES}'`],
    ['a sprite image without a file', cmd('character.sprite.create', { characterId: 'hero', spriteId: 's', data: { type: 'image', name: 'S' } }),
      'payload', 'payload.data.fileId must be a non-empty string'],
    ['a sprite folder moved into itself', cmd('character.sprite.move', { characterId: 'hero', spriteId: 'poses', parentId: 'poses' }),
      'precondition', 'payload.parentId must not target the moved sprite item or its descendants'],
    ['unknown sprites', cmd('character.sprite.delete', { characterId: 'hero', spriteIds: ['zz'] }), 'precondition', 'payload.spriteIds must reference existing sprite items'],
  ];
  for (const [name, command, kind, message] of cases) {
    await t.test(name, () => {
      const result = run(command);
      assert.equal(result.valid, false);
      assert.deepEqual([result.error.kind, result.error.message], [kind, message]);
    });
  }
});

test('tags', async (t) => {
  await t.test('the same name in another scope is accepted and appended', () => {
    const state = applied(tag('colors', 'n', 'Day', { color: '#aabbcc' }));
    assert.deepEqual(state.tags.colors, { items: { n: { id: 'n', type: 'tag', name: 'Day', color: '#aabbcc' } }, tree: [{ id: 'n' }] });
  });
  await t.test('a colour of null removes the colour', () => {
    const state = applied(
      cmd('tag.update', { scopeKey: 'images', tagId: 'tagA', data: { color: '#000000' } }),
      cmd('tag.update', { scopeKey: 'images', tagId: 'tagA', data: { name: 'Dawn', color: null } }),
    );
    assert.deepEqual(state.tags.images.items.tagA, { id: 'tagA', type: 'tag', name: 'Dawn' });
  });
  await t.test('deleting an image tag clears it from images and drops empty lists', () => {
    const state = applied(cmd('tag.delete', { scopeKey: 'images', tagIds: ['tagB'] }));
    assert.deepEqual(state.images.items.img1.tagIds, ['tagA']);
    assert.equal('tagIds' in state.images.items.img2, false);
    assert.deepEqual(state.images.items.imgFolder, { id: 'imgFolder', type: 'folder', name: 'Backgrounds' });
    assert.deepEqual(state.tags.images.tree, [{ id: 'tagA' }]);
  });
  await t.test('deleting the only tag of a group drops the group, and the last group drops spriteGroups', () => {
    const once = applied(cmd('tag.delete', { scopeKey: SPRITES, tagIds: ['happy'] }));
    assert.deepEqual(once.characters.items.hero.spriteGroups, [{ id: 'g1', name: 'Mood', tags: ['sad'] }]);
    assert.deepEqual(once.characters.items.hero.sprites.items.smile.tagIds, ['sad']);
    const twice = applyCommands({ state: once, commands: [cmd('tag.delete', { scopeKey: SPRITES, tagIds: ['sad'] })] }).state;
    assert.equal('spriteGroups' in twice.characters.items.hero, false);
    assert.equal('tagIds' in twice.characters.items.hero.sprites.items.smile, false);
  });
  await t.test('deleting a character removes its sprite tag scope', () => {
    const state = applied(cmd('character.delete', { characterIds: ['hero'] }));
    assert.equal(Object.hasOwn(state.tags, SPRITES), false);
    assert.deepEqual(Object.keys(state.characters.items), ['cast']);
  });
});

test('character sprites', async (t) => {
  await t.test('an empty tag list is not stored', () => {
    const state = applied(cmd('character.sprite.create', { characterId: 'hero', spriteId: 'frown', data: { type: 'image', name: 'Frown', fileId: 'loose', tagIds: [] } }));
    assert.deepEqual(state.characters.items.hero.sprites.items.frown, { id: 'frown', type: 'image', name: 'Frown', fileId: 'loose' });
    assert.deepEqual(state.characters.items.hero.sprites.tree.map((node) => node.id), ['poses', 'frown']);
  });
  await t.test('update, move and delete', () => {
    const state = applied(
      cmd('character.sprite.update', { characterId: 'hero', spriteId: 'smile', data: { width: 20, tagIds: [] } }),
      cmd('character.sprite.move', { characterId: 'hero', spriteId: 'smile', index: 0 }),
      cmd('character.sprite.delete', { characterId: 'hero', spriteIds: ['poses'] }),
    );
    const { sprites } = state.characters.items.hero;
    assert.deepEqual(sprites.items, { smile: { id: 'smile', type: 'image', name: 'Smile', fileId: 'imgFile', width: 20 } });
    assert.deepEqual(sprites.tree, [{ id: 'smile', children: [] }]);
  });
  await t.test('deleting a sprite folder takes its sprites', () => {
    const state = applied(cmd('character.sprite.delete', { characterId: 'hero', spriteIds: ['poses'] }));
    assert.deepEqual(state.characters.items.hero.sprites, { items: {}, tree: [] });
  });
});
