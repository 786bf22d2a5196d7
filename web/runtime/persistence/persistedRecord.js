// The persisted record of one project namespace and the changes that writes make to it. A stored record is
// outside input: fields of the wrong kind read as empty.
import { copyOwnEntries, isForbiddenKey, isPlainObject } from '../ownKeys.js';
import { normaliseRuntimeValue } from '../systemVariables.js';

const RECORD_FIELDS = ['saveSlots', 'globalDeviceVariables', 'globalAccountVariables', 'globalRuntime', 'accountViewedRegistry'];

/** The five fields of a stored record, each a plain object or {}. */
export function recordFields(record) {
  return Object.fromEntries(RECORD_FIELDS.map((field) => [field, copyOwnEntries(isPlainObject(record) ? record[field] : undefined)]));
}

const VARIABLE_FIELDS = { device: 'globalDeviceVariables', account: 'globalAccountVariables' };

function checkUpdate(update, i) {
  if (!isPlainObject(update)) throw new Error(`Malformed applyScopedDataUpdates.updates[${i}] entry.`);
  const { path, scope, op } = update;
  if (typeof path !== 'string') throw new Error(`Malformed applyScopedDataUpdates path at updates[${i}].`);
  const unsupportedScope = () => new Error(`Unsupported applyScopedDataUpdates scope "${scope}" at updates[${i}].`);
  const unsupportedOp = () => new Error(`Unsupported applyScopedDataUpdates operation "${op}" at updates[${i}].`);
  if (path.startsWith('variables.')) {
    if (!Object.hasOwn(VARIABLE_FIELDS, scope)) throw unsupportedScope();
    const id = path.slice('variables.'.length);
    if (id === '' || isForbiddenKey(id)) throw new Error(`Malformed applyScopedDataUpdates path "${path}" at updates[${i}].`);
    if (op !== 'set') throw unsupportedOp();
    return;
  }
  if (path !== 'viewedRegistry') throw new Error(`Unsupported applyScopedDataUpdates path "${path}" at updates[${i}].`);
  if (scope !== 'account') throw unsupportedScope();
  if (op !== 'markViewed') throw unsupportedOp();
}

/** Checks a list of scoped updates; an absent list counts as empty. */
export function checkScopedUpdates(updates) {
  if (updates === undefined) return [];
  if (!Array.isArray(updates)) throw new Error('applyScopedDataUpdates requires an updates array.');
  updates.forEach(checkUpdate);
  return updates;
}

function registryEntries(list, key, lastKey) {
  if (!Array.isArray(list)) return [];
  return list.flatMap((entry) => {
    if (typeof entry === 'string' || typeof entry === 'number') return [{ [key]: String(entry) }];
    if (!isPlainObject(entry) || typeof entry[key] !== 'string' || entry[key] === '') return [];
    const normalised = { [key]: entry[key] };
    if (lastKey && typeof entry[lastKey] === 'string') normalised[lastKey] = entry[lastKey];
    return [normalised];
  });
}

/** Merges a viewed-registry update into the stored registry: sections only move towards read whole. */
export function mergeViewedRegistry(stored, update) {
  const sections = registryEntries(stored?.sections, 'sectionId', 'lastLineId');
  const resources = registryEntries(stored?.resources, 'resourceId');
  for (const { sectionId, lineId } of registryEntries(update?.sections, 'sectionId', 'lineId')) {
    const found = sections.find((entry) => entry.sectionId === sectionId);
    if (!found) sections.push(lineId === undefined ? { sectionId } : { sectionId, lastLineId: lineId });
    else if (found.lastLineId !== undefined) {
      if (lineId === undefined) delete found.lastLineId;
      else found.lastLineId = lineId;
    }
  }
  for (const { resourceId } of registryEntries(update?.resources, 'resourceId')) {
    if (!resources.some((entry) => entry.resourceId === resourceId)) resources.push({ resourceId });
  }
  return { sections, resources };
}

/** The record's fields after applying checked scoped updates in order. */
export function applyScopedUpdates(fields, updates) {
  const next = { ...fields };
  for (const update of updates) {
    if (update.path === 'viewedRegistry') {
      next.accountViewedRegistry = mergeViewedRegistry(next.accountViewedRegistry, update.value);
    } else {
      const field = VARIABLE_FIELDS[update.scope];
      next[field] = { ...next[field], [update.path.slice('variables.'.length)]: update.value };
    }
  }
  return next;
}

/** The stored settings that are valid; a damaged one is left out (its default applies) with a warning. */
function validSettings(runtime) {
  const valid = {};
  for (const [id, value] of Object.entries(copyOwnEntries(runtime))) {
    try {
      valid[id] = normaliseRuntimeValue(id, value);
    } catch (error) {
      console.warn(`Ignoring stored runtime setting "${id}": ${error.message}`);
    }
  }
  return valid;
}

/**
 * The initial `global` of the engine from a load result. What was stored is outside input: unreadable
 * registry entries and settings are left out here, so one damaged value never stops a story from starting.
 */
export function engineGlobalFromLoad(loaded) {
  const registry = loaded?.accountViewedRegistry;
  return {
    saveSlots: copyOwnEntries(loaded?.saveSlots),
    variables: { ...copyOwnEntries(loaded?.globalDeviceVariables), ...copyOwnEntries(loaded?.globalAccountVariables) },
    runtime: validSettings(loaded?.globalRuntime),
    accountViewedRegistry: {
      sections: registryEntries(registry?.sections, 'sectionId', 'lastLineId'),
      resources: registryEntries(registry?.resources, 'resourceId'),
    },
  };
}
