import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { evaluateExpression } from './expression.js';
import { createInitialState } from './state.js';
import { STORY_VARIABLES, createStoryProjectData, createTestPlayer } from './story.fixture.js';
import { SYSTEM_VARIABLE_GROUPS, effectiveVolume, readRuntimeValue } from './systemVariables.js';
import { selectAllVariables } from './variables.js';

const withVariables = (variables) => {
  const projectData = createStoryProjectData();
  projectData.resources.variables = variables;
  return projectData;
};
const allVariables = (projectData, global = {}) => selectAllVariables({ state: createInitialState({ projectData, global }) });
const run = (player, ...operations) => player.engine.handleActions({ updateVariable: { id: 'test', operations } });

describe('initial state', () => {
  test('variables get their defaults by scope; a project without variables has none', () => {
    const state = createInitialState({ projectData: createStoryProjectData() });
    assert.deepEqual(state.contexts[0].variables, { score: 0, name: '', visited: false, locked: 7 });
    assert.deepEqual(state.global.variables, { coins: 5, badge: '' });
    assert.deepEqual(createInitialState({ projectData: withVariables({}) }).global.variables, {});
    assert.ok(Object.isFrozen(state.global));
  });

  test('the project data is copied, frozen and cleared of forbidden keys; the caller\'s object stays as it was', () => {
    const projectData = createStoryProjectData();
    projectData.resources.variables = JSON.parse('{"__proto__": {"type": "number", "scope": "device"}}');
    const state = createInitialState({ projectData });
    assert.deepEqual(state.projectData.resources.variables, {});
    assert.ok(Object.isFrozen(state.projectData.story.scenes['chapter-1'].sections.intro.lines[0]));
    assert.equal(Object.isFrozen(projectData.story), false);
  });

  test('loaded values drop computed ids and forbidden keys, keep ids without a configuration', () => {
    const loaded = JSON.parse('{"coins": 9, "doubled": 4, "legacy": 1, "__proto__": {"polluted": true}}');
    const state = createInitialState({ projectData: createStoryProjectData(), global: { variables: loaded } });
    assert.deepEqual(state.global.variables, { coins: 9, badge: '', legacy: 1 });
    assert.equal({}.polluted, undefined);
  });

  test('loaded global settings are validated and defaulted', () => {
    const state = createInitialState({ projectData: createStoryProjectData(), global: { runtime: { musicVolume: 20 } } });
    assert.equal(state.global.musicVolume, 20);
    assert.equal(state.global.soundVolume, 50);
    assert.throws(() => createInitialState({ projectData: createStoryProjectData(), global: { runtime: { soundVolume: '80' } } }), {
      message: 'soundVolume requires a finite numeric value',
    });
    assert.throws(() => createInitialState({ projectData: createStoryProjectData(), global: { runtime: [] } }), { message: 'Malformed global.runtime.' });
  });

  test('a variable of an unknown type without a default is refused', () => {
    assert.throws(() => createInitialState({ projectData: withVariables({ odd: { type: 'date', scope: 'context' } }) }), {
      message: 'Invalid variable type: date for variable odd. Expected one of: number, boolean, string, object',
    });
  });

  test('runtime values fall back to their defaults, also without a context', () => {
    assert.equal(readRuntimeValue({ global: {}, contexts: [] }, 'saveLoadPagination'), 1);
    assert.equal(readRuntimeValue({ global: {}, contexts: [] }, 'autoForwardDelay'), 1000);
    assert.throws(() => readRuntimeValue({ global: {} }, 'nope'), { message: 'Unsupported runtime field "nope"' });
    const fields = SYSTEM_VARIABLE_GROUPS[0].fields;
    assert.equal(fields.length, 14);
    assert.deepEqual(fields[7], {
      id: 'saveLoadPagination', name: 'Save/Load Pagination', type: 'number', scope: 'context', default: 1,
      description: 'Tracks the current save/load pagination page for the active context.', value: 1, source: 'runtime', readOnly: true,
    });
  });

  test('muteAll silences every volume', () => {
    assert.equal(effectiveVolume(80, 50, false), 40);
    assert.equal(effectiveVolume(undefined, 50, false), 50);
    assert.equal(effectiveVolume(80, 100, true), 0);
  });
});

