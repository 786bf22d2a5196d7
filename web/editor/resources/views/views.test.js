import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { dropAt, visibleRows } from './explorerDrag.js';
import { emptyTextOf, itemsPerRowOf, limitCards, sliderToColumns, splitAccepted } from './mediaGrid.js';

const rows = [
  { id: 'bg', type: 'folder', level: 0 },
  { id: 'sun', type: 'image', level: 1, parentId: 'bg', dragOptions: { canMoveToRoot: false } },
  { id: 'night', type: 'folder', level: 1, parentId: 'bg' },
  { id: 'moon', type: 'image', level: 2, parentId: 'night', dragOptions: { canMoveToRoot: false } },
  { id: 'chars', type: 'folder', level: 0 },
];

describe('explorer drops', () => {
  test('the pointer height picks the drop; the top level refuses items and nothing lands in its own subtree', () => {
    const at = (source, y) => {
      const drop = dropAt(rows, source, y);
      return drop && `${drop.position} ${drop.target.id}`;
    };
    for (const [source, y, expected] of [
      ['moon', 32 * 0 + 5, null], // above a top-level folder: top level
      ['moon', -4, null], // above the first row
      ['moon', 32 * 0 + 16, 'inside bg'],
      ['moon', 32 * 1 + 5, 'above sun'],
      ['moon', 32 * 1 + 16, 'below sun'], // an image takes no children
      ['moon', 32 * 4 + 28, null], // below a top-level folder
      ['bg', 32 * 2 + 16, null], // a folder into its own subfolder
      ['bg', 32 * 4 + 28, 'below chars'],
      ['night', 32 * 4 + 16, 'inside chars'],
      ['night', -4, 'above bg'],
    ]) assert.equal(at(source, y), expected, `${source} at ${y}`);
  });

  test('rows below a collapsed folder are hidden', () => {
    assert.deepEqual(visibleRows(rows, new Set(['bg'])).map((row) => row.id), ['bg', 'chars']);
  });
});

describe('media grid', () => {
  test('columns are an integer from 1 to 12, 6 when unreadable', () => {
    for (const [value, columns] of [[0, 1], ['abc', 6], [undefined, 6], [13, 12], ['4', 4], [2.6, 3]]) assert.equal(itemsPerRowOf(value), columns, String(value));
    assert.equal(sliderToColumns(12), 1);
    assert.equal(sliderToColumns(1), 12);
  });

  test('cards are cut across groups in order; files split by extension or MIME', () => {
    const groups = [{ id: 'a', children: [1, 2, 3].map((id) => ({ id })) }, { id: 'b', children: [4, 5].map((id) => ({ id })) }];
    assert.deepEqual(limitCards(groups, 4).map((g) => g.children.length), [3, 1]);
    const files = [{ name: 'A.PNG', type: '' }, { name: 'b.gif', type: 'image/gif' }, { name: 'c.bin', type: 'image/webp' }];
    assert.deepEqual(splitAccepted(files, ['.png', 'image/webp']).rejectedFiles.map((f) => f.name), ['b.gif']);
    assert.deepEqual(splitAccepted(files, 'image/*').files.length, 2);
  });

  test('empty texts', () => {
    assert.equal(emptyTextOf(' sea ', []), 'No items found matching "sea"');
    assert.equal(emptyTextOf('', ['t']), 'No items found for the selected tags');
    assert.equal(emptyTextOf('', []), 'No items found');
  });
});
