import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  findGroupUse, groupRemovalWarning, moveSpriteGroup, normaliseSpriteGroups, spriteGroupCards, spriteGroupMenuItems, spriteGroupsWarning,
} from './spriteGroups.js';
import { avatarTooSmall, newCharacterData, updatedCharacterData } from './characterValues.js';

test('groups are normalised against the sprite tag scope', () => {
  let next = 0;
  const groups = normaliseSpriteGroups([
    { id: 'g1', name: 'Pose', tags: ['t1', 't1', 'gone', '', 7, 't2'] },
    'junk', null, ['array'],
    { id: '', name: 5, tags: 'x' },
    { name: 'Face' },
  ], ['t1', 't2'], () => `new${(next += 1)}`);
  assert.deepEqual(groups, [
    { id: 'g1', name: 'Pose', tags: ['t1', 't2'] },
    { id: 'new1', name: '', tags: [] },
    { id: 'new2', name: 'Face', tags: [] },
  ]);
  assert.deepEqual(normaliseSpriteGroups(undefined, [], () => 'x'), []);
});

test('group checks name the first faulty group by its place', () => {
  for (const [groups, warning] of [
    [[{ id: 'a', name: 'Pose', tags: [] }], 'Sprite group 1 must have at least one tag.'],
    [[{ id: 'a', name: 'Pose', tags: ['t'] }, { id: 'b', name: '  ', tags: ['t'] }], 'Sprite group 2 must have a name.'],
    [[{ id: 'a', name: 'A', tags: ['t'] }, { id: 'a', name: '', tags: [] }], 'Sprite group 2 has a duplicate id.'],
    [[{ id: 'a', name: 'A', tags: ['t'] }], undefined],
    [[], undefined],
  ]) assert.equal(spriteGroupsWarning(groups), warning);
});

test('group cards, menu and moves', () => {
  const groups = [{ id: 'a', name: 'Pose', tags: ['t1', 'old'] }, { id: 'b', name: 'Face', tags: [] }, { id: 'c', name: 'Arms', tags: ['t1'] }];
  assert.deepEqual(spriteGroupCards(groups, new Map([['t1', 'Happy']]))[0], { id: 'a', label: 'Group 1', name: 'Pose', tagsText: 'Happy, old' });
  assert.deepEqual([0, 1, 2].map((index) => spriteGroupMenuItems(index, 3).map((item) => item.value)), [['move-down', 'remove'], ['move-up', 'move-down', 'remove'], ['move-up', 'remove']]);
  assert.deepEqual(moveSpriteGroup(groups, 0, 1).map((group) => group.id), ['b', 'a', 'c']);
  assert.deepEqual(moveSpriteGroup(groups, 2, 1).map((group) => group.id), ['a', 'b', 'c']);
});

test('a group picked by a story line is found across scenes and named in the refusal', async () => {
  const line = (characterId, groupId) => ({ actions: { character: { items: [{ id: characterId, sprites: [{ id: groupId, resourceId: 's1' }] }] } } });
  const scenes = {
    s1: { name: 'Intro', sections: { items: { x: { name: 'Start', lines: { items: { l1: line('other', 'pose'), l2: { actions: {} } } } } } } },
    s2: { name: 'Park', sections: { items: { y: { name: 'Bench', lines: { items: { l3: line('hero', 'pose') } } } } } },
  };
  const loaded = [];
  const load = async (id) => { loaded.push(id); return scenes[id]; };
  assert.deepEqual(await findGroupUse(load, ['s1', 's2'], 'hero', 'pose'), { sceneName: 'Park', sectionName: 'Bench' });
  assert.deepEqual(loaded, ['s1', 's2']);
  assert.equal(await findGroupUse(load, ['s1', 's2'], 'hero', 'face'), undefined);
  for (const [group, use, text] of [
    [{ name: 'Pose' }, { sceneName: 'Park', sectionName: 'Bench' }, 'Sprite group "Pose" is used in scene "Park", section "Bench" and can\'t be removed. Remove it from those lines first.'],
    [{ name: '' }, { sectionName: 'Bench' }, 'This sprite group is used in section "Bench" and can\'t be removed. Remove it from those lines first.'],
    [{ name: 'Pose' }, {}, 'Sprite group "Pose" is used in story lines and can\'t be removed. Remove it from those lines first.'],
  ]) assert.equal(groupRemovalWarning(group, use), text);
});

test('new characters get "Default Sprites"; the avatar must be at least 64 by 64', () => {
  const data = newCharacterData({ name: ' Ann ', tagIds: [], spriteGroups: [] }, 'f1');
  assert.deepEqual(data, { type: 'character', name: 'Ann', description: '', shortcut: '', tagIds: [], sprites: { items: { f1: { id: 'f1', type: 'folder', name: 'Default Sprites' } }, tree: [{ id: 'f1', children: [] }] } });
  assert.equal(newCharacterData({ name: 'B', fileId: 'av', shortcut: '3' }, 'f').fileId, 'av');
  assert.equal('fileId' in updatedCharacterData({ name: 'B' }), false);
  for (const [size, small] of [[{ width: 50, height: 80 }, true], [{ width: 64, height: 64 }, false], [{ width: 1000, height: 63 }, true], [{}, true]]) {
    assert.equal(avatarTooSmall(size), small, JSON.stringify(size));
  }
});
