// The project state: its keys, the empty state, normalisation and the opening check.
import { validateRepositoryState } from './stateCheck.js';
import { InvariantValidationError, StateValidationError } from '../events/validationErrors.js';
import { PROJECT_COLLECTION_KEYS, TAG_SCOPE_KEYS } from './stateKeys.js';
import { collectSubtreeIds } from './treeOps.js';
import { getOwn, isObject, setOwn } from './values.js';

export { PROJECT_COLLECTION_KEYS, TAG_SCOPE_KEYS, STATE_KEYS } from './stateKeys.js';

export const DEFAULT_RESOLUTION = Object.freeze({ width: 1920, height: 1080 });
const RESOLUTION_LABEL = 'Repository project resolution';

function emptyCollection() {
  return { items: {}, tree: [] };
}

function emptyTags() {
  return Object.fromEntries(TAG_SCOPE_KEYS.map((key) => [key, emptyCollection()]));
}

export function createEmptyRepositoryState() {
  return {
    project: { resolution: { ...DEFAULT_RESOLUTION } },
    story: { initialSceneId: null },
    tags: emptyTags(),
    ...Object.fromEntries(PROJECT_COLLECTION_KEYS.map((key) => [key, emptyCollection()])),
  };
}

function deepFreeze(value) {
  if (value !== null && typeof value === 'object') Object.values(value).forEach(deepFreeze);
  return Object.freeze(value);
}

export const EMPTY_REPOSITORY_STATE = deepFreeze(createEmptyRepositoryState());

function normalizedTags(tags) {
  if (tags === undefined) return emptyTags();
  if (!isObject(tags) || TAG_SCOPE_KEYS.every((key) => Object.hasOwn(tags, key))) return tags;
  const filled = { ...tags };
  for (const key of TAG_SCOPE_KEYS) if (!Object.hasOwn(filled, key)) filled[key] = emptyCollection();
  return filled;
}

// Variables are the one collection that drops unknown item types (with their subtrees).
function normalizedVariables(variables) {
  if (!isObject(variables) || !isObject(variables.items) || !Array.isArray(variables.tree)) return variables;
  const { items } = variables;
  const dropped = new Set(Object.keys(items).filter((id) => !isValidVariableType(items[id])));
  if (dropped.size === 0) return variables;
  const pruneTree = (entries) => entries.flatMap((entry) => {
    if (!isObject(entry)) return [entry];
    if (dropped.has(entry.id)) {
      collectSubtreeIds(entry).forEach((id) => dropped.add(id));
      return [];
    }
    return Array.isArray(entry.children) ? [{ ...entry, children: pruneTree(entry.children) }] : [entry];
  });
  const tree = pruneTree(variables.tree);
  const keptItems = {};
  for (const id of Object.keys(items)) {
    if (!dropped.has(id)) setOwn(keptItems, id, items[id]);
  }
  return { ...variables, items: keptItems, tree };
}

function isValidVariableType(item) {
  const type = getOwn(item, 'type');
  return type === 'folder' || type === 'variable';
}

export function normalizeRepositoryState(state) {
  if (!isObject(state)) return state;
  const changes = {};
  for (const key of ['spritesheets', 'particles', 'controls']) {
    if (state[key] === undefined) changes[key] = emptyCollection();
  }
  const tags = normalizedTags(state.tags);
  if (tags !== state.tags) changes.tags = tags;
  const variables = normalizedVariables(state.variables);
  if (variables !== state.variables) changes.variables = variables;
  return Object.keys(changes).length === 0 ? state : { ...state, ...changes };
}

function isPositiveInteger(value) {
  return Number.isInteger(value) && value > 0;
}

export function hasProjectResolution(state) {
  const resolution = state?.project?.resolution;
  return isObject(resolution) && isPositiveInteger(resolution.width) && isPositiveInteger(resolution.height);
}

export function assertProjectResolution(state, label = RESOLUTION_LABEL) {
  if (!hasProjectResolution(state)) {
    throw new StateValidationError(`${label} is required and must include positive integer width and height values.`);
  }
}

// Normalises, runs the whole-state check and requires the resolution; returns the normalised state.
export function assertRepositoryState(state) {
  const normalized = normalizeRepositoryState(state);
  const result = validateRepositoryState(normalized);
  if (!result.valid) {
    const ErrorClass = result.error.kind === 'invariant' ? InvariantValidationError : StateValidationError;
    throw new ErrorClass(result.error.message || 'Unsupported project repository state', result.error.details);
  }
  assertProjectResolution(normalized);
  return normalized;
}
