import { test } from 'node:test';
import assert from 'node:assert/strict';
import { hasAcceptedType } from '../engine/mediaFilePageHandlers.js';
import { ACCEPTED_IMAGE_TYPES, aspectRatioOf, buildImageDetailFields, formatFileSize } from './imageFiles.js';
import { adjacentId } from './imagesStore.js';
import { filterGroupsByTags, knownTagIds } from '../tags/tagState.js';

test('file sizes, aspect ratios and accepted names', () => {
  for (const [bytes, text] of [[0, '0 B'], [1023, '1023 B'], [1536, '1.5 KB'], [1048576, '1 MB'], [5 * 1024 ** 4, '5120 GB'], [-1, undefined], ['12', undefined], [undefined, undefined]]) {
    assert.equal(formatFileSize(bytes), text, String(bytes));
  }
  for (const [item, ratio] of [[{ width: 4000, height: 1000 }, '4000 / 1000'], [{ width: 0.2, height: 10.6 }, '1 / 11'], [{ width: 10 }, '16 / 9'], [{ width: 10, height: 0 }, '16 / 9']]) {
    assert.equal(aspectRatioOf(item), ratio);
  }
  assert.deepEqual(['a.JPG', 'b.jpeg', 'c.png', 'd.WebP', 'e.gif', 'png', 'f.png.txt'].map((name) => hasAcceptedType(ACCEPTED_IMAGE_TYPES, name)), [true, true, true, true, false, false, false]);
  assert.equal(buildImageDetailFields({ width: 10 }).find((f) => f.label === 'Dimensions').value, '');
});

test('preview steps: Ctrl+D on the third of five shows the fifth; past an end only when clamping', () => {
  const order = ['a', 'b', 'c', 'd', 'e'];
  for (const [itemId, direction, distance, clamp, expected] of [
    ['c', 'next', 10, true, 'e'], ['c', 'previous', 10, true, 'a'], ['e', 'next', 1, false, undefined],
    ['a', 'previous', 1, false, undefined], ['x', 'next', 1, false, 'a'], ['x', 'previous', 1, false, 'e'], ['b', 'next', 1, false, 'c'],
  ]) assert.equal(adjacentId(order, itemId, direction, distance, clamp), expected, `${itemId} ${direction} ${distance}`);
});

test('the tag filter keeps items carrying any active tag and hides emptied groups', () => {
  const groups = [
    { id: 'g1', children: [{ id: 'a', tagIds: ['t1'] }, { id: 'b', tagIds: ['t2'] }, { id: 'c' }] },
    { id: 'g2', children: [{ id: 'd', tagIds: ['t3'] }] },
  ];
  const shown = filterGroupsByTags(groups, ['t1', 't2']);
  assert.deepEqual(shown.map((g) => [g.id, g.children.map((c) => c.id)]), [['g1', ['a', 'b']]]);
  assert.deepEqual(knownTagIds({ items: { t1: { type: 'tag' } } }, ['t1', 't1', 'gone']), ['t1']);
});
