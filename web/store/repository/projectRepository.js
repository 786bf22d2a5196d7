// The in-memory repository of one open project: the main view (the state without lines) resumed from its
// checkpoint, the active scene's lines, scene overviews, appended events, and replays to earlier revisions.
import { MAIN_VIEW_NAME, MAIN_VIEW_VERSION } from './bootstrapHistory.js';
import { createCheckpointSchedule } from './checkpointSchedule.js';
import { createMaterializedViewRuntime } from './materializedViews.js';
import { createSceneOverviewManager, SCENE_OVERVIEW_VIEW_NAME } from './overviewManager.js';
import { MAIN_PARTITION, scenePartitionToken } from '../events/partitions.js';
import { applyTolerating, replayError } from './replay.js';
import { toRepositoryEvent } from './repositoryEvents.js';
import { createRevisionIndex } from './revisionIndex.js';
import { loadSceneProjection, SCENE_VIEW_NAME } from './sceneProjection.js';
import {
  composeSceneState, hasNoSceneLines, isRelevantToScene, sceneIdHolding, scenePartitions, sharedSceneSlice, stripSceneLines,
} from './sceneState.js';
import { isSealedPart, isSealedState } from '../model/sealedStates.js';
import { StoreError } from '../database/storeErrors.js';
import { appendAll, deepCopy, getOwn, isObject } from '../model/values.js';

export const VIEW_CHECKPOINT_POLICY = Object.freeze({ mode: 'debounce', debounceMs: 1000, maxDirtyEvents: 100 });
const PAGE_SIZE = 256;
const MAIN_TARGET = { viewName: MAIN_VIEW_NAME, partition: MAIN_PARTITION };

const belongsToMain = (loaded, partition) => loaded === MAIN_PARTITION && (partition === MAIN_PARTITION || partition.startsWith('m:s:'));

// The main view holds no lines. A sealed (frozen) state without any is kept as it is, so that the next event
// starts from it unchecked and uncopied; one with lines is copied before they are stripped.
function withoutSceneLines(state) {
  if (!isSealedPart(state)) return stripSceneLines(state);
  return hasNoSceneLines(state) ? state : stripSceneLines(deepCopy(state));
}

