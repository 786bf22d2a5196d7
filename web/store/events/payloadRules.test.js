import test from 'node:test';
import assert from 'node:assert/strict';
import { requireExactKeys, validateIdList, validateOptionalIdList, validatePlacement, validatePoint } from './payloadRules.js';

function messageOf(run) {
  try {
    run();
  } catch (error) {
    assert.equal(error.name, 'PayloadValidationError');
    return error.message;
  }
  return undefined;
}

test('placement rule', async (t) => {
  const cases = [
    [{ index: 2, position: 'first' }, 'payload.index cannot be combined with payload.position'],
    [{ index: -1 }, 'payload.index must be an integer greater than or equal to 0'],
    [{ index: 1.5 }, 'payload.index must be an integer greater than or equal to 0'],
    [{ positionTargetId: 'a' }, 'payload.positionTargetId requires payload.position'],
    [{ position: 'middle' }, "payload.position must be 'first', 'last', 'before', or 'after'"],
    [{ position: 'before' }, "payload.positionTargetId must be a non-empty string when payload.position is 'before' or 'after'"],
    [{ position: 'after', positionTargetId: ' ' }, "payload.positionTargetId must be a non-empty string when payload.position is 'before' or 'after'"],
    [{ position: 'last', positionTargetId: 'a' }, "payload.positionTargetId is allowed only when payload.position is 'before' or 'after'"],
    [{ index: 0 }, undefined],
    [{ position: 'after', positionTargetId: 'a' }, undefined],
    [{}, undefined],
  ];
  for (const [payload, expected] of cases) {
    await t.test(JSON.stringify(payload), () => assert.equal(messageOf(() => validatePlacement(payload)), expected));
  }
});

test('key, id list and point rules', async (t) => {
  const cases = [
    ['unknown keys come before missing ones', () => requireExactKeys({ sceneId: 'a', extra: 1 }, ['sceneId', 'data'], 'payload'), 'payload.extra is not allowed'],
    ['missing keys', () => requireExactKeys({ sceneId: 'a' }, ['sceneId', 'data'], 'payload'), 'payload.data is required'],
    ['a list is not an object', () => requireExactKeys([], ['a'], 'payload.data'), 'payload.data must be an object'],
    ['a blank id', () => validateIdList([' '], 'payload.data.tagIds'), 'payload.data.tagIds[0] must be a non-empty string'],
    ['a repeated id', () => validateIdList(['a', 'a'], 'payload.data.tagIds'), 'payload.data.tagIds[1] must be unique'],
    ['an empty id list', () => validateIdList([], 'payload.sceneIds'), 'payload.sceneIds must be a non-empty array'],
    ['optional list: empty allowed', () => validateOptionalIdList([], 'p.tagIds'), undefined],
    ['optional list: empty refused', () => validateOptionalIdList([], 'p.tagIds', undefined, false), 'p.tagIds must be a non-empty array when provided'],
    ['optional list: not a list', () => validateOptionalIdList('a', 'p.tagIds'), 'p.tagIds must be an array when provided'],
    ['a point without coordinates', () => validatePoint({}, 'payload.data.position'), "payload.data.position must contain at least one of 'x' or 'y'"],
    ['a point with a numeric text', () => validatePoint({ y: '1' }, 'payload.data.position'), 'payload.data.position.y must be a finite number'],
    ['a point with a stray key', () => validatePoint({ z: 1 }, 'payload.data.position'), 'payload.data.position.z is not allowed'],
  ];
  for (const [name, run, expected] of cases) {
    await t.test(name, () => assert.equal(messageOf(run), expected));
  }
});
