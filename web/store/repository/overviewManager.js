// Keeps the scene overviews and their checkpoints: reused while no relevant event came after them, recomputed
// for the active scene, and written in one go shortly after changes.
import { scenePartitionToken } from '../events/partitions.js';
import { isOverviewMainEvent } from './revisionIndex.js';
import { buildSceneOverview } from './sceneOverview.js';
import { composeSceneState } from './sceneState.js';
import { getOwn } from '../model/values.js';

export const SCENE_OVERVIEW_VIEW_NAME = 'project_repository_scene_overview_state';
const SCENE_OVERVIEW_VIEW_VERSION = '2';
export const SCENE_OVERVIEW_FLUSH_DELAY_MS = 1000;

const partitionOf = (sceneId) => `s:${scenePartitionToken(sceneId)}`;

/**
 * `getMainState()`, `getActiveScene()` -> { sceneId, slice } or undefined, `loadSceneState(sceneId)` -> slice,
 * `index` the history's revision index; `getComposedScene(sceneId)`: the main state already composed with that
 * scene's lines, when the caller holds one (only read here), or undefined.
 */
export function createSceneOverviewManager({ store, index, getMainState, getActiveScene, loadSceneState, getComposedScene = () => undefined }) {
  const saves = new Map();
  const deletions = new Set();
  let timer = null;

  function schedule() {
    if (timer === null) timer = setTimeout(() => flush().catch((error) => console.warn('Failed to persist scene overview checkpoints:', error)), SCENE_OVERVIEW_FLUSH_DELAY_MS);
  }

  function queueSave(sceneId, overview) {
    deletions.delete(sceneId);
    saves.set(sceneId, { overview, revision: index.latestOverview(scenePartitionToken(sceneId)) });
    schedule();
  }

  function queueDeletion(sceneId) {
    saves.delete(sceneId);
    deletions.add(sceneId);
    schedule();
  }

  async function composedScene(sceneId) {
    const active = getActiveScene();
    if (active?.sceneId === sceneId) return getComposedScene(sceneId) ?? composeSceneState(getMainState(), active.slice);
    return composeSceneState(getMainState(), await loadSceneState(sceneId));
  }

  async function recompute(sceneId) {
    const overview = buildSceneOverview(await composedScene(sceneId), sceneId);
    if (overview) queueSave(sceneId, overview);
    else queueDeletion(sceneId);
    return overview;
  }

  async function ensure(sceneId, checkpoint) {
    if (getOwn(getMainState().scenes?.items, sceneId) === undefined) {
      queueDeletion(sceneId);
      return undefined;
    }
    const pending = saves.get(sceneId);
    if (getActiveScene()?.sceneId === sceneId) return recompute(sceneId);
    const latest = index.latestOverview(scenePartitionToken(sceneId));
    if (pending && pending.revision === latest) return pending.overview;
    if (checkpoint && checkpoint.viewVersion === SCENE_OVERVIEW_VIEW_VERSION && checkpoint.lastCommittedId === latest) return checkpoint.value;
    return recompute(sceneId);
  }

  async function getSceneOverview(sceneId) {
    const checkpoint = await store.loadMaterializedViewCheckpoint({ viewName: SCENE_OVERVIEW_VIEW_NAME, partition: partitionOf(sceneId) });
    return ensure(sceneId, checkpoint);
  }

  async function loadSceneOverviews({ sceneIds = [] } = {}) {
    const checkpoints = await store.loadMaterializedViewCheckpoints({ viewName: SCENE_OVERVIEW_VIEW_NAME, partitions: sceneIds.map(partitionOf) });
    const byPartition = new Map(checkpoints.map((checkpoint) => [checkpoint.partition, checkpoint]));
    const overviews = {};
    for (const sceneId of sceneIds) {
      const overview = await ensure(sceneId, byPartition.get(partitionOf(sceneId)));
      if (overview) overviews[sceneId] = overview;
    }
    return overviews;
  }

  async function onEvents(events, sceneIds) {
    const active = getActiveScene()?.sceneId;
    const activePartitions = active ? [`s:${scenePartitionToken(active)}`, `m:s:${scenePartitionToken(active)}`] : [];
    let recomputeActive = false;
    for (const event of events) {
      if (isOverviewMainEvent(event)) {
        sceneIds.filter((sceneId) => sceneId !== active).forEach(queueDeletion);
        recomputeActive = true;
      } else if (activePartitions.includes(event.partition)) {
        recomputeActive = true;
      } else {
        const sceneId = sceneIds.find((id) => [`s:${scenePartitionToken(id)}`, `m:s:${scenePartitionToken(id)}`].includes(event.partition));
        if (sceneId !== undefined) queueDeletion(sceneId);
      }
    }
    if (recomputeActive && active) await recompute(active);
  }

  async function flush() {
    clearTimeout(timer);
    timer = null;
    const deleting = [...deletions];
    const saving = [...saves.entries()];
    deletions.clear();
    saves.clear();
    for (const sceneId of deleting) await store.deleteMaterializedViewCheckpoint({ viewName: SCENE_OVERVIEW_VIEW_NAME, partition: partitionOf(sceneId) });
    for (const [sceneId, { overview, revision }] of saving) {
      await store.saveMaterializedViewCheckpoint({
        viewName: SCENE_OVERVIEW_VIEW_NAME, partition: partitionOf(sceneId), viewVersion: SCENE_OVERVIEW_VIEW_VERSION,
        lastCommittedId: revision, value: overview, updatedAt: Date.now(),
      });
    }
  }

  return { getSceneOverview, loadSceneOverviews, onEvents, flush };
}
