import assert from 'node:assert/strict';
import { test } from 'node:test';
import { renderLayoutElements } from './layoutRender.js';

const render = (content, values) => renderLayoutElements(
  [{ id: 'shown', type: 'container', x: 0, y: 0, children: [{ id: 'value', type: 'text', x: 0, y: 0, content }] }],
  { data: values, resources: {}, reveal: {} },
)[0].children[0].content;

test('a layout text whose whole content is one placeholder is given to the renderer as text', () => {
  const cases = [
    { name: 'number', values: { runtime: { musicVolume: 70 } }, expected: '70' },
    { name: 'zero', values: { runtime: { musicVolume: 0 } }, expected: '0' },
    { name: 'boolean', values: { runtime: { musicVolume: false } }, expected: 'false' },
    { name: 'text', values: { runtime: { musicVolume: 'loud' } }, expected: 'loud' },
    { name: 'nothing', values: { runtime: {} }, expected: '' },
    { name: 'null', values: { runtime: { musicVolume: null } }, expected: '' },
  ];
  for (const { name, values, expected } of cases) {
    assert.equal(render('${runtime.musicVolume}', values), expected, name);
  }
});

test('a text among other words and a rich list of parts keep their form', () => {
  assert.equal(render('Volume ${runtime.musicVolume}%', { runtime: { musicVolume: 5 } }), 'Volume 5%');
  assert.deepEqual(render([{ text: '${name}' }], { name: 'Ari' }), [{ text: 'Ari' }]);
});