describe('computed variables', () => {
  test('expressions and branches evaluate against the other variables', () => {
    const player = createTestPlayer();
    assert.deepEqual([player.variables().doubled, player.variables().rank], [0, 'novice']);
    run(player, { variableId: 'score', op: 'set', value: 12 });
    assert.deepEqual([player.variables().doubled, player.variables().rank], [24, 'hero']);
  });

  const failures = [
    [{ a: { type: 'number', scope: 'context', computed: { expr: { var: 'variables.b' } } }, b: { type: 'number', scope: 'context', computed: { expr: { var: 'variables.a' } } } },
      'Computed variable cycle detected: a -> b -> a'],
    [{ a: { type: 'number', scope: 'context', computed: { value: 'x' } } }, 'Computed variable "a" expected type number, got string'],
    [{ a: { type: 'string', scope: 'context', computed: { value: [1] } } }, 'Computed variable "a" expected type string, got array'],
    [{ a: { type: 'number', scope: 'context', computed: 3 } }, 'Computed variable "a" computed must be an object'],
    [{ a: { type: 'number', scope: 'context', computed: {} } }, 'Computed variable "a" must contain exactly one of expr, value, or branches'],
    [{ a: { type: 'number', scope: 'context', computed: { branches: [], value: 1 } } }, 'Computed variable "a" cannot combine branches with expr or value'],
    [{ a: { type: 'number', scope: 'context', computed: { branches: [] } } }, 'Computed variable "a" branches must not be empty'],
    [{ a: { type: 'number', scope: 'context', computed: { branches: [{ when: true, value: 1 }] } } }, 'Computed variable "a" requires default'],
    [{ a: { type: 'number', scope: 'context', computed: { branches: [{ value: 1 }], default: { value: 0 } } } }, 'Computed variable "a" branch 0 requires when'],
    [{ a: { type: 'number', scope: 'context', computed: { branches: [{ when: true }], default: { value: 0 } } } }, 'Computed variable "a" branch 0 must contain exactly one of expr or value'],
    [{ a: { type: 'number', scope: 'context', computed: { branches: [{ when: true, value: 1 }], default: 0 } } }, 'Computed variable "a" default must be an object'],
    [{ a: { type: 'date', scope: 'context', computed: { value: 1 } } }, 'Invalid variable type: date for computed variable a'],
  ];
  for (const [variables, message] of failures) {
    test(`fails with "${message}"`, () => {
      assert.throws(() => allVariables(withVariables(variables)), { message });
    });
  }

  test('a computed variable in a cycle fails only the conditions that read it', () => {
    const projectData = withVariables({
      ...STORY_VARIABLES,
      loopA: { type: 'number', scope: 'context', computed: { expr: { var: 'variables.loopB' } } },
      loopB: { type: 'number', scope: 'context', computed: { expr: { var: 'variables.loopA' } } },
    });
    const player = createTestPlayer({ projectData });
    const when = (name) => ({ gte: [{ var: `variables.${name}` }, 0] });
    const setName = { updateVariable: { id: 'n', operations: [{ variableId: 'name', op: 'set', value: 'Score ${variables.score}, rank ${variables.rank}' }] } };
    player.engine.handleActions({ conditional: { branches: [{ when: when('score'), actions: setName }] } });
    assert.equal(player.engine.selectSystemState().contexts[0].variables.name, 'Score 0, rank novice');
    assert.throws(() => player.engine.handleActions({ conditional: { branches: [{ when: when('loopA'), actions: setName }] } }), {
      message: 'Computed variable cycle detected: loopA -> loopB -> loopA',
    });
  });
});

