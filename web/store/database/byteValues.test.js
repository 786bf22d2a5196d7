import test from 'node:test';
import assert from 'node:assert/strict';
import { parseIntegerOr } from './byteValues.js';

test('stored integer columns read as their leading decimal digits, else the fallback', () => {
  const cases = [
    [42, 42], [-7, -7], [-0, 0], [Number.MAX_SAFE_INTEGER, Number.MAX_SAFE_INTEGER], [2 ** 53, 2 ** 53], [1e21, 1],
    [1.9, 1], [-2.5, -2], ['17', 17], [' 12abc', 12], ['0x1f', 0], [12n, 12], [NaN, 'fb'], ['abc', 'fb'],
    [null, 'fb'], [undefined, 'fb'], [Infinity, 'fb'], [true, 'fb'],
  ];
  for (const [value, expected] of cases) assert.equal(parseIntegerOr(value, 'fb'), expected, `${String(value)}`);
  assert.ok(Object.is(parseIntegerOr(-0), 0));
});
