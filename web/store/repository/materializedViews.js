// Materialized views: named reductions of the committed event stream, one cached record per (view,
// partition), caught up from their checkpoints and written back by each view's checkpoint policy.
import { createKeyedLocks } from '../database/keyedLocks.js';
import { closedError, StoreError } from '../database/storeErrors.js';
import { deepCopy, isNonEmptyString, isObject } from '../model/values.js';

const CHECKPOINT_MODES = ['immediate', 'manual', 'debounce', 'interval'];
const DEFAULT_DEBOUNCE_MS = 250;
const DEFAULT_INTERVAL_MS = 1000;
export const DEFAULT_VIEW_PAGE_SIZE = 256;

function positiveIntegerOr(value, fallback) {
  return Number.isInteger(value) && value > 0 ? value : fallback;
}

function checkpointPolicy(checkpoint = {}) {
  return {
    mode: checkpoint.mode ?? 'immediate',
    debounceMs: positiveIntegerOr(checkpoint.debounceMs, DEFAULT_DEBOUNCE_MS),
    intervalMs: positiveIntegerOr(checkpoint.intervalMs, DEFAULT_INTERVAL_MS),
    maxDirtyEvents: positiveIntegerOr(checkpoint.maxDirtyEvents, undefined),
  };
}

function checkDefinition(view, index, names) {
  const at = `materializedViews[${index}]`;
  if (!isObject(view)) throw new Error(`${at} must be an object`);
  if (!isNonEmptyString(view.name)) throw new Error(`${at}.name must be a non-empty string`);
  if (names.has(view.name)) throw new Error(`materializedViews contains duplicate name '${view.name}'`);
  if (typeof view.reduce !== 'function') throw new Error(`${at}.reduce must be a function`);
  if (view.matchPartition !== undefined && typeof view.matchPartition !== 'function') {
    throw new Error(`${at}.matchPartition must be a function when provided`);
  }
  if (view.checkpoint !== undefined && !isObject(view.checkpoint)) throw new Error(`${at}.checkpoint must be an object when provided`);
  if (view.checkpoint !== undefined && !CHECKPOINT_MODES.includes(view.checkpoint.mode ?? 'immediate')) {
    throw new Error(`${at}.checkpoint.mode must be immediate, manual, debounce, or interval`);
  }
}

/** Checks view definitions and gives them their defaults. */
export function normalizeViewDefinitions(views) {
  if (views === undefined) return new Map();
  if (!Array.isArray(views)) throw new Error('materializedViews must be an array when provided');
  const names = new Map();
  views.forEach((view, index) => {
    checkDefinition(view, index, names);
    names.set(view.name, {
      name: view.name,
      version: view.version ?? '1',
      policy: checkpointPolicy(view.checkpoint),
      initialState: () => (typeof view.initialState === 'function' ? view.initialState() : deepCopy(view.initialState)),
      matchPartition: view.matchPartition ?? ((loaded, eventPartition) => loaded === eventPartition),
      reduce: view.reduce,
    });
  });
  return names;
}

const keyOf = (viewName, partition) => JSON.stringify([viewName, partition]);

