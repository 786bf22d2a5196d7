// Binding an action payload to the triggering event and to the variables before the action runs.
import { copyOwnEntries, isForbiddenKey, isPlainObject, ownValue } from './ownKeys.js';
import { renderText } from './templates.js';
import { createVariableReader } from './variables.js';

// Parts of payloads that run later with their own binding.
const LATER = {
  conditional: ['branches'],
  updateProjectData: ['projectData'],
  showConfirmDialog: ['confirmActions', 'cancelActions'],
  form: ['submitActions', 'cancelActions'],
  submitForm: ['actions'],
  cancelForm: ['actions'],
};

const EVENT = '_event';
const EVENT_PREFIX = '_event.';

const runsLater = (parentKey, key) => Boolean(ownValue(LATER, parentKey)?.includes(key));

/** Throws when an event context still uses the retired key `event`. */
export function checkEventContext(eventContext, message) {
  if (isPlainObject(eventContext) && Object.hasOwn(eventContext, 'event')) throw new Error(message);
}

function eventValue(text, eventContext) {
  if (!isPlainObject(eventContext) || !Object.hasOwn(eventContext, EVENT)) {
    throw new Error(`Action template binding "${text}" requires event context "_event".`);
  }
  if (text === EVENT) return eventContext._event;
  const value = text.slice(EVENT_PREFIX.length).split('.').reduce((current, key) => ownValue(current, key), eventContext._event);
  if (value === undefined) throw new Error(`Action template binding "${text}" could not be resolved from "_event".`);
  return value;
}

const needsTemplate = (text) => text.includes('${') || text.includes('#{');

function bindValue(value, parentKey, context, eventContext) {
  if (typeof value === 'string') {
    if (value === EVENT || value.startsWith(EVENT_PREFIX)) return eventValue(value, eventContext);
    return needsTemplate(value) ? renderText(value, context()) : value;
  }
  if (Array.isArray(value)) return value.map((item) => bindValue(item, parentKey, context, eventContext));
  if (!isPlainObject(value)) return value;
  const bound = {};
  for (const [key, member] of Object.entries(value)) {
    if (isForbiddenKey(key)) continue;
    bound[key] = runsLater(parentKey, key) ? member : bindValue(member, key, context, eventContext);
  }
  return bound;
}

/**
 * Binds one action's payload: "_event" texts take the event data (which is then used as given, never read as
 * a template), every other text is rendered against the binding context. Parts that run later stay as written.
 * `contextOf()` gives the binding context; it is built only when a text needs it.
 */
export function bindPayload(name, payload, contextOf, eventContext) {
  checkEventContext(eventContext, 'Action template context key "event" is no longer supported. Use "_event".');
  let context;
  const lazyContext = () => {
    context ??= contextOf();
    return context;
  };
  return bindValue({ [name]: payload }, undefined, lazyContext, eventContext)[name];
}

/**
 * What payload templates and conditions are evaluated against: the event context, variables and runtime.
 * Computed variables are evaluated when read, so one that fails breaks only what reads it.
 */
export function bindingContext(state, eventContext) {
  const reader = createVariableReader(state);
  return { ...copyOwnEntries(eventContext), variables: reader.lazy(), runtime: reader.runtime };
}
