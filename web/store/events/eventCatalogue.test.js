import test from 'node:test';
import assert from 'node:assert/strict';
import {
  EVENT_SCOPE_BY_TYPE, EVENT_TYPE_CONSTANTS, EVENT_TYPES, getEventScope, isKnownEventType, resourceCollectionKeyFor,
} from './eventCatalogue.js';

test('the catalogue holds 89 types with their scopes', () => {
  assert.equal(EVENT_TYPES.length, 89);
  const counts = {};
  for (const type of EVENT_TYPES) counts[EVENT_SCOPE_BY_TYPE[type]] = (counts[EVENT_SCOPE_BY_TYPE[type]] ?? 0) + 1;
  assert.deepEqual(counts, { settings: 1, story: 13, layouts: 5, controls: 4, resources: 66 });
  assert.deepEqual(EVENT_TYPES.slice(0, 3), ['project.create', 'story.update', 'scene.create']);
});

test('scopes and type names', async (t) => {
  const cases = [
    ['line.update_actions', { scope: 'story' }],
    ['layout.schema.upgrade', { scope: 'layouts' }],
    ['control.element.move', { scope: 'controls' }],
    ['layout.create', { scope: 'resources' }],
    ['textStyle.update', { scope: 'resources' }],
    ['character.sprite.delete', { scope: 'resources' }],
    ['file.update', undefined],
    ['tag.move', undefined],
    ['__proto__', undefined],
    ['constructor', undefined],
    ['', undefined],
    [42, undefined],
  ];
  for (const [type, expected] of cases) {
    await t.test(String(type), () => {
      assert.deepEqual(getEventScope(type), expected);
      assert.equal(isKnownEventType(type), expected !== undefined);
    });
  }
});

test('type constants', () => {
  assert.equal(EVENT_TYPE_CONSTANTS.SCENE_CREATE, 'scene.create');
  assert.equal(EVENT_TYPE_CONSTANTS.LINE_UPDATE_ACTIONS, 'line.update_actions');
  assert.equal(EVENT_TYPE_CONSTANTS.TEXTSTYLE_UPDATE, 'textStyle.update');
  assert.equal(EVENT_TYPE_CONSTANTS.LAYOUT_SCHEMA_UPGRADE, 'layout.schema.upgrade');
  assert.equal(EVENT_TYPE_CONSTANTS.CHARACTER_SPRITE_MOVE, 'character.sprite.move');
  assert.equal(Object.keys(EVENT_TYPE_CONSTANTS).length, 89);
});

test('resourceCollectionKeyFor', () => {
  assert.equal(resourceCollectionKeyFor('textStyles'), 'textStyles');
  assert.equal(resourceCollectionKeyFor('characterSprites:abc'), 'characters');
  assert.equal(resourceCollectionKeyFor('characterSprites:'), 'characters');
  assert.equal(resourceCollectionKeyFor('files'), undefined);
  assert.equal(resourceCollectionKeyFor('toString'), undefined);
});
