// Form values and checks: each field type's empty value, $when visibility and the validation messages.
import { parse, render } from '../../../tovaro/index.js';

const TEXT_TYPES = ['input-text', 'input-textarea', 'input-date', 'input-time', 'input-datetime', 'popover-input'];
const NON_VALUE_TYPES = ['section', 'read-only-text', 'slot'];

export function emptyValue(field) {
  if (TEXT_TYPES.includes(field.type)) return '';
  if (field.type === 'tag-select') return [];
  if (field.type === 'checkbox') return false;
  if (field.type === 'color-picker') return '#000000';
  if (field.type === 'slider' || field.type === 'slider-with-input') return field.min ?? 0;
  return null;
}

/** Every field that carries a value, sections flattened. */
export function valueFields(fields = []) {
  return fields.flatMap((field) => {
    if (field.type === 'section') return valueFields(field.fields);
    return NON_VALUE_TYPES.includes(field.type) ? [] : [field];
  });
}

export function initialValues(form, defaults = {}) {
  const values = {};
  for (const field of valueFields(form?.fields)) {
    values[field.name] = Object.hasOwn(defaults ?? {}, field.name) ? defaults[field.name] : emptyValue(field);
  }
  return values;
}

const whenTemplates = new Map();

/** Whether a field's `$when` holds over the context merged with the values (also as `formValues`). */
export function isShown(field, values, context = {}) {
  if (field.$when === undefined) return true;
  let template = whenTemplates.get(field.$when);
  if (!template) {
    template = parse({ $when: field.$when, shown: true });
    whenTemplates.set(field.$when, template);
  }
  return render(template, { ...context, ...values, formValues: values }).shown === true;
}

/** The values of shown fields only. */
export function visibleValues(form, values, context) {
  const out = {};
  for (const field of valueFields(form?.fields)) {
    if (isShown(field, values, context) && Object.hasOwn(values, field.name)) out[field.name] = values[field.name];
  }
  return out;
}

const isMissing = (value) =>
  value === undefined || value === null || value === '' || value === false || (Array.isArray(value) && value.length === 0);

const FORMATS = {
  'input-date': [/^\d{4}-\d{2}-\d{2}$/, 'Invalid date format'],
  'input-time': [/^\d{2}:\d{2}(:\d{2})?$/, 'Invalid time format'],
  'input-datetime': [/^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}(:\d{2})?$/, 'Invalid date and time format'],
};

const NAMED_PATTERNS = {
  email: /^[^\s@]+@[^\s@]+\.[^\s@]+$/,
  url: /^https?:\/\/[^\s/$.?#].[^\s]*$/i,
};

function patternOf(pattern) {
  if (pattern instanceof RegExp) return pattern;
  return NAMED_PATTERNS[pattern] ?? new RegExp(pattern);
}

function checkRule(rule, value) {
  const text = String(value);
  if (rule.rule === 'minLength' && text.length < rule.value) return rule.message ?? `Must be at least ${rule.value} characters`;
  if (rule.rule === 'maxLength' && text.length > rule.value) return rule.message ?? `Must be at most ${rule.value} characters`;
  if (rule.rule === 'pattern' && !patternOf(rule.value).test(text)) return rule.message ?? 'Invalid format';
  return null;
}

/** The first failing message of a field, or null. */
export function checkField(field, value) {
  if (field.required && isMissing(value)) {
    return typeof field.required === 'object' && field.required.message ? field.required.message : 'This field is required';
  }
  if (isMissing(value) || value === '') return null;
  const format = FORMATS[field.type];
  if (format) {
    if (!format[0].test(String(value))) return format[1];
    if (field.min !== undefined && String(value) < String(field.min)) return `Must be on or after ${field.min}`;
    if (field.max !== undefined && String(value) > String(field.max)) return `Must be on or before ${field.max}`;
  }
  for (const rule of field.rules ?? []) {
    const message = checkRule(rule, value);
    if (message) return message;
  }
  for (const validation of field.validations ?? []) {
    if (!new RegExp(validation.rule).test(String(value))) return validation.message;
  }
  return null;
}

/** {valid, errors} over the shown value fields. */
export function validateForm(form, values, context) {
  const errors = {};
  for (const field of valueFields(form?.fields)) {
    if (!isShown(field, values, context)) continue;
    const message = checkField(field, values[field.name]);
    if (message) errors[field.name] = message;
  }
  return { valid: Object.keys(errors).length === 0, errors };
}
