import test from 'node:test';
import assert from 'node:assert/strict';
import { buildPlacementPayload, resolvePlacementIndex } from './placement.js';

const tree = [{ id: 'a' }, { id: 'f', children: [{ id: 'x' }, { id: 'y' }] }, { id: 'b' }];

test('placements resolve to an index among the siblings without the moving item', () => {
  const cases = [
    [{ index: 7 }, 7], [{}, 3], [{ position: 'first' }, 0], [{ position: 'last' }, 3],
    [{ position: 'before', positionTargetId: 'b' }, 2], [{ position: 'after', positionTargetId: 'a' }, 1],
    [{ position: 'after', positionTargetId: 'gone' }, 3], [{ position: { before: 'f' } }, 1], [{ position: { after: 'b' } }, 3],
    [{ parentId: 'f', position: 'after', positionTargetId: 'x' }, 1], [{ parentId: 'f' }, 2], [{ parentId: 'f', movingId: 'x' }, 1],
    [{ position: 'after', positionTargetId: 'b', movingId: 'a' }, 2], [{ parentId: '_root', position: 'last' }, 3],
  ];
  for (const [placement, index] of cases) assert.equal(resolvePlacementIndex(tree, placement), index, JSON.stringify(placement));
});

test('payloads carry a null parent for a missing, empty or "_root" one', () => {
  for (const parentId of [undefined, '', '_root', null]) assert.deepEqual(buildPlacementPayload(tree, { parentId }), { parentId: null, index: 3 });
  assert.deepEqual(buildPlacementPayload(tree, { parentId: 'f', position: 'first' }), { parentId: 'f', index: 0 });
});