export async function createProjectRepository({
  projectId, store, events, initialRevision, historyStats, loadEvents, createEmptyState,
  reduceEvent, normalizeState = (state) => state, assertState = () => {}, onHydrationProgress = () => {},
}) {
  let history = Array.isArray(events) ? deepCopy(events) : null;
  let historyLoading = null;
  let rebased = false;
  let index = null;
  let revision = Number.isFinite(initialRevision) ? Math.max(0, Math.floor(initialRevision)) : (history?.length ?? 0);
  const hasDrafts = (historyStats?.draftCount ?? 0) > 0;
  let mainState;
  // The revision `mainState` was read at: a checkpoint pairs the two, never a state with a later revision.
  let mainRevision = 0;
  let active = null;
  let explicitActive = false;
  const subscribers = new Set();
  const progress = { current: 0, total: 0, reporting: false };

  const historyLength = () => history?.length ?? revision;
  // The id of the event at a position, for the store to stamp a checkpoint with the history it applied.
  const appliedEventId = (position) => (position > 0 ? history?.[position - 1]?.id : undefined);
  const asRepositoryEvent = (event, position) => toRepositoryEvent(event, position, projectId);

  async function ensureHistory() {
    if (history) return history;
    historyLoading ??= (async () => {
      // The loaded history is built fresh for this repository and held by nothing else: kept as it is, since a
      // long one copied would sit in memory twice while the copy is made.
      const loaded = await loadEvents();
      history = loaded.events ?? loaded;
      if ((loaded.droppedDraftIds ?? []).length > 0) {
        // Positions after a dropped draft moved: the main view is rebuilt from the surviving history.
        revision = history.length;
        rebased = true;
      }
      index = null;
      return history;
    })().finally(() => { historyLoading = null; });
    return historyLoading;
  }

  async function* pages(since = 0) {
    if (history || hasDrafts) {
      const all = await ensureHistory();
      for (let start = since; start < all.length; start += PAGE_SIZE) {
        yield all.slice(start, start + PAGE_SIZE).map((event, i) => asRepositoryEvent(event, start + i + 1));
      }
      return;
    }
    let position = since;
    for (;;) {
      const page = await store.listCommittedAfter({ sinceCommittedId: position, limit: PAGE_SIZE });
      if (page.length === 0) return;
      yield page.map((event) => asRepositoryEvent(event, event.committedId));
      position = page.at(-1).committedId;
      if (page.length < PAGE_SIZE) return;
    }
  }

  async function revisionIndex() {
    if (index) return index;
    const built = createRevisionIndex();
    for await (const page of pages(0)) page.forEach(built.add);
    index = built;
    return index;
  }

  async function listCommittedAfter({ sinceCommittedId = 0, limit = PAGE_SIZE }) {
    const found = [];
    for await (const page of pages(sinceCommittedId)) {
      appendAll(found, page);
      if (found.length >= limit) break;
    }
    if (progress.reporting && found.length > 0) {
      progress.current = Math.min(progress.total, found.at(-1).committedId);
      onHydrationProgress({ current: progress.current, total: progress.total });
    }
    return found.slice(0, limit);
  }

  const runtime = createMaterializedViewRuntime({
    views: [{
      name: MAIN_VIEW_NAME,
      version: MAIN_VIEW_VERSION,
      // Written by the repository's own schedule below, which pairs the state with its revision.
      checkpoint: { mode: 'manual' },
      initialState: () => stripSceneLines(createEmptyState()),
      matchPartition: belongsToMain,
      reduce: (state, event) => withoutSceneLines(reduceEvent(state, event)),
    }],
    pageSize: PAGE_SIZE,
    getLatestCommittedId: () => historyLength(),
    listCommittedAfter,
    loadCheckpoint: (target) => store.loadMaterializedViewCheckpoint(target),
    saveCheckpoint: (checkpoint) => store.saveMaterializedViewCheckpoint({ ...checkpoint, lastEventId: appliedEventId(checkpoint.lastCommittedId) }),
    deleteCheckpoint: (target) => store.deleteMaterializedViewCheckpoint(target),
  });

  async function readMainState() {
    let value = await runtime.loadMaterializedView(MAIN_TARGET);
    if (rebased) {
      rebased = false;
      await runtime.evictMaterializedView(MAIN_TARGET);
      value = await runtime.loadMaterializedView(MAIN_TARGET);
    }
    const state = normalizeState(stripSceneLines(isObject(value) ? value : stripSceneLines(createEmptyState())));
    assertState(state);
    return state;
  }

  function composed() {
    return active ? composeSceneState(mainState, active.slice) : deepCopy(mainState);
  }

  // The main state as text, kept for the main state it was written from: whether the main state changed
  // is told by its text, since every event gives the main view a new object, changed or not.
  let mainText = { of: undefined, text: '' };
  function mainStateText() {
    if (mainText.of !== mainState) mainText = { of: mainState, text: JSON.stringify(mainState) };
    return mainText.text;
  }

  // The sealed state the active scene's last line events left: the main state composed with the active
  // scene's lines, as checked by the pipeline. While the main state reads the same, it is what composing
  // them again would give, so edits of the active scene start from it instead of a new copy to check whole.
  function activeComposition(sceneId) {
    const composition = active?.sceneId === sceneId ? active.composition : undefined;
    return composition !== undefined && composition.mainText === mainStateText() ? composition.state : undefined;
  }

  function notify() {
    const current = active ? activeComposition(active.sceneId) : undefined;
    const change = { repositoryState: current ?? composed(), revision };
    for (const listener of subscribers) {
      try {
        listener({ ...change, repositoryState: deepCopy(change.repositoryState) });
      } catch (error) {
        console.error(error);
      }
    }
  }

  async function loadScene(sceneId) {
    return loadSceneProjection({
      sceneId, mainState, store, index: await revisionIndex(), pages, createEmptyState,
    });
  }

  // The active scene's checkpoint as of its last line edit, not yet written.
  let pendingScene;
  async function writePendingScene() {
    const checkpoint = pendingScene;
    pendingScene = undefined;
    if (checkpoint) await store.saveMaterializedViewCheckpoint(checkpoint);
  }

  const overviews = createSceneOverviewManager({
    store,
    index: { latestOverview: (token) => index?.latestOverview(token) ?? 0 },
    getMainState: () => mainState,
    getActiveScene: () => active ?? undefined,
    loadSceneState: loadScene,
    getComposedScene: (sceneId) => activeComposition(sceneId),
  });

  async function activate(sceneId) {
    await sceneCheckpoints.flush();
    active = { sceneId, slice: await loadScene(sceneId) };
  }

  function sceneIdOfPartition(partition) {
    const token = partition.startsWith('m:s:') ? partition.slice(4) : partition.startsWith('s:') ? partition.slice(2) : undefined;
    if (token === undefined) return undefined;
    return Object.keys(mainState.scenes?.items ?? {}).find((sceneId) => scenePartitionToken(sceneId) === token);
  }

  async function deleteSceneCheckpoints(sceneId) {
    const partition = scenePartitions(sceneId).lines;
    if (pendingScene?.partition === partition) {
      sceneCheckpoints.cancel();
      pendingScene = undefined;
    }
    await store.deleteMaterializedViewCheckpoint({ viewName: SCENE_VIEW_NAME, partition });
    await store.deleteMaterializedViewCheckpoint({ viewName: SCENE_OVERVIEW_VIEW_NAME, partition });
  }

  async function updateActiveScene(appended) {
    if (!active && !explicitActive) {
      const first = appended.map((event) => sceneIdOfPartition(event.partition)).find((sceneId) => sceneId !== undefined);
      if (first !== undefined) await activate(first);
      return;
    }
    if (!active) return;
    const { sceneId } = active;
    if (getOwn(mainState.scenes?.items, sceneId) === undefined) {
      active = null;
      await deleteSceneCheckpoints(sceneId);
      return;
    }
    const partitions = scenePartitions(sceneId);
    const lineEvents = appended.filter((event) => isRelevantToScene(event, partitions) && event.type.startsWith('line.'));
    const working = applyTolerating(activeComposition(sceneId) ?? composeSceneState(mainState, active.slice), lineEvents);
    const composition = isSealedState(working) ? { mainText: mainStateText(), state: working } : undefined;
    active = { sceneId, slice: sharedSceneSlice(working, sceneId), composition };
    // Edits that change none of its lines leave the scene's checkpoint as it was; those that do leave it for
    // the schedule, since each write is the whole scene. The slice is sealed: it is written as it is now.
    if (lineEvents.length === 0) return;
    pendingScene = {
      viewName: SCENE_VIEW_NAME, partition: partitions.lines, viewVersion: '2',
      lastCommittedId: (await revisionIndex()).latestRelevant(partitions.lines.slice(2)), value: active.slice, updatedAt: Date.now(),
    };
    await sceneCheckpoints.note(lineEvents.length);
  }

  // Events are stored before they are appended, so a history loaded by this very append already ends with
  // them: they are counted once, where they stand.
  function storedTailLength(incoming) {
    if (incoming.length === 0 || incoming.length > history.length) return 0;
    const start = history.length - incoming.length;
    return incoming.every((event, i) => history[start + i].id === event.id) ? incoming.length : 0;
  }

  async function addEvents(incoming) {
    const loadedBefore = history !== null;
    await ensureHistory();
    const stored = loadedBefore ? 0 : storedTailLength(incoming);
    const first = history.length - stored;
    const idx = await revisionIndex();
    const appended = [];
    for (const [i, event] of incoming.entries()) {
      if (i >= stored) history.push(deepCopy(event));
      revision = first + i + 1;
      const repositoryEvent = asRepositoryEvent(history[first + i], first + i + 1);
      idx.add(repositoryEvent);
      appended.push(repositoryEvent);
      await runtime.onCommittedEvent(repositoryEvent);
    }
    mainState = await readMainState();
    mainRevision = revision;
    await updateActiveScene(appended);
    await overviews.onEvents(appended, Object.keys(mainState.scenes?.items ?? {}));
    notify();
    await mainCheckpoints.note(appended.length);
  }

  // Replays hand on sealed states; the state handed out is copied once, at the end.
  function replayPrefix(target, all) {
    try {
      return deepCopy(applyTolerating(createEmptyState(), all.slice(0, target)));
    } catch (error) {
      throw replayError(error, all, target, error.failedIndex);
    }
  }

  function getState(atIndex) {
    if (atIndex === undefined) return composed();
    if (!history) throw new StoreError('Historical repository snapshots require loaded event history');
    return replayPrefix(getRevision(atIndex), history);
  }

  function getRevision(atIndex) {
    if (typeof atIndex !== 'number' || Number.isNaN(atIndex)) return revision;
    return Math.min(Math.max(0, Math.floor(atIndex)), historyLength());
  }

  async function loadState(atIndex) {
    const target = Math.min(getRevision(atIndex ?? revision), revision);
    if (history || hasDrafts) return replayPrefix(target, await ensureHistory());
    const seen = [];
    let state = createEmptyState();
    for await (const page of pages(0)) {
      const part = page.filter((event) => event.committedId <= target);
      try {
        state = applyTolerating(state, part);
      } catch (error) {
        throw replayError(error, [...seen, ...part], target, Number.isInteger(error.failedIndex) ? seen.length + error.failedIndex : undefined);
      }
      appendAll(seen, part);
      if (part.length < page.length || seen.length >= target) break;
    }
    return deepCopy(state);
  }

  // `sealed`: the caller only reads the state (the edit queue checks batches against it), so the active
  // scene's sealed composition may be handed out when the ids name that scene alone.
  async function getContextState({ sceneIds = [], sectionIds = [], lineIds = [] } = {}, { sealed = false } = {}) {
    const wanted = new Set(sceneIds);
    sectionIds.forEach((sectionId) => {
      const sceneId = sceneIdHolding(mainState, { sectionId });
      if (sceneId !== undefined) wanted.add(sceneId);
    });
    const slices = new Map(active ? [[active.sceneId, active.slice]] : []);
    for (const lineId of lineIds) {
      let holder = [...slices.entries()].find(([, slice]) => sceneIdHolding(slice, { lineId }) !== undefined)?.[0];
      for (const sceneId of Object.keys(mainState.scenes?.items ?? {})) {
        if (holder !== undefined) break;
        if (slices.has(sceneId)) continue;
        slices.set(sceneId, await loadScene(sceneId));
        if (sceneIdHolding(slices.get(sceneId), { lineId }) !== undefined) holder = sceneId;
      }
      if (holder !== undefined) wanted.add(holder);
    }
    const shared = sealed && wanted.size === 1 && wanted.has(active?.sceneId) ? activeComposition(active.sceneId) : undefined;
    if (shared !== undefined) return shared;
    for (const sceneId of wanted) if (!slices.has(sceneId)) slices.set(sceneId, await loadScene(sceneId));
    return composeSceneState(mainState, ...[...wanted].map((sceneId) => slices.get(sceneId)));
  }

  async function saveMainCheckpoint() {
    const [value, position] = [mainState, mainRevision];
    await store.saveMaterializedViewCheckpoint({
      ...MAIN_TARGET, viewVersion: MAIN_VIEW_VERSION, lastCommittedId: position, lastEventId: appliedEventId(position), value, updatedAt: Date.now(),
    });
  }

  const warnCheckpoint = (error) => console.warn('Failed to flush repository checkpoint after command submit', { projectId, error });
  const { debounceMs, maxDirtyEvents } = VIEW_CHECKPOINT_POLICY;
  const mainCheckpoints = createCheckpointSchedule({ write: saveMainCheckpoint, debounceMs, maxDirtyEvents, onError: warnCheckpoint });
  const sceneCheckpoints = createCheckpointSchedule({ write: writePendingScene, debounceMs, maxDirtyEvents, onError: warnCheckpoint });

  // Start: report hydration when the checkpoint lags, then read the main view.
  const larger = Math.max(history?.length ?? 0, revision);
  if (larger > 0) {
    const checkpoint = await store.loadMaterializedViewCheckpoint(MAIN_TARGET);
    const position = checkpoint?.viewVersion === MAIN_VIEW_VERSION ? Math.min(revision, checkpoint.lastCommittedId) : 0;
    if (position < larger) {
      Object.assign(progress, { current: position, total: larger, reporting: true });
      onHydrationProgress({ current: position, total: larger });
    }
  }
  mainState = await readMainState();
  mainRevision = revision;
  if (progress.reporting) {
    progress.reporting = false;
    onHydrationProgress({ current: progress.total, total: progress.total });
  }

  return {
    getState,
    getRevision,
    loadEvents: async () => deepCopy(await ensureHistory()),
    loadState,
    subscribe(listener, { emitCurrent = true } = {}) {
      if (typeof listener !== 'function') throw new StoreError('listener must be a function');
      subscribers.add(listener);
      if (emitCurrent) listener({ repositoryState: composed(), revision });
      return () => subscribers.delete(listener);
    },
    async setActiveSceneId(sceneId) {
      explicitActive = true;
      await activate(sceneId);
      notify();
    },
    clearActiveSceneId() {
      explicitActive = false;
      active = null;
      notify();
    },
    getContextState,
    getSceneOverview: async (sceneId) => {
      await revisionIndex();
      return overviews.getSceneOverview(sceneId);
    },
    loadSceneOverviews: async (options) => {
      await revisionIndex();
      return overviews.loadSceneOverviews(options);
    },
    addEvent: (event) => addEvents([event]),
    addEvents,
    async flushMainCheckpoint() {
      mainCheckpoints.cancel();
      await saveMainCheckpoint();
    },
    async flushMaterializedViews() {
      mainCheckpoints.cancel();
      await saveMainCheckpoint();
      await sceneCheckpoints.flush();
      await overviews.flush();
    },
  };
}
