// Loading one scene's lines: from its checkpoint when that is current, else by replaying the events relevant
// to the scene onto the main state. Events made obsolete by later structure changes are skipped.
import { reduceEventsToState, reduceEventToState } from './repositoryEvents.js';
import { composeSceneState, emptySceneSlice, isRelevantToScene, scenePartitions, sliceScene } from './sceneState.js';
import { findLine, findSection } from '../model/storyLookups.js';
import { appendAll, deepCopy, getOwn, isObject } from '../model/values.js';

export const SCENE_VIEW_NAME = 'project_repository_scene_state';
export const SCENE_VIEW_VERSION = '2';
const REPLAY_GROUP = 128;
const MAX_REPLAY_GROUP = 8192;

/** How many events the replay gathers into its next batch once `applied` events are in. */
export const replayGroupSize = (applied) => Math.max(REPLAY_GROUP, Math.min(MAX_REPLAY_GROUP, applied >> 3));

const yieldToLoop = () => new Promise((resolve) => setTimeout(resolve, 0));

function hasSliceShape(value, sceneId) {
  if (!isObject(value) || Object.keys(value).length !== 1 || !isObject(value.scenes?.items)) return false;
  const ids = Object.keys(value.scenes.items);
  return ids.length === 0 || (ids.length === 1 && ids[0] === sceneId);
}

function isObsolete(state, event, error) {
  const message = error?.message;
  const payload = event.payload ?? {};
  const sectionExists = (id) => findSection(state, id) !== undefined;
  if (event.type.startsWith('section.')) {
    return (message === 'payload.sectionId must not already exist' && event.type === 'section.create' && sectionExists(payload.sectionId))
      || (message === 'payload.sectionId must reference an existing section' && !sectionExists(payload.sectionId));
  }
  if (event.type.startsWith('line.')) {
    const lineExists = (id) => findLine(state, id) !== undefined;
    return (message === 'payload.sectionId must reference an existing section' && !sectionExists(payload.sectionId))
      || (message === 'payload.lineId must reference an existing line' && !lineExists(payload.lineId))
      || (message === 'payload.lines.lineId must not already exist' && (payload.lines ?? []).some((line) => lineExists(line?.lineId)));
  }
  return false;
}

// Deletes name the ids to remove; those that a later structure change already removed from the state the
// replay runs on are dropped from the event. Nothing left to delete: `undefined`.
const DELETES = {
  'section.delete': { key: 'sectionIds', message: 'payload.sectionIds must reference existing sections', exists: findSection },
  'line.delete': { key: 'lineIds', message: 'payload.lineIds must reference existing lines', exists: findLine },
};

function withoutGoneIds(state, event, error) {
  const rule = getOwn(DELETES, event.type);
  if (!rule || error?.message !== rule.message || !Array.isArray(event.payload?.[rule.key])) return event;
  const present = event.payload[rule.key].filter((id) => rule.exists(state, id) !== undefined);
  if (present.length === 0) return undefined;
  return { ...event, payload: { ...event.payload, [rule.key]: present } };
}

// A line moved into a section that a later change deleted went with that section.
function asRemovedLine(state, event, error) {
  const { lineId, toSectionId } = event.payload ?? {};
  const gone = event.type === 'line.move' && error?.message === 'payload.toSectionId must reference an existing section'
    && findSection(state, toSectionId) === undefined && findLine(state, lineId) !== undefined;
  return gone ? { ...event, type: 'line.delete', payload: { lineIds: [lineId] } } : event;
}

/** What is left to apply of an event that failed as obsolete: the event itself when it is not obsolete. */
function obsoleteRemainder(state, event, error) {
  const narrowed = withoutGoneIds(state, event, error);
  return narrowed === event ? asRemovedLine(state, event, error) : narrowed;
}

// An obsolete event is skipped, or what is left of it applied; any other failure is thrown.
function applyOne(state, event, sceneId) {
  try {
    return reduceEventToState(state, event);
  } catch (error) {
    const remainder = obsoleteRemainder(state, event, error);
    if (remainder === event && !isObsolete(state, event, error)) throw error;
    console.warn('[sceneProjection] skipped obsolete replay event', { sceneId, eventId: event.id, partition: event.partition, error });
    return remainder === undefined || remainder === event ? state : reduceEventToState(state, remainder);
  }
}

