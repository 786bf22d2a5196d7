import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { createStoryProjectData, createTestPlayer } from './story.fixture.js';

const FORM_KEY = 'signup:f1:profile';

function atForm(projectData = createStoryProjectData()) {
  const player = createTestPlayer({ projectData });
  player.engine.handleActions({ sectionTransition: { sectionId: 'signup' } });
  assert.equal(player.lineId(), 'f1');
  return player;
}

const formEvent = (actions) => ({ actions, _interactionSource: 'form', _formKey: FORM_KEY });
const typeInto = (player, field, value) =>
  player.engine.handleActions({ updateFormField: { formId: 'profile', formKey: FORM_KEY, field, value } });
const submit = (player) => player.engine.handleActions(player.engine.selectActiveForm().submitActions, {}, { interactionSource: 'form' });
const settle = () => new Promise((resolve) => setImmediate(resolve));

describe('forms', () => {
  test('the form on the current line is the active interaction, with fields bound to variables', () => {
    const player = atForm();
    assert.deepEqual(player.engine.selectActiveInteraction(), { source: 'form', formId: 'profile', formKey: FORM_KEY });
    const form = player.engine.selectActiveForm();
    assert.deepEqual(form.fieldList.map(({ id, value, error }) => ({ id, value, error })), [
      { id: 'playerName', value: '', error: null },
      { id: 'playerBadge', value: '', error: null },
    ]);
    assert.equal(form.valid, false);
    assert.deepEqual(form.submitActions, { submitForm: { formId: 'profile', formKey: FORM_KEY, actions: { nextLine: {} } } });
  });

  test('a form blocks the player\'s advance and clicks without the form marker', async () => {
    const player = atForm();
    player.complete();
    player.engine.handleActions({ nextLine: {} });
    assert.equal(player.lineId(), 'f1');
    const seen = [];
    const handler = player.runner.createVelmoraGraphicsEventHandler({ onEvent: (name) => seen.push(name) });
    await handler('click', { actions: { updateVariable: { id: 'x', operations: [{ variableId: 'score', op: 'set', value: 5 }] } } });
    assert.deepEqual(seen, ['click']);
    assert.equal(player.variables().score, 0);
    await handler('change', { ...formEvent({ updateFormField: { formKey: FORM_KEY, field: 'playerName', value: '_event.value' } }), _event: { value: 'Ada' } });
    assert.equal(player.engine.selectActiveForm().fields.playerName.value, 'Ada');
  });

  test('submitting with an empty required field returns the errors and writes nothing', () => {
    const player = atForm();
    typeInto(player, 'playerName', '   ');
    const result = player.engine.handleAction('submitForm', { formId: 'profile', formKey: FORM_KEY, actions: {} });
    assert.deepEqual(result, { submitted: true, valid: false, errors: { playerName: 'required' }, form: { id: 'profile', key: FORM_KEY, values: { playerName: '   ', playerBadge: '' } } });
    assert.equal(player.variables().name, '');
    assert.equal(player.engine.selectActiveForm().fields.playerName.error, 'required');
    assert.equal(player.lineId(), 'f1');
  });

  test('a valid submission writes the variables, then runs the submit actions with _form', async () => {
    const player = atForm();
    typeInto(player, 'playerName', '  Ada ');
    typeInto(player, 'playerBadge', 'gold');
    player.complete();
    submit(player);
    assert.equal(player.variables().name, 'Ada');
    assert.equal(player.variables().badge, 'gold');
    assert.equal(player.lineId(), 'f2', 'the submit actions advance past the form');
    assert.deepEqual(player.engine.selectSystemState().global.formDrafts, {});
    await settle();
    const scoped = player.persistence.calls.filter((call) => call.method === 'applyScopedDataUpdates').flatMap((call) => call.value);
    assert.deepEqual(scoped.filter((update) => update.path.startsWith('variables.')), [{ scope: 'account', path: 'variables.badge', op: 'set', value: 'gold' }]);
  });

  test('cancelling drops the draft and runs the cancel actions; actions for another form are inactive', () => {
    const player = atForm();
    typeInto(player, 'playerName', 'Ada');
    const stale = player.engine.handleAction('submitForm', { formId: 'profile', formKey: 'signup:f0:profile', actions: {} });
    assert.deepEqual(stale, { submitted: false, valid: false, reason: 'inactive' });
    player.engine.handleActions({ cancelForm: { formId: 'profile', formKey: FORM_KEY, actions: { setMenuPage: { value: '${_form.id}' } } } });
    assert.equal(player.engine.selectRuntime().menuPage, 'profile');
    assert.equal(player.engine.selectActiveForm().fields.playerName.value, '');
    assert.equal(player.variables().name, '');
  });

  test('fields bound to number and boolean variables submit values of their type; other texts are field errors', () => {
    const typedForm = () => {
      const projectData = createStoryProjectData();
      Object.assign(projectData.story.scenes['chapter-2'].sections.signup.lines[0].actions.form.fields, {
        age: { variableId: 'score', trim: true }, ready: { variableId: 'visited' },
      });
      return atForm(projectData);
    };
    const cases = [
      ['a number and "false"', { age: ' 12 ', ready: 'false' }, { score: 12, visited: false }],
      ['a decimal and "true"', { age: '2.5', ready: 'true' }, { score: 2.5, visited: true }],
      ['empty optional fields keep their variables', { age: '', ready: '' }, { score: 0, visited: true }],
      ['a text in the number field', { age: 'twelve', ready: 'true' }, { errors: { age: 'number' } }],
      ['a text in the boolean field', { age: '3', ready: 'yes' }, { errors: { ready: 'boolean' } }],
    ];
    for (const [name, typed, expected] of cases) {
      const player = typedForm();
      assert.deepEqual(player.engine.selectActiveForm().fields.ready.value, 'true', `${name}: a boolean shows as its text`);
      typeInto(player, 'playerName', 'Ada');
      for (const [field, value] of Object.entries(typed)) typeInto(player, field, value);
      const result = player.engine.handleAction('submitForm', { formId: 'profile', formKey: FORM_KEY, actions: {} });
      const { score, visited } = player.variables();
      if (expected.errors) {
        assert.deepEqual([result.valid, result.errors, score, visited, player.variables().name], [false, expected.errors, 0, true, ''], name);
      } else {
        assert.deepEqual([result.valid, { score, visited }], [true, expected], name);
      }
    }
  });

  test('a field the form does not have, and forbidden names, change nothing', () => {
    const player = atForm();
    typeInto(player, 'nickname', 'x');
    typeInto(player, '__proto__', 'x');
    assert.deepEqual(player.engine.selectSystemState().global.formDrafts, {});
  });
});