export function createMaterializedViewRuntime({
  views, getLatestCommittedId, listCommittedAfter, loadCheckpoint, saveCheckpoint, deleteCheckpoint,
  pageSize = DEFAULT_VIEW_PAGE_SIZE, now = Date.now, reportError = (error) => console.error(error),
} = {}) {
  const definitions = normalizeViewDefinitions(views);
  const records = new Map();
  const subscribers = new Map();
  const { withLocks } = createKeyedLocks();
  let heldError;
  let closed = false;

  function enter(operation, { viewName, partition } = {}) {
    if (closed) throw closedError('materialized view runtime', 'materialized_view_runtime_closed');
    if (heldError !== undefined) {
      const error = heldError;
      heldError = undefined;
      throw error;
    }
    if (viewName === undefined) return undefined;
    if (!isNonEmptyString(partition)) throw new StoreError(`${operation} requires a non-empty partition`);
    const definition = definitions.get(viewName);
    if (!definition) throw new StoreError(`unknown materialized view '${viewName}'`);
    return definition;
  }

  async function startRecord(definition, partition) {
    const checkpoint = await loadCheckpoint({ viewName: definition.name, partition });
    if (checkpoint && checkpoint.viewVersion !== definition.version) {
      await deleteCheckpoint({ viewName: definition.name, partition });
    } else if (checkpoint) {
      const position = checkpoint.lastCommittedId;
      return { state: checkpoint.value, lastCommittedId: position, persistedLastCommittedId: position, updatedAt: checkpoint.updatedAt, dirtyEventCount: 0 };
    }
    return { state: definition.initialState(), lastCommittedId: 0, persistedLastCommittedId: 0, updatedAt: undefined, dirtyEventCount: 0 };
  }

  function applyEvent(definition, partition, record, event) {
    const next = definition.reduce(record.state, event, partition);
    if (next !== undefined) record.state = next;
    record.lastCommittedId = event.committedId;
    record.updatedAt = event.serverTs ?? now();
    record.dirtyEventCount += 1;
  }

  async function catchUp(definition, partition, record) {
    const target = await getLatestCommittedId();
    let position = record.lastCommittedId;
    while (position < target) {
      const page = await listCommittedAfter({ sinceCommittedId: position, limit: pageSize });
      if (page.length === 0) break;
      for (const event of page) {
        const belongs = definition.matchPartition(partition, event.partition, event);
        if (belongs && event.committedId > record.lastCommittedId) applyEvent(definition, partition, record, event);
      }
      position = page.at(-1).committedId;
      if (page.length < pageSize) break;
    }
  }

  async function flushRecord(definition, partition, record) {
    clearTimeout(record.timer);
    record.timer = undefined;
    await saveCheckpoint({
      viewName: definition.name, viewVersion: definition.version, partition, value: record.state,
      lastCommittedId: record.lastCommittedId, updatedAt: record.updatedAt ?? now(),
    });
    record.persistedLastCommittedId = record.lastCommittedId;
    record.dirtyEventCount = 0;
  }

  const isDirty = (record) => record.lastCommittedId > record.persistedLastCommittedId;

  function timerFlush(definition, partition, record) {
    const key = keyOf(definition.name, partition);
    record.timer = undefined;
    withLocks([key], async () => {
      if (records.get(key) === record && isDirty(record)) await flushRecord(definition, partition, record);
    }).catch((error) => { heldError = error; });
  }

  async function applyPolicy(definition, partition, record) {
    if (!isDirty(record)) return;
    const { mode, debounceMs, intervalMs, maxDirtyEvents } = definition.policy;
    if ((maxDirtyEvents !== undefined && record.dirtyEventCount >= maxDirtyEvents) || mode === 'immediate') {
      await flushRecord(definition, partition, record);
    } else if (mode === 'debounce') {
      clearTimeout(record.timer);
      record.timer = setTimeout(() => timerFlush(definition, partition, record), debounceMs);
    } else if (mode === 'interval' && record.timer === undefined) {
      record.timer = setTimeout(() => timerFlush(definition, partition, record), intervalMs);
    }
  }

  async function upToDate(definition, partition) {
    const key = keyOf(definition.name, partition);
    let record = records.get(key);
    if (!record) {
      record = await startRecord(definition, partition);
      records.set(key, record);
    }
    await catchUp(definition, partition, record);
    await applyPolicy(definition, partition, record);
    return record;
  }

  function notify(definition, partition, record) {
    const change = { viewName: definition.name, partition, lastCommittedId: record.lastCommittedId, updatedAt: record.updatedAt };
    for (const onChange of subscribers.get(keyOf(definition.name, partition)) ?? []) {
      try {
        Promise.resolve(onChange({ ...change, value: deepCopy(record.state) })).catch(reportError);
      } catch (error) {
        reportError(error);
      }
    }
  }

  async function loadMaterializedView({ viewName, partition } = {}) {
    const definition = enter('loadMaterializedView', { viewName, partition });
    return withLocks([keyOf(viewName, partition)], async () => deepCopy((await upToDate(definition, partition)).state));
  }

  async function subscribeMaterializedView({ viewName, partition, onChange, emitCurrent = true } = {}) {
    const definition = enter('subscribeMaterializedView', { viewName, partition });
    if (typeof onChange !== 'function') throw new StoreError('subscribeMaterializedView requires onChange');
    const key = keyOf(viewName, partition);
    if (!subscribers.has(key)) subscribers.set(key, new Set());
    subscribers.get(key).add(onChange);
    if (emitCurrent) {
      await withLocks([key], async () => {
        const record = await upToDate(definition, partition);
        notify(definition, partition, record);
      });
    }
    return () => subscribers.get(key)?.delete(onChange);
  }

  async function onCommittedEvent(event) {
    enter('onCommittedEvent');
    if (!isNonEmptyString(event?.partition)) return;
    const targets = [];
    for (const [key, record] of records) {
      const [viewName, partition] = JSON.parse(key);
      const definition = definitions.get(viewName);
      if (definition.matchPartition(partition, event.partition, event)) targets.push({ key, record, definition, partition });
    }
    await withLocks(targets.map((target) => target.key), async () => {
      for (const { key, definition, partition } of targets) {
        const record = records.get(key);
        if (!record || record.lastCommittedId >= event.committedId) continue;
        applyEvent(definition, partition, record, event);
        await applyPolicy(definition, partition, record);
        notify(definition, partition, record);
      }
    });
  }

  async function dropRecord(operation, { viewName, partition } = {}, deleteStored) {
    const definition = enter(operation, { viewName, partition });
    const key = keyOf(viewName, partition);
    await withLocks([key], async () => {
      clearTimeout(records.get(key)?.timer);
      records.delete(key);
      if (deleteStored) await deleteCheckpoint({ viewName, partition });
      if ((subscribers.get(key)?.size ?? 0) > 0) notify(definition, partition, await upToDate(definition, partition));
    });
  }

  async function flushMaterializedView({ viewName, partition } = {}) {
    const definition = enter('flushMaterializedView', { viewName, partition });
    const key = keyOf(viewName, partition);
    await withLocks([key], async () => {
      const record = records.get(key);
      if (record && isDirty(record)) await flushRecord(definition, partition, record);
    });
  }

  async function flushMaterializedViews() {
    enter('flushMaterializedViews');
    for (const key of [...records.keys()]) {
      const [viewName, partition] = JSON.parse(key);
      await flushMaterializedView({ viewName, partition });
    }
  }

  async function close() {
    if (closed) return;
    closed = true;
    for (const record of records.values()) clearTimeout(record.timer);
    records.clear();
    subscribers.clear();
  }

  return {
    loadMaterializedView,
    subscribeMaterializedView,
    onCommittedEvent,
    evictMaterializedView: (target) => dropRecord('evictMaterializedView', target, false),
    invalidateMaterializedView: (target) => dropRecord('invalidateMaterializedView', target, true),
    flushMaterializedView,
    flushMaterializedViews,
    close,
  };
}
