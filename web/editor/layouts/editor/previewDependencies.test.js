// Preview dependencies: the type table, a layout's dependencies through the fragments it inserts (a cycle
// read once), and the preview panel's sections they decide.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { previewDependenciesOf, previewDependencyOf, previewSectionsOf } from './previewDependencies.js';

test('each element type reads the preview data of its table row; plain types read none', () => {
  const table = {
    'fragment-ref': 'fragments',
    'container-ref-choice-item': 'choice', 'text-ref-choice-item-content': 'choice',
    'container-ref-save-load-slot': 'saveLoad', 'sprite-ref-save-load-slot-image': 'saveLoad', 'text-ref-save-load-slot-date': 'saveLoad',
    'text-revealing': 'dialogue', 'text-revealing-ref-dialogue-content': 'dialogue', 'text-ref-character-name': 'dialogue',
    'container-ref-dialogue-line': 'dialogue', 'text-ref-dialogue-line-character-name': 'dialogue', 'text-ref-dialogue-line-content': 'dialogue',
    'container-ref-history-line': 'historyDialogue', 'text-ref-history-line-character-name': 'historyDialogue',
    'text-ref-history-line-content': 'historyDialogue',
    'container-ref-confirm-dialog-ok': 'confirmDialog', 'container-ref-confirm-dialog-cancel': 'confirmDialog',
    container: undefined, text: undefined, sprite: undefined, rect: undefined, slider: undefined, 'no-such-type': undefined,
  };
  assert.deepEqual(Object.fromEntries(Object.keys(table).map((type) => [type, previewDependencyOf(type)])), table);
});

const collection = (items) => ({ items: Object.fromEntries(items.map((item) => [item.id, item])), tree: items.map(({ id }) => ({ id })) });

test('a layout depends on what its elements and the fragments they insert read, each fragment once', () => {
  const layouts = collection([
    { id: 'slots', type: 'layout', isFragment: true, elements: collection([
      { id: 's1', type: 'container-ref-save-load-slot' }, { id: 'back', type: 'fragment-ref', fragmentLayoutId: 'menu' },
    ]) },
    { id: 'menu', type: 'layout', isFragment: true, elements: collection([
      { id: 'm1', type: 'text-ref-history-line-content' }, { id: 'again', type: 'fragment-ref', fragmentLayoutId: 'slots' },
    ]) },
    { id: 'plain', type: 'layout', elements: collection([{ id: 'p1', type: 'container-ref-choice-item' }]) },
  ]);
  const elements = collection([
    { id: 'a', type: 'text-ref-character-name' }, { id: 'b', type: 'fragment-ref', fragmentLayoutId: 'slots' },
    { id: 'c', type: 'fragment-ref', fragmentLayoutId: 'plain' }, { id: 'd', type: 'sprite' },
  ]);
  assert.deepEqual(previewDependenciesOf(elements, layouts), ['dialogue', 'fragments', 'historyDialogue', 'saveLoad']);
  assert.deepEqual(previewDependenciesOf(collection([]), layouts), []);
});

test('sections follow the dependencies for a layout; a control has none', () => {
  const cases = [
    [{ kind: 'layout', dependencies: ['dialogue'], hasVariables: false }, ['dialogue', 'runtime', 'background']],
    [{ kind: 'layout', dependencies: ['saveLoad', 'choice', 'historyDialogue', 'confirmDialog', 'fragments'], hasVariables: true },
      ['choice', 'history', 'saveSlots', 'runtime', 'variables', 'background']],
    [{ kind: 'layout', dependencies: [], hasVariables: false }, ['runtime', 'background']],
    [{ kind: 'control', dependencies: ['dialogue'], hasVariables: true }, []],
  ];
  for (const [input, expected] of cases) assert.deepEqual(previewSectionsOf(input), expected, JSON.stringify(input));
});