describe('confirm dialog', () => {
  const dialog = {
    resourceId: 'lay-confirm',
    confirmActions: { updateVariable: { id: 'buy', operations: [{ variableId: 'coins', op: 'decrement', value: 5 }] } },
  };

  test('a dialog with only confirmActions gets a cancel that hides it', () => {
    const player = createTestPlayer();
    player.engine.handleActions({ showConfirmDialog: dialog });
    assert.deepEqual(player.engine.selectConfirmDialog(), {
      resourceId: 'lay-confirm',
      confirmActions: { ...dialog.confirmActions, hideConfirmDialog: {} },
      cancelActions: { hideConfirmDialog: {} },
    });
  });

  const outcomes = [['confirm', 'confirmActions', 0], ['cancel', 'cancelActions', 5]];
  for (const [outcome, key, coins] of outcomes) {
    test(`the ${outcome} outcome runs its actions and closes the dialog`, () => {
      const player = createTestPlayer();
      player.engine.handleActions({ showConfirmDialog: dialog });
      player.engine.handleActions(player.engine.selectConfirmDialog()[key]);
      assert.equal(player.engine.selectConfirmDialog(), null);
      assert.equal(player.variables().coins, coins);
    });
  }

  const errors = [
    [{ confirmActions: {} }, 'showConfirmDialog requires resourceId'],
    [{ resourceId: 'x' }, 'showConfirmDialog requires confirmActions'],
    [{ resourceId: 'x', confirmActions: [] }, 'showConfirmDialog confirmActions must be an action object'],
    [{ resourceId: 'x', confirmActions: {}, cancelActions: 'no' }, 'showConfirmDialog cancelActions must be an action object'],
  ];
  for (const [payload, message] of errors) {
    test(`refused with "${message}"`, () => {
      const player = createTestPlayer();
      assert.throws(() => player.engine.handleActions({ showConfirmDialog: payload }), { message });
      assert.equal(player.engine.selectConfirmDialog(), null);
    });
  }
});

