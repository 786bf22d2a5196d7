// Story variables: their configurations and defaults, and the computed-aware lookup that templates,
// conditions and computed expressions share.
import { evaluateExpression } from './expression.js';
import { copyOwnEntries, deepCopy, isPlainObject, ownValue } from './ownKeys.js';
import { activeContext, runtimeValues } from './systemVariables.js';
import { conditionHolds } from './templates.js';

const VARIABLE_TYPES = ['number', 'boolean', 'string', 'object'];
export const VARIABLE_SCOPES = ['context', 'device', 'account'];
const TYPE_DEFAULTS = { number: 0, boolean: false, string: '', object: {} };

const variableConfigs = (projectData) => projectData?.resources?.variables ?? {};
export const variableConfig = (projectData, id) => ownValue(variableConfigs(projectData), id);
export const isComputed = (config) => isPlainObject(config) && config.computed !== undefined && config.computed !== null;

function defaultValue(id, config) {
  if (config.default !== undefined) return deepCopy(config.default);
  if (!VARIABLE_TYPES.includes(config.type)) {
    throw new Error(`Invalid variable type: ${config.type} for variable ${id}. Expected one of: ${VARIABLE_TYPES.join(', ')}`);
  }
  return deepCopy(TYPE_DEFAULTS[config.type]);
}

/** Defaults of the stored (not computed) variables, split into the context scope and the others. */
export function variableDefaults(projectData) {
  const context = {};
  const global = {};
  for (const [id, config] of Object.entries(copyOwnEntries(variableConfigs(projectData)))) {
    if (!isPlainObject(config) || isComputed(config)) continue;
    (config.scope === 'context' ? context : global)[id] = defaultValue(id, config);
  }
  return { context, global };
}

/** A copy of stored values without the ids of computed variables (ids without a configuration stay). */
export function withoutComputed(values, projectData) {
  const copy = copyOwnEntries(values);
  for (const id of Object.keys(copy)) {
    if (isComputed(variableConfig(projectData, id))) delete copy[id];
  }
  return copy;
}

function checkSource(label, source) {
  if (!isPlainObject(source)) throw new Error(`${label} must be an object`);
  if (('expr' in source) === ('value' in source)) throw new Error(`${label} must contain exactly one of expr or value`);
}

function checkComputed(id, computed) {
  const label = `Computed variable "${id}"`;
  if (!isPlainObject(computed)) throw new Error(`${label} computed must be an object`);
  if (!('branches' in computed)) {
    const sources = ['expr', 'value'].filter((key) => key in computed);
    if (sources.length !== 1) throw new Error(`${label} must contain exactly one of expr, value, or branches`);
    return;
  }
  if ('expr' in computed || 'value' in computed) throw new Error(`${label} cannot combine branches with expr or value`);
  if (!Array.isArray(computed.branches)) throw new Error(`${label} branches must be an array`);
  if (computed.branches.length === 0) throw new Error(`${label} branches must not be empty`);
  if (computed.default === undefined) throw new Error(`${label} requires default`);
  computed.branches.forEach((branch, n) => {
    if (!isPlainObject(branch)) throw new Error(`${label} branch ${n} must be an object`);
    if (branch.when === undefined) throw new Error(`${label} branch ${n} requires when`);
    checkSource(`${label} branch ${n}`, branch);
  });
  checkSource(`${label} default`, computed.default);
}

function kindOf(value) {
  if (value === null) return 'null';
  return Array.isArray(value) ? 'array' : typeof value;
}

function checkComputedType(id, type, value) {
  const matches = {
    number: typeof value === 'number' && Number.isFinite(value),
    boolean: typeof value === 'boolean',
    string: typeof value === 'string',
    object: value !== null && typeof value === 'object',
  }[type];
  if (!matches) throw new Error(`Computed variable "${id}" expected type ${type}, got ${kindOf(value)}`);
  return value;
}

/** An object whose members are read on access, so conditions evaluate only the computed variables they use. */
function lazyObject(ids, read) {
  const object = {};
  for (const id of ids) Object.defineProperty(object, id, { enumerable: true, get: () => read(id) });
  return object;
}

/**
 * The variables of one evaluation: stored values (global overlaid by the active context, computed ids
 * removed) and computed values, each evaluated on first access and cached for this reader.
 */
export function createVariableReader(state) {
  const { projectData } = state;
  const configs = copyOwnEntries(variableConfigs(projectData));
  const computedIds = Object.keys(configs).filter((id) => isComputed(configs[id]));
  const stored = withoutComputed({ ...state.global.variables, ...(activeContext(state)?.variables ?? {}) }, projectData);
  const runtime = runtimeValues(state);
  const cache = new Map();
  const chain = [];
  const storedIds = Object.keys(stored).filter((id) => !computedIds.includes(id));
  const allIds = [...storedIds, ...computedIds];

  const evaluateSource = (source, scope) => ('value' in source ? deepCopy(source.value) : evaluateExpression(source.expr, scope));

  function evaluateComputed(id) {
    const config = configs[id];
    if (!VARIABLE_TYPES.includes(config.type)) throw new Error(`Invalid variable type: ${config.type} for computed variable ${id}`);
    checkComputed(id, config.computed);
    const scope = { getVariable: get, allVariables: lazyAll, runtime, context: { variables: lazyAll(), runtime } };
    const { computed } = config;
    if (!('branches' in computed)) return checkComputedType(id, config.type, evaluateSource(computed, scope));
    const branch = computed.branches.find((candidate) => conditionHolds(candidate.when, scope.context));
    return checkComputedType(id, config.type, evaluateSource(branch ?? computed.default, scope));
  }

  function get(id) {
    if (!computedIds.includes(id)) return ownValue(stored, id);
    if (cache.has(id)) return cache.get(id);
    const at = chain.indexOf(id);
    if (at >= 0) throw new Error(`Computed variable cycle detected: ${[...chain.slice(at), id].join(' -> ')}`);
    chain.push(id);
    try {
      const value = evaluateComputed(id);
      cache.set(id, value);
      return value;
    } finally {
      chain.pop();
    }
  }

  function lazyAll() {
    return lazyObject(allIds, get);
  }

  /** Every variable with the computed ones evaluated now. */
  function all() {
    return Object.fromEntries(allIds.map((id) => [id, get(id)]));
  }

  return { get, all, lazy: lazyAll, runtime };
}

/** The variables as a template sees them: global overlaid by the context, computed values evaluated. */
export const selectAllVariables = ({ state }) => createVariableReader(state).all();
