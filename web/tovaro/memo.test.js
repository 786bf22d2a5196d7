import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { RenderMemo, parse, render } from './index.js';

const freeze = (items) => Object.freeze(items.map((item) => Object.freeze({ ...item })));

/** Renders the template twice with one memo; returns both results. */
function twice(template, first, second, options = {}) {
  const memo = new RenderMemo();
  const node = parse(template);
  return [render(node, first, { ...options, memo }), render(node, second, { ...options, memo })];
}

describe('render memo', () => {
  it('takes over the result of an unchanged frozen item and renders a changed one again', () => {
    const items = freeze([{ name: 'a' }, { name: 'b' }]);
    const changed = Object.freeze([items[0], Object.freeze({ name: 'c' })]);
    const [before, after] = twice([{ '$for item in items': [{ 'li': '${item.name}' }] }], { items }, { items: changed });
    assert.deepEqual(after, [{ li: 'a' }, { li: 'c' }]);
    assert.equal(after[0], before[0]);
    assert.notEqual(after[1], before[1]);
  });

  const fresh = [
    ['the body reads data outside the item', [{ '$for item in items': '${item.name}-${suffix}' }],
      { suffix: 'x' }, { suffix: 'y' }, ['a-y']],
    ['the body calls a function', [{ '$for item in items': '${upper(item.name)}' }], {}, {}, ['A!']],
    ['an item moved to another place gives its new path', [{ '$for item in items': '#{item.name}' }],
      { before: true }, { moved: true }, ['items[0].name', 'items[1].name']],
    ['an unfrozen item changed in place', [{ '$for item in items': '${item.name}' }], { unfrozen: true }, { unfrozen: true }, ['z']],
  ];
  for (const [name, template, first, second, expected] of fresh) {
    it(`renders again when ${name}`, () => {
      const items = freeze([{ name: 'a' }]);
      let calls = 0;
      const functions = { upper: (text) => `${text.toUpperCase()}${'!'.repeat(calls++ > 0 ? 1 : 0)}` };
      const plain = [{ name: 'a' }];
      const firstItems = first.unfrozen ? plain : items;
      const secondItems = second.moved ? Object.freeze([Object.freeze({ name: 'n' }), items[0]]) : second.unfrozen ? plain : items;
      const memo = new RenderMemo();
      const node = parse(template);
      render(node, { ...first, items: firstItems }, { functions, memo });
      if (second.unfrozen) plain[0].name = 'z';
      assert.deepEqual(render(node, { ...second, items: secondItems }, { functions, memo }), expected);
    });
  }

  it('keeps nothing without a memo: each render builds new results', () => {
    const items = freeze([{ name: 'a' }]);
    const node = parse([{ '$for item in items': [{ li: '${item.name}' }] }]);
    assert.notEqual(render(node, { items })[0], render(node, { items })[0]);
  });
});