describe('expression language', () => {
  const scope = {
    getVariable: (id) => ({ n: 4, list: [1, 2, 3] })[id],
    allVariables: () => ({ n: 4 }),
    runtime: { soundVolume: 50 },
    context: { extra: { deep: 'yes' } },
  };
  const cases = [
    [{ add: [1, 2] }, 3], [{ mod: [7, 4] }, 3], [{ neg: [2] }, -2], [{ clamp: [15, 0, 10] }, 10], [{ round: [2.5] }, 3],
    [{ eq: ['4', { var: 'variables.n' }] }, true], [{ in: [2, { var: 'variables.list' }] }, true], [{ and: [true, 0] }, false],
    [{ any: [0, 'x'] }, true], [{ not: [0] }, true], [{ length: [{ literal: { a: 1, b: 2 } }] }, 2], [{ includes: ['abc', 'b'] }, true],
    [{ var: 'variables.list[1]' }, 2], [{ var: 'runtime.soundVolume' }, 50], [{ var: 'extra.deep' }, 'yes'], [{ var: 'variables' }, { n: 4 }],
    [{ var: 'extra.__proto__' }, undefined], ['text', 'text'],
  ];
  for (const [expression, expected] of cases) {
    test(`${JSON.stringify(expression)} gives ${JSON.stringify(expected)}`, () => {
      assert.deepEqual(evaluateExpression(expression, scope), expected);
    });
  }

  const errors = [
    [[1], 'Computed expression arrays are not valid; use value for literal arrays'],
    [{ add: [1], sub: [1] }, 'Computed expression objects must contain exactly one operator'],
    [{ pow: [1, 2] }, 'Unknown computed expression operator: pow'],
    [{ add: 1 }, 'Computed expression operator "add" requires an array'],
    [{ add: [1] }, 'Computed expression operator "add" requires 2 operand(s)'],
    [{ all: [] }, 'Computed expression operator "all" requires at least one operand'],
    [{ mul: [1, 'x'] }, 'Computed expression operator "mul" requires finite numeric operands'],
    [{ var: '' }, 'Computed expression var requires a non-empty string path'],
  ];
  for (const [expression, message] of errors) {
    test(`${JSON.stringify(expression)} fails with "${message}"`, () => {
      assert.throws(() => evaluateExpression(expression, scope), { message });
    });
  }
});

