import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createBlockKeyReader } from './blockKeys.js';

const key = (k, extra = {}) => ({ key: k, code: extra.code ?? '', ...extra });

test('block-mode key sequences', () => {
  const cases = [
    { keys: [key('c'), key('0')], last: { type: 'character', shortcut: '0' } },
    { keys: [key('c'), key('x')], last: { type: 'consumed' } },
    { keys: [key('d'), key('d')], last: { type: 'deleteLine' } },
    { keys: [key('d'), key('j'), key('d')], last: { type: 'prefix' } },
    { keys: [key('O', { shiftKey: true })], last: { type: 'newLine', position: 'before' } },
    { keys: [key('∆', { altKey: true, code: 'KeyJ' })], last: { type: 'swapLine', direction: 'down' } },
    { keys: [key('z', { ctrlKey: true })], last: null },
  ];
  for (const { keys, last } of cases) {
    const read = createBlockKeyReader(() => 0);
    const results = keys.map(read);
    assert.deepEqual(results.at(-1), last, JSON.stringify(keys));
  }
});

test('the second "d" counts only within 1200 ms and otherwise starts a new sequence', () => {
  let time = 0;
  const read = createBlockKeyReader(() => time);
  read(key('d'));
  time = 1500;
  assert.equal(read(key('d')).type, 'prefix');
  time = 2600;
  assert.deepEqual(read(key('d')), { type: 'deleteLine' });
});
