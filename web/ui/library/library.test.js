// The kit's pure rules: popover placement, the dimension grammar, background-image quoting, link kinds,
// and the form's empty values and messages.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { checkField, emptyValue, initialValues, validateForm, visibleValues } from './composites/formRules.js';
import { dimension, spacing } from './dimensions.js';
import { linkKind } from './links.js';
import { PLACES, placePopover } from './placement.js';
import { STYLE_ATTRIBUTES, cssUrl } from './styleAttributes.js';

test('the twelve placements around (500, 300) for a 200 x 100 box, 8 pixels off the point', () => {
  const at = (place) => placePopover({ x: 500, y: 300, w: 200, h: 100, place, width: 1000, height: 800 });
  assert.deepEqual(Object.fromEntries(PLACES.map((place) => [place, Object.values(at(place))])), {
    t: [400, 192], ts: [500, 192], te: [300, 192],
    b: [400, 308], bs: [500, 308], be: [300, 308],
    l: [292, 250], ls: [292, 300], le: [292, 200],
    r: [508, 250], rs: [508, 300], re: [508, 200],
  });
});

test('a box with no room under its point goes above it, and one taller than the room it has is cut to it', () => {
  const cases = [
    ['at the window\'s foot, it goes above rather than over the point', { x: 990, y: 790, w: 200, h: 100 }, { left: 792, top: 682 }],
    ['at the window\'s corner, asked above, it goes below rather than over the point', { x: 10, y: 10, w: 200, h: 100, place: 'te' }, { left: 8, top: 18 }],
    ['a long list under a field near the top is cut to the room below', { x: 32, y: 170, w: 576, h: 1500 }, { left: 32, top: 178, maxHeight: 614 }],
    ['a long list under a field near the foot goes above, cut to the room there', { x: 32, y: 700, w: 576, h: 1500 }, { left: 32, top: 8, maxHeight: 684 }],
    ['above a point near the top with little room, it goes below', { x: 500, y: 60, w: 200, h: 300, place: 'ts' }, { left: 500, top: 68 }],
    ['a list that fits below stays whole', { x: 32, y: 170, w: 576, h: 400 }, { left: 32, top: 178 }],
  ];
  for (const [name, box, expected] of cases) assert.deepEqual(placePopover({ ...box, width: 1000, height: 800 }), expected, name);
});

describe('dimensions', () => {
  const cases = [
    ['120', 'width', { width: '120px', 'min-width': '120px', 'max-width': '120px' }],
    ['50%', 'height', { height: '50%', 'min-height': '50%', 'max-height': '50%' }],
    ['md', 'width', { width: 'var(--spacing-md)', 'min-width': 'var(--spacing-md)', 'max-width': 'var(--spacing-md)' }],
    ['f', 'width', { width: 'var(--width-stretch)' }],
    ['f', 'height', { height: '100%' }],
    ['3fg', 'width', { 'flex-grow': '3', 'flex-basis': '0' }],
    ['3/3fb', 'width', { width: '100%', 'min-width': '100%', 'max-width': '100%' }],
  ];
  for (const [value, property, expected] of cases) {
    test(`${property} ${value}`, () => assert.deepEqual(dimension(value, property), expected));
  }
  test('a share of the row less its gaps', () => {
    assert.equal(dimension('2/3fb', 'width').width, 'calc(((100% - 2 * var(--lmcr-flex-gap, 0px)) * 2) / 3)');
  });
  test('spacing and gaps', () => {
    assert.equal(spacing('12'), '12px');
    assert.equal(spacing('auto'), 'auto');
    assert.deepEqual(STYLE_ATTRIBUTES.g('10'), { gap: '10px', '--lmcr-flex-gap': '10px' });
  });
});