describe('variable updates', () => {
  const results = [
    ['divide rounds to two places', 'score', [{ op: 'set', value: 10 }, { op: 'divide', value: 3 }], 3.33],
    ['divide with roundTo 0', 'score', [{ op: 'set', value: 10 }, { op: 'divide', value: 3, roundTo: 0 }], 3],
    ['increment without value adds 1', 'score', [{ op: 'increment' }, { op: 'increment', value: 4 }], 5],
    ['decrement and multiply', 'score', [{ op: 'set', value: 6 }, { op: 'decrement', value: 2 }, { op: 'multiply', value: 3 }], 12],
    ['toggle a boolean', 'visited', [{ op: 'toggle' }], false],
    ['set a string', 'name', [{ op: 'set', value: 'Ada' }], 'Ada'],
  ];
  for (const [name, variableId, operations, expected] of results) {
    test(name, () => {
      const player = createTestPlayer();
      run(player, ...operations.map((operation) => ({ variableId, ...operation })));
      assert.equal(player.variables()[variableId], expected);
    });
  }

  test('an unset number variable is incremented from 0', () => {
    const player = createTestPlayer();
    const projectData = createStoryProjectData();
    projectData.resources.variables.fresh = { type: 'number', scope: 'context' };
    player.engine.handleAction('updateProjectData', { projectData });
    run(player, { variableId: 'fresh', op: 'increment' });
    assert.equal(player.variables().fresh, 1);
  });

  test('device and account writes go to global and to persistence as scoped updates', async () => {
    const player = createTestPlayer();
    run(player, { variableId: 'coins', op: 'increment', value: 2 }, { variableId: 'badge', op: 'set', value: 'gold' });
    assert.deepEqual(player.engine.selectSystemState().global.variables, { coins: 7, badge: 'gold' });
    await new Promise((resolve) => setImmediate(resolve));
    const scoped = player.persistence.calls.filter((call) => call.method === 'applyScopedDataUpdates').at(-1);
    assert.deepEqual(scoped.value, [
      { scope: 'device', path: 'variables.coins', op: 'set', value: 7 },
      { scope: 'account', path: 'variables.badge', op: 'set', value: 'gold' },
    ]);
  });

  const errors = [
    [{ id: 'x', operations: [{ variableId: 'doubled', op: 'set', value: 1 }] }, 'Cannot update computed variable: doubled'],
    [{ id: 'x', operations: [{ variableId: 'locked', op: 'set', value: 1 }] }, 'Cannot update readonly variable: locked'],
    [{ id: 'x', operations: [{ variableId: 'ghost', op: 'set', value: 1 }] }, 'Variable scope is required for variable: ghost'],
    [{ id: 'x', operations: [{ variableId: '__proto__', op: 'set', value: 1 }] }, 'Variable scope is required for variable: __proto__'],
    [{ id: 'x', operations: [{ variableId: 'name', op: 'toggle' }] }, 'Operation "toggle" is not valid for variable "name" of type "string". Valid operations: set'],
    [{ id: 'x', operations: [{ variableId: 'name', op: 'append' }] }, 'Unknown operation: append'],
    [{ id: 'x', operations: [{ variableId: 'score', op: 'set', value: '3' }] }, 'Operation "set" requires value to be a number for variable "score".'],
    [{ id: 'x', operations: [{ variableId: 'visited', op: 'set', value: 'false' }] }, 'Operation "set" requires value to be a boolean for variable "visited".'],
    [{ id: 'x', operations: [{ variableId: 'badge', op: 'set', value: 3 }] }, 'Operation "set" requires value to be a string for variable "badge".'],
    [{ id: 'x', operations: [{ variableId: 'score', op: 'divide', value: 0 }] }, 'Operation "divide" requires value to be a non-zero number for variable "score".'],
    [{ id: 'x', operations: [{ variableId: 'score', op: 'divide', value: 3, roundTo: 13 }] }, 'Operation "divide" requires roundTo to be an integer between 0 and 12.'],
    [{ id: 'x', operations: [{ variableId: 'score', op: 'increment', value: 'a' }] }, 'Operation "increment" requires value to be a number.'],
    [{ operations: [] }, 'updateVariable requires an id field'],
    [{ id: 'a-b', operations: [] }, 'updateVariable id must be alphanumeric, got: "a-b"'],
  ];
  for (const [payload, message] of errors) {
    test(`refused with "${message}", changing nothing`, () => {
      const player = createTestPlayer();
      const payloadWithEarlierWrite = { ...payload, operations: [{ variableId: 'score', op: 'set', value: 99 }, ...(payload.operations ?? [])] };
      assert.throws(() => player.engine.handleActions({ updateVariable: payloadWithEarlierWrite }), { message });
      assert.equal(player.variables().score, 0);
    });
  }

  test('an invalid scope is named with the allowed ones', () => {
    const projectData = withVariables({ ...STORY_VARIABLES, odd: { type: 'number', scope: 'cloud' } });
    const player = createTestPlayer({ projectData });
    assert.throws(() => run(player, { variableId: 'odd', op: 'set', value: 1 }), {
      message: 'Invalid variable scope: cloud for variable odd. Expected one of: context, device, account',
    });
  });
});

describe('runtime settings', () => {
  test('pagination is a whole page of at least 1; global settings are saved', async () => {
    const player = createTestPlayer();
    const pages = [[2.7, 2], [0, 1]].map(([value]) => {
      player.engine.handleActions({ setSaveLoadPagination: { value } });
      return player.engine.selectRuntime().saveLoadPagination;
    });
    assert.deepEqual(pages, [2, 1]);
    player.engine.handleActions({ decrementSaveLoadPagination: {} });
    assert.equal(player.engine.selectRuntime().saveLoadPagination, 1);
    player.engine.handleActions({ setMuteAll: { value: true } });
    await new Promise((resolve) => setImmediate(resolve));
    assert.deepEqual(player.persistence.calls.at(-1), {
      method: 'saveGlobalRuntime',
      value: { dialogueTextSpeed: 50, autoForwardDelay: 1000, skipUnseenText: false, skipTransitionsAndAnimations: false, soundVolume: 50, musicVolume: 50, muteAll: true },
    });
    assert.throws(() => player.engine.handleActions({ setMuteAll: { value: 'yes' } }), { message: 'muteAll requires a boolean value' });
  });
});
