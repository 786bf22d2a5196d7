// Shorthand for the kit's composite definitions: the template is parsed once here.
import { parse } from '../../../tovaro/index.js';

export function composite({ name, props = [], methods, template, refs = {}, styles = {}, store = {}, handlers = {} }) {
  const schema = { componentName: name, propsSchema: { type: 'object', properties: Object.fromEntries(props.map((p) => [p, {}])) } };
  const definition = { schema, view: { template: parse(template), refs, styles }, store, handlers };
  if (methods) {
    schema.methods = { type: 'object', properties: Object.fromEntries(Object.keys(methods).map((m) => [m, {}])) };
    definition.methods = methods;
  }
  return definition;
}

/** Sends a bubbling, composed custom event from the component. */
export function send(deps, type, detail) {
  deps.dispatchEvent(new CustomEvent(type, { detail, bubbles: true, composed: true }));
}

/** Boolean properties: absent gives the default; true, "", "true" and "1" are true; "false" and "0" false. */
export function flag(value, fallback = false) {
  if (value === undefined || value === null) return fallback;
  if (value === true || value === '') return true;
  // Attribute texts are read trimmed and in any case: " FALSE " is false, "True" is true.
  const text = typeof value === 'string' ? value.trim().toLowerCase() : value;
  if (text === 'true' || text === '1') return true;
  if (value === false || text === 'false' || text === '0') return false;
  return Boolean(value);
}

export const textOf = (value) => (value === null || value === undefined ? '' : String(value));

export const list = (value) => (Array.isArray(value) ? value : []);