describe('viewed registry', () => {
  test('lines are marked read as the player moves on; an earlier line changes nothing', async () => {
    const player = createTestPlayer();
    player.complete();
    player.engine.handleActions({ nextLine: {} });
    assert.equal(player.engine.selectIsLineAccountViewed({ sectionId: 'intro', lineId: 'i1' }), true);
    assert.equal(player.engine.selectIsLineAccountViewed({ sectionId: 'intro', lineId: 'i3' }), false);
    player.engine.handleActions({ addViewedLine: { sectionId: 'intro', lineId: 'i3' } });
    await settle();
    const count = player.persistence.calls.length;
    player.engine.handleActions({ addViewedLine: { sectionId: 'intro', lineId: 'i2' } });
    await settle();
    assert.equal(player.persistence.calls.length, count);
    assert.equal(player.engine.selectIsLineAccountViewed({ sectionId: 'intro', lineId: 'i2' }), true);
    assert.deepEqual(player.engine.selectSystemState().global.accountViewedRegistry.sections, [{ sectionId: 'intro', lastLineId: 'i3' }]);
  });

  test('a registry of hundreds of sections is read, marked and shown in its order', () => {
    const old = Array.from({ length: 299 }, (_, i) => `old-${i}`);
    const player = createTestPlayer({ global: { accountViewedRegistry: { sections: [...old, { sectionId: 'intro', lastLineId: 'i1' }] } } });
    const viewed = (sectionId, lineId) => player.engine.selectIsLineAccountViewed({ sectionId, lineId });
    assert.deepEqual([viewed('old-0', 'x'), viewed('old-298', 'x'), viewed('intro', 'i2'), viewed('training', 't1')], [true, true, false, false]);
    player.engine.handleActions({ addViewedLine: { sectionId: 'intro', lineId: 'i2' } });
    player.engine.handleActions({ addViewedLine: { sectionId: 'training', lineId: 't2' } });
    assert.deepEqual([viewed('intro', 'i2'), viewed('intro', 'i3'), viewed('training', 't1'), viewed('training', 't3')], [true, false, true, false]);
    assert.deepEqual(player.engine.selectSystemState().global.accountViewedRegistry.sections, [
      ...old.map((sectionId) => ({ sectionId })),
      { sectionId: 'intro', lastLineId: 'i2' },
      { sectionId: 'training', lastLineId: 't2' },
    ]);
  });

  test('a loaded registry is normalised; malformed entries are refused', () => {
    const loaded = { sections: ['intro', { sectionId: 'training', lastLineId: '' }, { sectionId: 'intro', lastLineId: 'i2' }], resources: [7] };
    const player = createTestPlayer({ global: { accountViewedRegistry: loaded } });
    assert.deepEqual(player.engine.selectSystemState().global.accountViewedRegistry, {
      sections: [{ sectionId: 'intro', lastLineId: 'i2' }, { sectionId: 'training' }],
      resources: [{ resourceId: '7' }],
    });
    assert.equal(player.engine.selectIsResourceAccountViewed({ resourceId: '7' }), true);
    const read = (engine) => ['i2', 'i3'].map((lineId) => engine.selectIsLineAccountViewed({ sectionId: 'intro', lineId }));
    assert.deepEqual(read(player.engine), [true, false]);
    assert.equal(player.engine.selectIsLineAccountViewed({ sectionId: 'training', lineId: 'anything' }), true);
    player.engine.init({ initialState: { global: { accountViewedRegistry: { sections: ['intro'] } }, projectData: createStoryProjectData() } });
    assert.deepEqual(read(player.engine), [true, true]);
    assert.equal(player.engine.selectIsLineAccountViewed({ sectionId: 'training', lineId: 'anything' }), false);
    assert.throws(() => createTestPlayer({ global: { accountViewedRegistry: { sections: [{ lastLineId: 'x' }] } } }), {
      message: 'Malformed accountViewedRegistry.sections[0] entry: missing sectionId.',
    });
  });
});
