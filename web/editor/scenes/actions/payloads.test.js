import assert from 'node:assert/strict';
import { test } from 'node:test';
import { placeBranch, branchSummary, canSaveBranch } from './conditionalBranches.js';
import { EDITOR_SPECS } from './editorSpecs.js';
import { backgroundPayload, dialoguePayload, setNextLineConfigPayload, slotPayload } from './payloads.js';
import { removeAction } from './removal.js';
import { checkedOperation } from './variableOperations.js';

test('payload builders: defaults and fields written only when set', () => {
  const cases = [
    [setNextLineConfigPayload({ delay: 'soon' }), { applyMode: 'singleLine', manual: { enabled: true, requireLineCompleted: false }, auto: { enabled: false, trigger: 'fromComplete', delay: 1000 } }],
    [slotPayload({ slotId: ' 3 ' }), { slotId: '3' }],
    [backgroundPayload({ resourceId: 'i', loop: true }, { videos: {} }), { resourceId: 'i', loop: false }],
    [backgroundPayload({ resourceId: 'v', loop: true, animationId: 'a' }, { videos: { v: {} } }), { resourceId: 'v', loop: true, animations: { resourceId: 'a', playback: { continuity: 'render' } } }],
    [dialoguePayload({ resourceId: 'n', append: true, clearPage: true, persistCharacter: false }, { layouts: { n: { layoutType: 'dialogue-nvl' } }, content: [{ text: 'x' }] }),
      { mode: 'nvl', ui: { resourceId: 'n' }, persistCharacter: false, clearPage: true, content: [{ text: 'x' }] }],
  ];
  for (const [result, payload] of cases) assert.deepEqual(result, { payload });
});

test('variable operations by type', () => {
  const variables = { n: { variableType: 'number' }, b: { variableType: 'boolean' }, e: { variableType: 'string', isEnum: true, enumValues: ['x', 'y'] } };
  const cases = [
    [{ variableId: 'n', op: 'set', value: '' }, null],
    [{ variableId: 'n', op: 'multiply', value: 'Infinity' }, null],
    [{ variableId: 'n', op: 'divide', value: '-0' }, null],
    [{ variableId: 'n', op: 'divide', value: '2', roundTo: '0' }, { variableId: 'n', op: 'divide', value: 2, roundTo: 0 }],
    [{ variableId: 'n', op: 'divide', value: '2', roundTo: 1.5 }, null],
    [{ variableId: 'b', op: 'toggle', value: true }, { variableId: 'b', op: 'toggle' }],
    [{ variableId: 'b', op: 'increment', value: 1 }, null],
    [{ variableId: 'e', op: 'set', value: 'z' }, null],
    [{ variableId: 'missing', op: 'set', value: 1 }, null],
  ];
  for (const [operation, written] of cases) assert.deepEqual(checkedOperation(operation, variables), written, JSON.stringify(operation));
});

test('conditional branches: placement, summaries and saving', () => {
  const a = { when: { eq: [{ var: 'variables.v' }, 1] }, actions: {} };
  const b = { when: { neq: [{ var: 'variables.v' }, 2] }, actions: { nextLine: {}, sectionTransition: { sceneId: 's' } } };
  const fallback = { actions: {} };
  assert.deepEqual(placeBranch([a, fallback], b), [a, { when: b.when, actions: { sectionTransition: { sceneId: 's' } } }, fallback]);
  assert.deepEqual(placeBranch([a, b, fallback], { actions: {} }, 0), [b, { actions: {} }]);
  assert.deepEqual(branchSummary(b, { v: { name: 'Mood' } }), { condition: 'Mood Does Not Equal 2', actions: '2 actions' });
  assert.deepEqual(branchSummary({ when: 'x > 1', actions: { a: {} } }), { condition: 'Unsupported expression condition', actions: '1 action' });
  assert.deepEqual(branchSummary({ when: { gt: [] } }), { condition: 'Unsupported condition', actions: 'No actions' });
  assert.equal(canSaveBranch({ when: { gt: [] } }), true);
  assert.equal(canSaveBranch(a, {}), false);
});

test('removing an action from a line', () => {
  const actions = { dialogue: { content: [] }, visual: { items: [1] }, character: { items: [1] }, background: { resourceId: 'x' }, bgm: { resourceId: 'm' }, control: { resourceId: 'c' }, sfx: { items: [] } };
  const removed = Object.keys(actions).map((kind) => removeAction(actions, kind)[kind] ?? 'gone');
  assert.deepEqual(removed, [{ clear: true }, { items: [] }, { items: [] }, {}, {}, {}, 'gone']);
});

test('a choice starts on the project\'s only choice layout, and on none when there are several', () => {
  const layout = (layoutType) => ({ type: 'layout', name: layoutType, layoutType });
  const cases = [
    { layouts: { c1: layout('choice'), d1: layout('dialogue-adv') }, payload: undefined, expected: 'c1' },
    { layouts: { c1: layout('choice'), c2: layout('choice') }, payload: undefined, expected: '' },
    { layouts: { c1: layout('choice') }, payload: { resourceId: 'c9' }, expected: 'c9' },
  ];
  for (const { layouts, payload, expected } of cases) assert.equal(EDITOR_SPECS.choice.values(payload, { layouts }).resourceId, expected);
});
