// A text style's submit checks, the stored data (an outline removed as null, thickness 0 without an outline)
// and the preview text.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { DEFAULT_VALUES, previewTextOf, submitWarning, textStyleData } from './textStyleValues.js';

const filled = { ...DEFAULT_VALUES, name: 'Title', fontColor: 'white', fontStyle: 'serif' };

test('submit warnings come in order: required fields, then the size, then the outline thickness', () => {
  const cases = [
    [{ ...filled, name: '  ' }, 'Please fill in all required fields'],
    [{ ...filled, fontStyle: '' }, 'Please fill in all required fields'],
    [{ ...filled, fontSize: 0 }, 'Please enter a valid font size (positive number)'],
    [{ ...filled, fontSize: 'big' }, 'Please enter a valid font size (positive number)'],
    [{ ...filled, strokeWidth: -1 }, 'Please enter a valid outline thickness (0 or greater)'],
    [filled, null],
  ];
  for (const [values, expected] of cases) assert.equal(submitWarning(values), expected, JSON.stringify(values));
});

test('without an outline color the thickness is 0, and an edit removes the stored outline with null', () => {
  const values = { ...filled, strokeColor: '', strokeWidth: 5 };
  assert.equal(textStyleData(values, 'add').strokeWidth, 0);
  assert.equal(Object.hasOwn(textStyleData(values, 'add'), 'strokeColorId'), false);
  assert.equal(textStyleData(values, 'edit').strokeColorId, null);
  assert.deepEqual([textStyleData({ ...values, strokeColor: 'black' }, 'edit').strokeColorId, textStyleData({ ...values, strokeColor: 'black' }, 'edit').strokeWidth], ['black', 5]);
});

test('stored numbers and the weight fall back to their defaults', () => {
  const data = textStyleData({ ...filled, fontSize: '20', lineHeight: '', fontWeight: '' }, 'add');
  assert.deepEqual([data.fontSize, data.lineHeight, data.fontWeight], [20, 1.5, '400']);
});

test('a preview text of spaces shows the name', () => {
  assert.equal(previewTextOf({ name: 'Menu', previewText: '   ' }), 'Menu');
  assert.equal(previewTextOf({ name: 'Menu', previewText: 'Start' }), 'Start');
});
