import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import {
  addEnumValue, normaliseForm, removeEnumValue, submittedFields, submitWarning, typedDefault, variableCreateData, variableUpdateData,
} from './variableValues.js';

const form = (fields) => ({ name: 'score', variableType: 'string', isEnum: false, enumValues: [], default: '', ...fields });

describe('variable defaults and form', () => {
  it('keeps defaults in the variable type', () => {
    const cases = [['number', '1', 1], ['number', ' 2.5 ', 2.5], ['number', '', 0], ['number', 'abc', 0], ['number', 7, 7],
      ['boolean', 'true', true], ['boolean', false, false], ['boolean', 'no', false], ['string', 5, '5'], ['string', undefined, '']];
    for (const [type, value, stored] of cases) assert.equal(typedDefault(type, value), stored, `${type} ${value}`);
  });

  it('resets the default when a new variable changes type, and keeps enums to strings', () => {
    const previous = form({ isEnum: true, enumValues: ['a'], default: 'a' });
    assert.deepEqual(normaliseForm(previous, { ...previous, variableType: 'number' }, 'add'), form({ variableType: 'number', default: 0 }));
    assert.equal(normaliseForm(previous, { ...previous, variableType: 'boolean' }, 'add').default, false);
    const backToString = normaliseForm(form({ variableType: 'number', default: 3 }), form({ variableType: 'string', default: 3, isEnum: true, enumValues: ['x'] }), 'add');
    assert.deepEqual([backToString.default, backToString.isEnum], ['', false]);
    assert.equal(normaliseForm(previous, { ...previous, default: 'zz' }, 'edit').default, 'a');
  });

  it('adds and removes enum values', () => {
    assert.deepEqual(addEnumValue(form(), '  '), { warning: 'Enum value is required.' });
    const { form: one } = addEnumValue(form({ default: 'x' }), ' low ');
    assert.deepEqual([one.isEnum, one.enumValues, one.default], [true, ['low'], 'low']);
    const { form: two } = addEnumValue(one, 'high');
    assert.equal(two.default, 'low');
    assert.deepEqual(addEnumValue(two, 'high'), { warning: 'Enum value must be unique.' });
    assert.equal(removeEnumValue(two, 'low').default, 'high');
    assert.equal(removeEnumValue(removeEnumValue(two, 'low'), 'high').default, '');
  });
});

describe('variable submit', () => {
  const items = {
    folderA: { id: 'folderA', type: 'folder', name: 'lives' },
    v1: { id: 'v1', type: 'variable', name: 'score' },
  };
  const cases = [
    ['an empty name', form({ name: '  ' }), { mode: 'add', groupId: 'g' }, 'Variable name is required.'],
    ['an edit without an item', form({ name: 'x' }), { mode: 'edit' }, 'Unable to update variable. Please reopen the editor and try again.'],
    ['an add without a group', form({ name: 'x' }), { mode: 'add' }, 'Unable to add variable. Please select a group and try again.'],
    ['an enum without values', form({ name: 'x', isEnum: true }), { mode: 'add', groupId: 'g' }, 'Enum variables need at least one value.'],
    ['an enum default outside the list', form({ name: 'x', isEnum: true, enumValues: ['a'], default: 'b' }), { mode: 'add', groupId: 'g' }, 'Choose a default value from the enum list.'],
    ['a name used in another folder', form(), { mode: 'add', groupId: 'other' }, 'Variable name must be unique.'],
    ['a name used by another while editing', form(), { mode: 'edit', itemId: 'v2' }, 'Variable name must be unique.'],
    ['its own name while editing', form(), { mode: 'edit', itemId: 'v1' }, null],
    ['a folder of that name', form({ name: 'lives' }), { mode: 'add', groupId: 'g' }, null],
  ];
  for (const [name, values, context, warning] of cases) {
    it(name, () => assert.equal(submitWarning(values, { ...context, items }), warning));
  }

  it('sends defaults in the type and the page stores them so', () => {
    assert.equal(submittedFields(form({ variableType: 'number', default: '' })).default, 0);
    assert.equal(submittedFields(form({ variableType: 'number', default: '1' })).default, 1);
    assert.deepEqual(variableCreateData({ name: 'n', variableType: 'number', default: '1' }), {
      type: 'variable', name: 'n', description: '', scope: 'device', variableType: 'number', default: 1, value: 1,
    });
    assert.deepEqual(variableCreateData({ name: 's', isEnum: true, enumValues: ['a', 'a', ' '], default: 'a', tagIds: ['t'] }), {
      type: 'variable', name: 's', description: '', scope: 'device', variableType: 'string', default: 'a', value: 'a', isEnum: true, enumValues: ['a'], tagIds: ['t'],
    });
    assert.deepEqual(variableUpdateData({ name: 'b', scope: 'account', variableType: 'string', default: 'true' }, { variableType: 'boolean' }), {
      name: 'b', description: '', scope: 'account', default: true, value: true,
    });
    assert.deepEqual(variableUpdateData({ name: 's', scope: 'context', isEnum: false, enumValues: ['x'], default: 'q' }, { variableType: 'string' }).enumValues, []);
  });
});
