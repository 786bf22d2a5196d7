import assert from 'node:assert/strict';
import { test } from 'node:test';
import { fontFamilyValue, fontWeightValue } from './fontCss.js';

test('families are one quoted, escaped CSS string', () => {
  const cases = [
    ['Press Start 2P', '"Press Start 2P", sans-serif'],
    ['a"b;color:red', '"a\\"b;color:red", sans-serif'],
    ['back\\slash', '"back\\\\slash", sans-serif'],
    ['line\nbreak', '"line\\a break", sans-serif'],
  ];
  for (const [family, value] of cases) assert.equal(fontFamilyValue(family), value);
});

test('only the weights CSS takes pass; others show as 400', () => {
  const cases = [['100', '100'], [700, '700'], ['bold', 'bold'], ['Normal', 'normal'], ['450', '400'], ['1000', '400'], ['9OO', '400'], ['', '400'], [undefined, '400'], ['700;color:red', '400']];
  for (const [weight, value] of cases) assert.equal(fontWeightValue(weight), value, String(weight));
});
