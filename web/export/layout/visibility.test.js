import test from 'node:test';
import assert from 'node:assert/strict';
import { compile } from './compile.js';

const whenOf = (node) => compile([{ id: 'r', type: 'rect', x: 0, y: 0, width: 1, height: 1, children: [], ...node }], {}, {}, {}, {}).elements[0].$when;

test('a compiled element keeps the grouping of its visibility condition', () => {
  const cases = [
    ['variables.a || variables.b && variables.c', undefined, 'variables.a || variables.b && variables.c'],
    ['(variables.a || variables.b) && variables.c', undefined, '(variables.a || variables.b) && (variables.c)'],
    ['variables.a || variables.b', { target: 'variables.d', op: 'eq', value: 1 }, '(variables.a || variables.b) && (variables.d == 1)'],
    ['variables.d == 2 && variables.a', undefined, '(variables.a) && (variables.d == 2)'],
    ['variables.d == 2 || variables.a', undefined, 'variables.d == 2 || variables.a'],
  ];
  for (const [own, visibilityCondition, expected] of cases) assert.equal(whenOf({ $when: own, visibilityCondition }), expected, own);
});
