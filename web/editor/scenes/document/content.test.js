import assert from 'node:assert/strict';
import { test } from 'node:test';
import { linesEqual, normaliseContent, normaliseMentionTargets, splitContent, withContent } from './content.js';

test('normalisation: filler, line ends, empty runs, merging, style fields and references', () => {
  const cases = [
    { input: undefined, output: [{ text: '' }] },
    { input: [{ text: '\u200B' }, { text: '' }], output: [{ text: '' }] },
    { input: [{ text: 'a\r\nb\rc' }], output: [{ text: 'a\nb\nc' }] },
    {
      input: [{ text: 'a', textStyle: { fontWeight: 'bold', color: 'red' } }, { text: 'b', textStyle: { fontWeight: 'bold' } }, { text: 'c' }],
      output: [{ text: 'ab', textStyle: { fontWeight: 'bold' } }, { text: 'c' }],
    },
    { input: [{ text: 'a', textStyle: {} }, { text: 'b', furigana: { text: '' } }], output: [{ text: 'ab' }] },
    { input: [{ text: 'x', furigana: { text: 'a\n\nb' } }], output: [{ text: 'x', furigana: { text: 'a b' } }] },
    {
      input: [{ mention: { id: 'v1', label: 'Gold' } }, { mention: { label: 'hp' } }, { reference: { resourceId: 'v2' } }],
      output: [{ reference: { resourceId: 'v1' } }, { reference: { resourceId: 'hp' } }, { reference: { resourceId: 'v2' } }],
    },
  ];
  for (const { input, output } of cases) assert.deepEqual(normaliseContent(input), output, JSON.stringify(input));
});

test('splitting at a plain-text offset keeps a reference the offset falls inside on the left', () => {
  const labels = new Map([['v1', 'Gold']]);
  const content = [{ text: 'ab' }, { reference: { resourceId: 'v1' } }, { text: 'cd', textStyleId: 's' }];
  const cases = [
    [0, [{ text: '' }], content],
    [1, [{ text: 'a' }], [{ text: 'b' }, content[1], content[2]]],
    [3, [{ text: 'ab' }, content[1]], [content[2]]],
    [6, [{ text: 'ab' }, content[1]], [content[2]]],
    [7, [{ text: 'ab' }, content[1], { text: 'c', textStyleId: 's' }], [{ text: 'd', textStyleId: 's' }]],
  ];
  for (const [offset, left, right] of cases) assert.deepEqual(splitContent(content, offset, labels), [left, right], `offset ${offset}`);
});

test('line lists compare by ids, sections, normalised content and the other fields', () => {
  const base = [withContent({ id: 'a', sectionId: 's', actions: { bgm: { resourceId: 'm' } } }, [{ text: 'x' }])];
  const cases = [
    [withContent(base[0], [{ text: 'x' }, { text: '\u200B' }]), true],
    [withContent(base[0], [{ text: 'y' }]), false],
    [{ ...base[0], sectionId: 't' }, false],
    [{ ...base[0], actions: { ...base[0].actions, bgm: { resourceId: 'n' } } }, false],
  ];
  for (const [other, equal] of cases) assert.equal(linesEqual(base, [other]), equal, JSON.stringify(other));
});

test('mention targets: label required, first id wins, id defaults to the label', () => {
  assert.deepEqual(normaliseMentionTargets([{ id: 'a', label: 'A' }, { id: 'a', label: 'B' }, { label: 'C', variableType: 'number' }, { id: 'd' }]), [
    { id: 'a', label: 'A' }, { id: 'C', label: 'C', variableType: 'number' },
  ]);
});
