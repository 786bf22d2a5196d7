import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { layoutRichText } from './richLayout.js';

// Every character is 10 pixels wide and a part is as tall as its style's size.
const measure = (text, style) => ({ width: text.length * 10, height: style.size });
const style = { size: 20 };
const lineTexts = (layout) => layout.lines.map((line) => line.parts.map((part) => part.text).join('|'));

describe('rich text layout', () => {
  const cases = [
    { name: 'breaks at the last space that fits and keeps trailing spaces', parts: ['aaa bbb ccc'], width: 80, lines: ['aaa bbb ', 'ccc'] },
    { name: 'consumes one explicit line break at the cut', parts: ['ab\ncd'], width: 100, lines: ['ab', 'cd'] },
    { name: 'a second part continues on the line while it fits', parts: ['ab ', 'cd ef'], width: 60, lines: ['ab |cd ', 'ef'] },
    { name: 'a word longer than the line is cut by characters', parts: ['abcdefgh'], width: 30, lines: ['abc', 'def', 'gh'] },
    { name: 'a part that does not fit the rest of a line starts a new one', parts: ['abcd', 'efgh'], width: 50, lines: ['abcd', 'efgh'] },
  ];
  for (const { name, parts, width, lines } of cases) {
    it(name, () => {
      assert.deepEqual(lineTexts(layoutRichText(parts.map((text) => ({ text, style })), width, measure)), lines);
    });
  }

  it('puts parts on the bottom of their line and sums line heights', () => {
    const layout = layoutRichText([{ text: 'ab', style: { size: 10 } }, { text: 'cd', style: { size: 30 } }, { text: '\nx', style }], 200, measure);
    assert.deepEqual(layout.lines[0].parts.map((part) => part.y), [20, 0]);
    assert.equal(layout.height, 50);
    assert.equal(layout.width, 40);
    assert.equal(layoutRichText([{ text: 'ab', style }], 200, measure, { minWidth: 500 }).width, 500);
  });
});
