// The variable editor's form: which default field shows depends on the type and the enum flag.
import { TAG_FIELD } from '../tags/tagState.js';

const select = (name, label, options, extra = {}) => ({ name, type: 'select', label, options, ...extra });
const STRING = 'variableType == "string"';

export const SCOPE_OPTIONS = [{ value: 'context', label: 'Context' }, { value: 'device', label: 'Device' }, { value: 'account', label: 'Account' }];
export const TYPE_OPTIONS = [{ value: 'string', label: 'String' }, { value: 'number', label: 'Number' }, { value: 'boolean', label: 'Boolean' }];

export const INITIAL_VALUES = Object.freeze({
  name: '', description: '', scope: 'context', variableType: 'string', isEnum: false, enumValues: [], default: '', tagIds: [],
});

/** The add or edit form; `enumValues` fill the enum default's select, `tagOptions` the tag select. */
export function variableForm(mode, enumValues, tagOptions) {
  const edit = mode === 'edit';
  return {
    title: edit ? 'Edit Variable' : 'Add Variable',
    fields: [
      { name: 'name', type: 'input-text', label: 'Name', required: true, tooltip: 'This field is mandatory and must be unique' },
      { name: 'description', type: 'input-textarea', label: 'Description' },
      { ...TAG_FIELD, options: tagOptions },
      select('scope', 'Scope', SCOPE_OPTIONS, { required: true, clearable: false }),
      select('variableType', 'Type', TYPE_OPTIONS, { required: true, clearable: false, disabled: edit }),
      { name: 'isEnum', type: 'checkbox', label: 'Enum', $when: STRING },
      { name: 'enum-values', type: 'slot', slot: 'enum-values', label: 'Values', $when: `${STRING} && isEnum` },
      select('default', 'Default', [{ value: true, label: 'True' }, { value: false, label: 'False' }], { required: true, clearable: false, $when: 'variableType == "boolean"' }),
      { name: 'default', type: 'input-text', label: 'Default', $when: `${STRING} && !isEnum` },
      select('default', 'Default', enumValues.map((value) => ({ value, label: value })), { clearable: false, $when: `${STRING} && isEnum` }),
      { name: 'default', type: 'input-number', label: 'Default', $when: 'variableType == "number"' },
    ],
    actions: { buttons: [{ id: 'submit', label: edit ? 'Update Variable' : 'Add Variable', validate: true }] },
  };
}

export const ENUM_VALUE_FORM = {
  fields: [{ name: 'value', type: 'input-text', label: 'Value', required: true }],
  actions: { buttons: [{ id: 'submit', label: 'Add Value', validate: true }] },
};

/** A row's texts: scope and type with their defaults, the default as text (booleans as "true"/"false"). */
export function variableRow(item) {
  return {
    id: item.id, name: String(item.name ?? ''), description: String(item.description ?? ''), scope: item.scope || 'context',
    variableType: item.variableType || 'string', defaultText: String(item.default ?? ''), enumMarker: item.isEnum ? 'Enum' : '',
  };
}

/** The detail column's fields of a variable. */
export function variableDetailFields(item) {
  return [
    { type: 'description', value: item.description ?? '' },
    { type: 'slot', slot: 'variable-tags', label: 'Tags' },
    { type: 'text', label: 'Scope', value: item.scope || 'context' },
    { type: 'text', label: 'Type', value: item.variableType || 'string' },
    ...(item.isEnum ? [{ type: 'text', label: 'Enum', value: 'Yes' }, { type: 'text', label: 'Values', value: (item.enumValues ?? []).join(', ') }] : []),
    { type: 'text', label: 'Default', value: String(item.default ?? '') },
  ];
}
