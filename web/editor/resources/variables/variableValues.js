// The variable editor's values: defaults kept in the variable's own type, the form's normalising, the enum
// list, the submit checks and the data sent to the project service.

const EMPTY_DEFAULTS = { string: '', number: 0, boolean: false };

export const emptyDefault = (variableType) => EMPTY_DEFAULTS[variableType] ?? '';

/** A default as its type stores it: "1" becomes 1 for numbers, "true" true for booleans. */
export function typedDefault(variableType, value) {
  if (variableType === 'number') {
    const number = typeof value === 'number' ? value : Number(String(value ?? '').trim());
    return Number.isFinite(number) && String(value ?? '').trim() !== '' ? number : 0;
  }
  if (variableType === 'boolean') return value === true || value === 'true';
  return value == null ? '' : String(value);
}

/** Distinct non-empty texts, trimmed, in order. */
export const cleanEnumValues = (values) => [...new Set((values ?? []).map((value) => String(value).trim()).filter(Boolean))];

const enumDefault = (values, current) => (values.includes(current) ? current : (values[0] ?? ''));

/** The form after a change from `previous` to `next` ("add" or "edit" `mode`). */
export function normaliseForm(previous, next, mode) {
  const form = { ...next };
  if (mode === 'add' && previous.variableType !== form.variableType) {
    form.default = emptyDefault(form.variableType);
    if (form.variableType === 'string') Object.assign(form, { isEnum: false, enumValues: [] });
  }
  if (form.variableType !== 'string') Object.assign(form, { isEnum: false, enumValues: [] });
  if (form.isEnum) form.default = enumDefault(form.enumValues ?? [], form.default);
  return form;
}

/** {form} with the value appended, or {warning}. */
export function addEnumValue(form, value) {
  const text = String(value ?? '').trim();
  const values = form.enumValues ?? [];
  if (!text) return { warning: 'Enum value is required.' };
  if (values.includes(text)) return { warning: 'Enum value must be unique.' };
  const enumValues = [...values, text];
  return { form: { ...form, isEnum: true, enumValues, default: values.includes(form.default) ? form.default : text } };
}

export function removeEnumValue(form, value) {
  const enumValues = (form.enumValues ?? []).filter((entry) => entry !== value);
  return { ...form, enumValues, default: enumDefault(enumValues, form.default) };
}

/** True when another variable of the whole collection (folders aside) has exactly this name. */
export function isNameTaken(items, name, exceptId) {
  return Object.values(items ?? {}).some((item) => item.type === 'variable' && item.id !== exceptId && item.name === name);
}

/** The first warning the submit gives, or null. `items`: every item of the variables collection. */
export function submitWarning(form, { mode, itemId, groupId, items }) {
  const name = String(form.name ?? '').trim();
  const enumValues = form.enumValues ?? [];
  if (!name) return 'Variable name is required.';
  if (mode === 'edit' && !itemId) return 'Unable to update variable. Please reopen the editor and try again.';
  if (mode === 'add' && !groupId) return 'Unable to add variable. Please select a group and try again.';
  if (form.isEnum && enumValues.length === 0) return 'Enum variables need at least one value.';
  if (form.isEnum && !enumValues.includes(form.default)) return 'Choose a default value from the enum list.';
  if (isNameTaken(items, name, mode === 'edit' ? itemId : undefined)) return 'Variable name must be unique.';
  return null;
}

/** The event detail of a submitted form: the default in the variable's type, an empty one as the type's empty value. */
export function submittedFields(form) {
  const variableType = form.variableType ?? 'string';
  const isString = variableType === 'string';
  const isEnum = isString && Boolean(form.isEnum);
  const blank = form.default === undefined || form.default === null || form.default === '';
  return {
    name: String(form.name ?? '').trim(),
    description: form.description ?? '',
    tagIds: form.tagIds,
    scope: form.scope,
    variableType,
    isEnum,
    enumValues: isEnum ? cleanEnumValues(form.enumValues) : [],
    default: isEnum || !blank ? typedDefault(variableType, form.default) : emptyDefault(variableType),
  };
}

const withTags = (data, tagIds) => (tagIds === undefined ? data : { ...data, tagIds });

/** `createVariable`'s data from a "variable-created" detail. */
export function variableCreateData(detail) {
  const variableType = detail.variableType || 'string';
  const value = typedDefault(variableType, detail.default ?? emptyDefault(variableType));
  const data = {
    type: 'variable', name: detail.name, description: detail.description ?? '', scope: detail.scope || 'device',
    variableType, default: value, value,
  };
  if (variableType === 'string') Object.assign(data, { isEnum: Boolean(detail.isEnum), enumValues: cleanEnumValues(detail.enumValues) });
  return withTags(data, detail.tagIds);
}

/** `updateVariable`'s data from a "variable-updated" detail; the stored type stays. */
export function variableUpdateData(detail, stored) {
  const variableType = stored?.variableType || detail.variableType || 'string';
  const value = typedDefault(variableType, detail.default);
  const data = { name: detail.name, description: detail.description ?? '', scope: detail.scope, default: value, value };
  if (variableType === 'string') {
    const isEnum = Boolean(detail.isEnum);
    Object.assign(data, { isEnum, enumValues: isEnum ? cleanEnumValues(detail.enumValues) : [] });
  }
  return withTags(data, detail.tagIds);
}
