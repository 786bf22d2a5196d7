// Forms bind input fields of the current line's form to variables. Edits live in a draft until the form is
// submitted (written to the variables) or cancelled.
import { queueRender } from './effects.js';
import { formIdentity, interactionEntry } from './interaction.js';
import { hasOwnKey, isPlainObject, ownValue } from './ownKeys.js';
import { activeContext } from './systemVariables.js';
import { applyVariableOperations, finishVariableWrites } from './variableUpdate.js';
import { createVariableReader, variableConfig } from './variables.js';

function asText(value) {
  if (value === undefined || value === null) return '';
  if (typeof value === 'object') return JSON.stringify(value);
  return String(value);
}

const emptyDraft = () => ({ values: {}, touched: {}, errors: {}, submitted: false });

function parseJsonObject(text) {
  try {
    const value = JSON.parse(text);
    return value !== null && typeof value === 'object' ? { value } : null;
  } catch {
    return null;
  }
}

// Field texts read as values of the bound variable's type: {value}, or null when the text is not one.
const TYPED_FIELDS = {
  number: { error: 'number', read: (text) => (Number.isFinite(Number(text)) ? { value: Number(text) } : null) },
  boolean: { error: 'boolean', read: (text) => (text === 'true' || text === 'false' ? { value: text === 'true' } : null) },
  object: { error: 'object', read: parseJsonObject },
};

const variableTypeOf = (state, config) => variableConfig(state.projectData, config.variableId)?.type;
const enteredText = (config, value) => (config.trim === true ? value.trim() : value);

function fieldError(config, value, type) {
  const text = enteredText(config, value);
  if (text.trim() === '') return config.required === true && text === '' ? 'required' : null;
  const typed = ownValue(TYPED_FIELDS, type);
  return typed && typed.read(text.trim()) === null ? typed.error : null;
}

/** The operation writing a field's value to its variable; none for an empty field of a typed variable. */
function fieldWrite(field, type) {
  if (!field.variableId) throw new Error(`form field "${field.id}" requires variableId`);
  const text = enteredText(field, field.value);
  const typed = ownValue(TYPED_FIELDS, type);
  if (!typed) return { variableId: field.variableId, op: 'set', value: text };
  if (text.trim() === '') return undefined;
  return { variableId: field.variableId, op: 'set', value: typed.read(text.trim()).value };
}

function fieldRecord(state, id, config, draft, reader) {
  const initialValue = asText(reader.get(config.variableId));
  const drafted = ownValue(draft.values, id);
  const value = drafted === undefined ? initialValue : drafted;
  const touched = ownValue(draft.touched, id) === true;
  const error = fieldError(config, value, variableTypeOf(state, config));
  const record = { ...config, id, initialValue, value, touched, error: touched || draft.submitted ? error : null, valid: error === null };
  if (typeof config.maxLength === 'number') record.maxLength = Math.max(0, Math.round(config.maxLength));
  return record;
}

/** The active form record, or undefined when the current line shows no form. */
export function formRecord(state) {
  const form = interactionEntry(state, 'form');
  if (!form) return undefined;
  const { formId, formKey } = formIdentity(state, form);
  const draft = ownValue(state.global.formDrafts, formKey) ?? emptyDraft();
  const reader = createVariableReader(state);
  const fieldList = Object.entries(isPlainObject(form.fields) ? form.fields : {})
    .filter(([, config]) => isPlainObject(config))
    .map(([id, config]) => fieldRecord(state, id, config, draft, reader));
  return {
    id: formId,
    key: formKey,
    resourceId: form.resourceId,
    animations: form.animations,
    valid: fieldList.every((field) => field.valid),
    submitted: draft.submitted,
    fields: Object.fromEntries(fieldList.map((field) => [field.id, field])),
    fieldList,
    values: Object.fromEntries(fieldList.map((field) => [field.id, field.value])),
    submitActions: { submitForm: { formId, formKey, actions: form.submitActions ?? {} } },
    cancelActions: { cancelForm: { formId, formKey, actions: form.cancelActions ?? {} } },
  };
}

/** The active form when the payload's form key and id (those given) name it. */
function targetedForm(state, payload) {
  const record = formRecord(state);
  if (!record) return undefined;
  if (payload?.formKey !== undefined && payload.formKey !== record.key) return undefined;
  if (payload?.formId !== undefined && payload.formId !== record.id) return undefined;
  return record;
}

function draftOf(state, key) {
  if (!hasOwnKey(state.global.formDrafts, key)) state.global.formDrafts[key] = emptyDraft();
  return state.global.formDrafts[key];
}

export function updateFormField({ state }, payload) {
  const record = targetedForm(state, payload);
  const field = record && ownValue(record.fields, payload.field);
  if (!field) return;
  const draft = draftOf(state, record.key);
  const value = asText(payload.value);
  draft.values[field.id] = value;
  draft.touched[field.id] = true;
  const error = fieldError(field, value, variableTypeOf(state, field));
  if (error) draft.errors[field.id] = error;
  else delete draft.errors[field.id];
  queueRender(state);
}

function writeFields(env, record) {
  const operations = record.fieldList.map((field) => fieldWrite(field, variableTypeOf(env.state, field))).filter(Boolean);
  const writes = applyVariableOperations(env.state, operations);
  finishVariableWrites(env, { id: 'submitForm', ...writes });
}

export function submitForm(env, payload) {
  const { state } = env;
  const record = targetedForm(state, payload);
  if (!record) return { submitted: false, valid: false, reason: 'inactive' };
  const draft = draftOf(state, record.key);
  draft.submitted = true;
  const errors = {};
  for (const field of record.fieldList) {
    draft.touched[field.id] = true;
    if (!field.valid) errors[field.id] = field.error ?? fieldError(field, field.value, variableTypeOf(state, field));
  }
  draft.errors = { ...errors };
  if (Object.keys(errors).length > 0) {
    queueRender(state);
    return { submitted: true, valid: false, errors, form: { id: record.id, key: record.key, values: record.values } };
  }
  if (activeContext(state)?.rollback?.isRestoring) return { submitted: false, valid: false, reason: 'restoring' };
  writeFields(env, record);
  delete state.global.formDrafts[record.key];
  const { id, key, values, fields, fieldList } = record;
  return { submitted: true, valid: true, form: { id, key, valid: true, values, fields, fieldList } };
}

export function cancelForm({ state }, payload) {
  const record = targetedForm(state, payload);
  if (!record) return { cancelled: false, reason: 'inactive' };
  delete state.global.formDrafts[record.key];
  queueRender(state);
  const { id, key, values, fields, fieldList } = record;
  return { cancelled: true, form: { id, key, values, fields, fieldList } };
}