// Any other failure is logged with what is needed to find its cause and the event is left out, so the scene
// stays openable with everything else its history holds. Applies `events` from `from` up to `to`.
function applyOneByOne(state, events, sceneId, from = 0, to = events.length) {
  let current = state;
  for (let position = from; position < to; position += 1) {
    const event = events[position];
    try {
      current = applyOne(current, event, sceneId);
    } catch (error) {
      console.error('[sceneProjection] replay failed', {
        sceneId, failedEvent: event, error, startState: state, currentState: current,
        nearbyEvents: events.slice(Math.max(0, position - 8), position + 1),
      });
    }
  }
  return current;
}

// A batch that fails at one event applies the events before it as one batch and that event on its own, then
// goes on after it: one event at a time would copy the sections it touches for every event. A failure that
// names no event is left to one event at a time.
function applyPage(state, events, sceneId) {
  let current = state;
  let start = 0;
  while (start < events.length) {
    let failed;
    try {
      return reduceEventsToState(current, start === 0 ? events : events.slice(start));
    } catch (error) {
      failed = error.details?.commandIndex;
    }
    if (!Number.isInteger(failed)) return applyOneByOne(current, events, sceneId, start);
    const at = start + failed;
    try {
      current = reduceEventsToState(current, events.slice(start, at));
    } catch {
      return applyOneByOne(current, events, sceneId, start);
    }
    current = applyOneByOne(current, events, sceneId, at, at + 1);
    start = at + 1;
  }
  return current;
}

/**
 * `pages(sinceCommittedId)` yields the history after a position in pages of repository events; `index` is the
 * history's revision index.
 */
export async function loadSceneProjection({ sceneId, mainState, store, index, pages, createEmptyState }) {
  const partitions = scenePartitions(sceneId);
  const target = { viewName: SCENE_VIEW_NAME, partition: partitions.lines };
  const checkpoint = await store.loadMaterializedViewCheckpoint(target);
  const latest = index.latestRelevant(partitions.lines.slice(2));
  if (getOwn(mainState.scenes?.items, sceneId) === undefined) {
    if (checkpoint) await store.deleteMaterializedViewCheckpoint(target);
    return emptySceneSlice();
  }
  const validShape = checkpoint && checkpoint.viewVersion === SCENE_VIEW_VERSION && hasSliceShape(checkpoint.value, sceneId);
  if (validShape && checkpoint.lastCommittedId === latest) return deepCopy(checkpoint.value);

  const bootstrap = index.bootstrap();
  const bootstrapHasScene = getOwn(bootstrap?.payload?.state?.scenes?.items, sceneId) !== undefined;
  let resumeFrom = 0;
  let slice = emptySceneSlice();
  if (validShape && !bootstrapHasScene) {
    resumeFrom = checkpoint.lastCommittedId;
    slice = checkpoint.value;
  } else if (bootstrap) {
    slice = sliceScene(reduceEventToState(createEmptyState(), bootstrap), sceneId);
    resumeFrom = bootstrap.committedId;
  }
  // Relevant events are applied in groups, each one batch that starts from the sealed state the one before left,
  // with a turn of the event loop between. A batch copies the sections it touches, so groups grow with the
  // events applied before them (at least REPLAY_GROUP, an eighth of those, at most MAX_REPLAY_GROUP): groups of
  // one size would copy a long scene's sections once per group, and the replay would grow with its square.
  let working = composeSceneState(mainState, slice);
  let group = [];
  let applied = 0;
  for await (const page of pages(resumeFrom)) {
    appendAll(group, page.filter((event) => event.committedId <= latest && isRelevantToScene(event, partitions)));
    if (group.length >= replayGroupSize(applied)) {
      working = applyPage(working, group, sceneId);
      applied += group.length;
      group = [];
      await yieldToLoop();
    }
    if (page.at(-1).committedId >= latest) break;
  }
  if (group.length > 0) working = applyPage(working, group, sceneId);
  const result = sliceScene(working, sceneId);
  await store.saveMaterializedViewCheckpoint({ ...target, viewVersion: SCENE_VIEW_VERSION, lastCommittedId: latest, value: result, updatedAt: Date.now() });
  return result;
}
