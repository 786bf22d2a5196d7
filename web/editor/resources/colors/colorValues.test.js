import assert from 'node:assert/strict';
import { test } from 'node:test';
import { colorMatches, rgbText } from './colorValues.js';

test('RGB readout of six-digit hex values only', () => {
  const cases = [['#A1b2C3', 'rgb(161, 178, 195)'], ['a1b2c3', 'rgb(161, 178, 195)'], ['#000000', 'rgb(0, 0, 0)'], ['abc', ''], ['#abcd', ''], ['#gg0000', ''], [undefined, ''], ['#A1b2C3 ', '']];
  for (const [hex, text] of cases) assert.equal(rgbText(hex), text, String(hex));
});

test('colour search by name, description, tag or hex', () => {
  const item = { name: 'Alarm', description: 'Warning text', hex: '#FF0011' };
  const cases = [['ff00', true], ['ALARM', true], ['warning', true], ['urgent', true], ['blue', false], ['', true]];
  for (const [query, found] of cases) assert.equal(colorMatches(item, query, ['Urgent']), found, query);
});
