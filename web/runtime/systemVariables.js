// The runtime values that layouts and conditions read as "runtime.<id>": global settings and session modes
// live on `global`, the context values on the active context's `runtime`.
import { isPlainObject } from './ownKeys.js';

const field = (id, name, type, scope, defaultValue, description) => ({ id, name, type, scope, default: defaultValue, description });

const FIELDS = [
  field('dialogueTextSpeed', 'Dialogue Text Speed', 'number', 'device', 50, 'Controls the default dialogue text reveal speed.'),
  field('autoForwardDelay', 'Auto Forward Delay', 'number', 'device', 1000, 'Controls the default auto mode delay in milliseconds.'),
  field('skipUnseenText', 'Skip Unseen Text', 'boolean', 'device', false, 'When enabled, skip mode can continue through lines the player has not viewed yet.'),
  field('skipTransitionsAndAnimations', 'Skip Transitions And Animations', 'boolean', 'device', false, 'When enabled, transitions and animations are skipped during presentation.'),
  field('soundVolume', 'Sound Volume', 'number', 'device', 50, 'Controls the effective sound effects volume.'),
  field('musicVolume', 'Music Volume', 'number', 'device', 50, 'Controls the effective music volume.'),
  field('muteAll', 'Mute All', 'boolean', 'device', false, 'Controls whether all audio output is muted.'),
  field('saveLoadPagination', 'Save/Load Pagination', 'number', 'context', 1, 'Tracks the current save/load pagination page for the active context.'),
  field('menuPage', 'Menu Page', 'string', 'context', '', 'Tracks the current menu page id for the active UI flow.'),
  field('menuEntryPoint', 'Menu Entry Point', 'string', 'context', '', 'Tracks how the current menu flow was opened for the active context.'),
  field('autoMode', 'Auto Mode', 'boolean', 'session', false, 'Reflects whether auto mode is currently active.'),
  field('skipMode', 'Skip Mode', 'boolean', 'session', false, 'Reflects whether skip mode is currently active.'),
  field('dialogueUIHidden', 'Dialogue UI Hidden', 'boolean', 'session', false, 'Reflects whether the dialogue UI is currently hidden.'),
  field('isLineCompleted', 'Is Line Completed', 'boolean', 'session', false, 'Reflects whether the current line has completed its presentation.'),
];

export const SYSTEM_VARIABLE_GROUPS = Object.freeze([{
  id: 'velmoraEngine',
  name: 'Velmora Engine',
  fields: FIELDS.map((entry) => Object.freeze({ ...entry, value: entry.default, source: 'runtime', readOnly: true })),
}]);

const FIELD_BY_ID = new Map(FIELDS.map((entry) => [entry.id, entry]));

const GLOBAL_SETTING_IDS = FIELDS.filter((entry) => entry.scope === 'device').map((entry) => entry.id);
export const CONTEXT_RUNTIME_IDS = FIELDS.filter((entry) => entry.scope === 'context').map((entry) => entry.id);

const isContextField = (entry) => entry.scope === 'context';

/** The declared field of a runtime id; throws for an id outside the table. */
function fieldOf(id) {
  const entry = FIELD_BY_ID.get(id);
  if (!entry) throw new Error(`Unsupported runtime field "${id}"`);
  return entry;
}

/** Checks a value against the declared type and normalises it (the pagination is a whole page, 1 or more). */
export function normaliseRuntimeValue(id, value) {
  const entry = fieldOf(id);
  if (entry.type === 'number' && !(typeof value === 'number' && Number.isFinite(value))) {
    throw new Error(`${id} requires a finite numeric value`);
  }
  if (entry.type === 'boolean' && typeof value !== 'boolean') throw new Error(`${id} requires a boolean value`);
  if (entry.type === 'string' && typeof value !== 'string') throw new Error(`${id} requires a string value`);
  return id === 'saveLoadPagination' ? Math.max(1, Math.trunc(value)) : value;
}

export const activeContext = (state) => state.contexts?.[state.contexts.length - 1];

/** One runtime value: the stored one when defined, else its default. */
export function readRuntimeValue(state, id) {
  const entry = fieldOf(id);
  const holder = isContextField(entry) ? activeContext(state)?.runtime : state.global;
  const stored = holder?.[id];
  return stored === undefined ? entry.default : stored;
}

/** The runtime values object that selectors and templates see as `runtime`. */
export function runtimeValues(state) {
  return Object.fromEntries(FIELDS.map((entry) => [entry.id, readRuntimeValue(state, entry.id)]));
}

export const contextRuntimeDefaults = () => Object.fromEntries(CONTEXT_RUNTIME_IDS.map((id) => [id, FIELD_BY_ID.get(id).default]));

/** Validates and stores a runtime value; returns the stored value. Without a context a context value is only returned. */
export function writeRuntimeValue(state, id, value) {
  const normalised = normaliseRuntimeValue(id, value);
  if (!isContextField(fieldOf(id))) {
    state.global[id] = normalised;
    return normalised;
  }
  const context = activeContext(state);
  if (!context) return normalised;
  context.runtime = { ...contextRuntimeDefaults(), ...(context.runtime ?? {}), [id]: normalised };
  return normalised;
}

/** The seven global settings from what persistence loaded: loaded values validated, missing ones defaulted. */
export function loadGlobalSettings(loaded) {
  if (loaded !== undefined && loaded !== null && !isPlainObject(loaded)) throw new Error('Malformed global.runtime.');
  return Object.fromEntries(GLOBAL_SETTING_IDS.map((id) => {
    const value = loaded?.[id];
    return [id, value === undefined ? FIELD_BY_ID.get(id).default : normaliseRuntimeValue(id, value)];
  }));
}

export const globalSettings = (state) => Object.fromEntries(GLOBAL_SETTING_IDS.map((id) => [id, readRuntimeValue(state, id)]));

/** Effective volume: base (default 100) scaled by the setting in percent; nothing at all when muted. */
export function effectiveVolume(base, setting, muteAll) {
  if (muteAll) return 0;
  return ((base ?? 100) * setting) / 100;
}