test('background images are quoted CSS strings', () => {
  assert.equal(cssUrl('/a b/c"d\\e.png'), 'url("/a b/c\\"d\\\\e.png")');
  assert.deepEqual(STYLE_ATTRIBUTES.bgi('url(/x.png)'), { 'background-image': 'url("/x.png")' });
  assert.deepEqual(STYLE_ATTRIBUTES.bgi('linear-gradient(red, blue)'), { 'background-image': 'linear-gradient(red, blue)' });
  assert.deepEqual(STYLE_ATTRIBUTES.bgi('x"); } :host { display: none'), { 'background-image': 'url("x\\"); } :host { display: none")' });
});

test('links: relative and http(s) only', () => {
  const kinds = ['/project', 'images?p=1', 'https://a.example/x', 'HTTP://a.example', 'javascript:alert(1)', 'data:text/html,x', '//evil.example', 'file:///etc/passwd', ''];
  assert.deepEqual(kinds.map(linkKind), ['relative', 'relative', 'external', 'external', null, null, null, null, null]);
});

describe('form rules', () => {
  test('the empty value of every field type', () => {
    const types = ['input-text', 'input-textarea', 'input-date', 'input-time', 'input-datetime', 'popover-input', 'input-number', 'select',
      'segmented-control', 'tag-select', 'checkbox', 'color-picker', 'slider', 'slider-with-input', 'image'];
    assert.deepEqual(types.map((type) => emptyValue({ type })), ['', '', '', '', '', '', null, null, null, [], false, '#000000', 0, 0, null]);
    assert.equal(emptyValue({ type: 'slider', min: 5 }), 5);
  });

  const messages = [
    [{ type: 'checkbox', required: true }, false, 'This field is required'],
    [{ type: 'tag-select', required: { message: 'Pick one' } }, [], 'Pick one'],
    [{ type: 'input-number', required: true }, 0, null],
    [{ type: 'input-date' }, '2024-1-2', 'Invalid date format'],
    [{ type: 'input-time' }, '7:00', 'Invalid time format'],
    [{ type: 'input-time' }, '07:00:30', null],
    [{ type: 'input-datetime' }, '2024-01-02 07:00', 'Invalid date and time format'],
    [{ type: 'input-date', max: '2024-01-01' }, '2024-01-02', 'Must be on or before 2024-01-01'],
    [{ type: 'input-text', rules: [{ rule: 'minLength', value: 3 }] }, 'ab', 'Must be at least 3 characters'],
    [{ type: 'input-text', rules: [{ rule: 'maxLength', value: 2 }] }, 'abc', 'Must be at most 2 characters'],
    [{ type: 'input-text', rules: [{ rule: 'pattern', value: 'url' }] }, 'ftp://x', 'Invalid format'],
    [{ type: 'input-text', rules: [{ rule: 'pattern', value: '^a', message: 'Starts with a' }] }, 'b', 'Starts with a'],
    [{ type: 'input-text', validations: [{ rule: '^\\d+$', message: 'Digits only' }] }, '12a', 'Digits only'],
    [{ type: 'input-text', rules: [{ rule: 'minLength', value: 3 }] }, '', null],
  ];
  for (const [field, value, message] of messages) {
    test(`${field.type} ${JSON.stringify(value)} -> ${message}`, () => assert.equal(checkField(field, value), message));
  }

  test('hidden fields are neither checked nor reported; sections flatten', () => {
    const form = { fields: [
      { name: 'mode', type: 'select' },
      { name: 'path', type: 'input-text', required: true, $when: "mode == 'file'" },
      { type: 'section', fields: [{ name: 'tags', type: 'tag-select' }, { name: 'info', type: 'read-only-text', content: 'x' }] },
    ] };
    const values = initialValues(form, { mode: 'url', path: 'kept' });
    assert.deepEqual(values, { mode: 'url', path: 'kept', tags: [] });
    assert.deepEqual(visibleValues(form, values), { mode: 'url', tags: [] });
    assert.deepEqual(validateForm(form, { ...values, mode: 'file', path: '' }), { valid: false, errors: { path: 'This field is required' } });
  });
});
