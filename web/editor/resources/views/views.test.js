import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { dropAt, visibleRows } from './explorerDrag.js';
import { emptyTextOf, itemsPerRowOf, limitCards, scaledColumns, sliderToColumns, splitAccepted, zoomLevelOf } from './mediaGrid.js';
import { panelRows, popoverFormOf, swatchOf } from './detailPanelRows.js';
import { acceptedFiles, refusalText } from './dropFiles.js';
import { selectorGroups } from './imageSelector.js';
import { transformDrawing } from './transformThumbnail.js';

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

  test('scale mode: zoom from 0.5 to 2 by tenths; cards as wide as the scaled image card, else the media card', () => {
    for (const [value, level] of [[1.04, 1], [0.2, 0.5], [3, 2], ['abc', 1], [1.26, 1.3]]) assert.equal(zoomLevelOf(value), level, String(value));
    const images = [{ id: 'g', children: [{ cardKind: 'sound' }, { cardKind: 'image' }] }];
    assert.equal(scaledColumns(images, 1.1, 400), 'repeat(auto-fill, minmax(min(440px, 100%), 440px))');
    assert.equal(scaledColumns([{ id: 'g', children: [{ cardKind: 'sound' }] }], 0.5, 400), 'repeat(auto-fill, minmax(min(113px, 100%), 113px))');
  });

  test('empty texts', () => {
    assert.equal(emptyTextOf(' sea ', []), 'No items found matching "sea"');
    assert.equal(emptyTextOf('', ['t']), 'No items found for the selected tags');
    assert.equal(emptyTextOf('', []), 'No items found');
  });
});

describe('detail panel', () => {
  test('rows keep their field index, skip hidden and unknown fields, and draw image choices by their file', () => {
    const images = { items: { sun: { id: 'sun', fileId: 'f-sun', thumbnailFileId: 't-sun' } }, tree: [{ id: 'sun' }] };
    const rows = panelRows([
      { type: 'text', name: 'name', label: 'Name', value: '<b>Aiko</b>', editable: true },
      { type: 'number', name: 'size', value: 3, show: false },
      { type: 'script', value: 'x' },
      { type: 'color', value: 'red; background: url(x)' },
      { type: 'image-selector', value: 'sun', editable: true },
      { type: 'image-selector', value: 'gone' },
      { type: 'image', fileId: 'f1', width: 'abc', height: 90 },
    ], images);
    assert.deepEqual(rows.map((row) => [row.index, row.kind]), [['0', 'text'], ['3', 'color'], ['4', 'image-selector'], ['5', 'image-selector'], ['6', 'image']]);
    assert.equal(rows[0].value, '<b>Aiko</b>');
    assert.equal(rows[1].swatch, 'linear-gradient(#ffffff, #ffffff)');
    assert.equal(swatchOf('#12abEF'), 'linear-gradient(#12abEF, #12abEF)');
    assert.deepEqual([rows[2].fileId, rows[3].fileId], ['t-sun', null]);
    assert.deepEqual([rows[4].w, rows[4].h], ['200', '90']);
  });

  test('popover forms: a text field offers its value as placeholder; a number field its range with defaults', () => {
    const text = popoverFormOf({ type: 'text', name: 'name', value: 'Aiko' });
    assert.deepEqual([text.form.fields[0].type, text.form.fields[0].description, text.form.fields[0].placeholder], ['input-text', 'Enter new name', 'Aiko']);
    assert.equal(text.form.actions.buttons[0].label, 'Submit');
    const number = popoverFormOf({ type: 'number', name: 'speed', value: '', max: 10 });
    assert.deepEqual([number.form.fields[0].min, number.form.fields[0].max, number.form.fields[0].step, number.values.speed], [0, 10, 1, 0]);
    assert.equal(number.form.fields[0].description, 'Adjust the value');
  });
});

describe('drop areas and the image selector', () => {
  test('font files are also taken by MIME; nothing else slips past the accepted types', () => {
    const files = [{ name: 'a.bin', type: 'font/woff2' }, { name: 'b.txt', type: 'text/plain' }, { name: 'c.TTF', type: '' }, { name: 'd.mp3', type: 'audio/mpeg' }];
    assert.deepEqual(acceptedFiles(files, '.ttf,.woff2').map((f) => f.name), ['a.bin', 'c.TTF']);
    assert.deepEqual(acceptedFiles(files, ['.mp3']).map((f) => f.name), ['d.mp3']);
    assert.deepEqual(acceptedFiles([{ name: 'x.txt', type: 'text/plain' }], ['.mp3']), []);
    assert.match(refusalText([{ name: 'x', type: '' }], ['.mp3']), /^No files match the accepted file types: \.mp3 .*Unknown file type/);
  });

  test('groups of the repository images, without folders, filtered by name as plain text', () => {
    const images = {
      items: { bg: { type: 'folder', name: 'Backgrounds' }, sea: { type: 'image', name: 'Sea (day)', fileId: 'f1' }, sky: { type: 'image', name: 'Sky', thumbnailFileId: 't2', fileId: 'f2' } },
      tree: [{ id: 'bg', children: [{ id: 'sea' }, { id: 'sky' }] }],
    };
    assert.deepEqual(selectorGroups(undefined, images, '').map((g) => [g.label, g.cards.map((c) => c.fileId)]), [['Backgrounds', ['f1', 't2']]]);
    assert.deepEqual(selectorGroups(undefined, images, '(day').flatMap((g) => g.cards.map((c) => c.id)), ['sea']);
    assert.deepEqual(selectorGroups(undefined, images, 'none'), []);
  });
});

describe('transform thumbnail', () => {
  test('position and size scale from the project resolution to the canvas; the anchor moves the box', () => {
    const shape = transformDrawing({ x: 960, y: 540, scaleX: 2, scaleY: 1, rotation: 90, anchorX: 0.5, anchorY: 1 }, { width: 1920, height: 1080 }, 320, 180);
    assert.deepEqual([shape.x, shape.y, shape.boxWidth, shape.boxHeight], [160, 90, 100, 50]);
    assert.deepEqual([shape.left, shape.top], [-50, -50]);
    assert.equal(shape.angle, Math.PI / 2);
    assert.equal(transformDrawing({}, undefined, 320, 180).boxWidth, 50);
  });
});
