// Save slots: a snapshot of the story position and the context variables. A stored slot is outside input:
// it is validated against the current project data and rebuilt before it replaces anything.
import { queueEffect, queueRender } from './effects.js';
import { resetSession } from './navigation.js';
import { copyOwnEntries, deepCopy, isForbiddenKey, isPlainObject, ownValue } from './ownKeys.js';
import { SLOT_FORMAT_VERSION, checkSlotFormat, normaliseSlotId } from './slotRecords.js';
import { findSection, lineIndexOf } from './story.js';
import { CONTEXT_RUNTIME_IDS, contextRuntimeDefaults, normaliseRuntimeValue } from './systemVariables.js';
import { createTimeline, timelineEntries, timelineEntry, timelineFromEntries } from './timeline.js';
import { variableDefaults, withoutComputed } from './variables.js';

const SAVED_KINDS = new Set(['updateVariable']);
const DEFAULT_SLOTS_PER_PAGE = 6;

const isMissing = (value) => value === undefined || value === null || value === '';

/** Only the recorded actions that slots keep; undefined when none is left. */
function savedActions(actions) {
  const kept = (Array.isArray(actions) ? actions : []).filter((action) => SAVED_KINDS.has(action?.type));
  return kept.length > 0 ? kept.map(({ type, payload }) => ({ type, payload: deepCopy(payload) })) : undefined;
}

function slotEntry({ sectionId, lineId, rollbackPolicy = 'free', executedActions }) {
  const entry = timelineEntry(sectionId, lineId, rollbackPolicy);
  const kept = savedActions(executedActions);
  if (kept) entry.executedActions = kept;
  return entry;
}

function slotContext(context) {
  const { rollback, ...rest } = deepCopy(context);
  const copy = { ...rest, currentPointerMode: 'read' };
  delete copy.pointers?.history;
  if (rollback) {
    const { timelineChunks: _chunks, baselineVariables: _baseline, ...timeline } = rollback;
    copy.rollback = { ...timeline, timeline: timelineEntries(rollback).map(slotEntry) };
  }
  return copy;
}

export function saveSlot({ state }, payload) {
  if (isMissing(payload?.slotId)) throw new Error('saveSlot requires slotId');
  if (isForbiddenKey(payload.slotId)) throw new Error(`Invalid save slot id "${payload.slotId}".`);
  const record = {
    formatVersion: SLOT_FORMAT_VERSION,
    slotId: normaliseSlotId(payload.slotId),
    savedAt: typeof payload.savedAt === 'number' ? payload.savedAt : Date.now(),
    state: { contexts: state.contexts.map(slotContext) },
  };
  if (payload.thumbnailImage !== undefined) record.image = payload.thumbnailImage;
  state.global.saveSlots[String(payload.slotId)] = record;
  queueEffect(state, 'saveSlots', { saveSlots: deepCopy(state.global.saveSlots) });
  queueRender(state);
}

/** A pointer of a stored slot naming a line of the current project data: {sceneId, sectionId, lineId}. */
function checkPointer(projectData, pointer, label) {
  if (!isPlainObject(pointer)) throw new Error(`Malformed save slot ${label}.`);
  const { sectionId, lineId } = pointer;
  if (typeof sectionId !== 'string' || sectionId === '') throw new Error(`Malformed save slot ${label}: missing sectionId.`);
  if (typeof lineId !== 'string' || lineId === '') throw new Error(`Malformed save slot ${label}: missing lineId.`);
  const found = findSection(projectData, sectionId);
  if (!found) throw new Error(`Malformed save slot ${label}: section "${sectionId}" does not exist in projectData.`);
  if (lineIndexOf(found.section, lineId) < 0) throw new Error(`Malformed save slot ${label}: line "${lineId}" does not exist in section "${sectionId}".`);
  return { sceneId: found.sceneId, sectionId, lineId };
}

function rebuildRuntime(saved) {
  if (!isPlainObject(saved) || !CONTEXT_RUNTIME_IDS.some((id) => saved[id] !== undefined)) return undefined;
  const runtime = contextRuntimeDefaults();
  for (const id of CONTEXT_RUNTIME_IDS) {
    if (saved[id] !== undefined) runtime[id] = normaliseRuntimeValue(id, saved[id]);
  }
  return runtime;
}

function validEntries(projectData, timeline) {
  return timeline.flatMap((entry, i) => {
    try {
      const { sectionId, lineId } = checkPointer(projectData, entry, `rollback.timeline[${i}]`);
      return [slotEntry({ ...entry, sectionId, lineId })];
    } catch {
      return [];
    }
  });
}

const truncated = (value) => (typeof value === 'number' && Number.isFinite(value) ? Math.trunc(value) : undefined);

function rebuildTimeline(projectData, saved, pointer) {
  const entries = isPlainObject(saved) && Array.isArray(saved.timeline) ? validEntries(projectData, saved.timeline) : [];
  if (entries.length === 0) return createTimeline(pointer, 1);
  let currentIndex = truncated(saved.currentIndex) ?? entries.length - 1;
  if (currentIndex < 0 || currentIndex >= entries.length) currentIndex = entries.length - 1;
  const namesPointer = (entry) => entry.sectionId === pointer.sectionId && entry.lineId === pointer.lineId;
  if (!namesPointer(entries[currentIndex])) {
    currentIndex = entries.findLastIndex(namesPointer);
    if (currentIndex < 0) {
      entries.push(timelineEntry(pointer.sectionId, pointer.lineId));
      currentIndex = entries.length - 1;
    }
  }
  const replayStartIndex = Math.min(Math.max(truncated(saved.replayStartIndex) ?? 0, 0), currentIndex);
  return timelineFromEntries(entries, { currentIndex, replayStartIndex });
}

function rebuildContext(projectData, context, n) {
  if (!isPlainObject(context)) throw new Error(`Malformed save slot contexts[${n}] entry.`);
  const pointer = checkPointer(projectData, context.pointers?.read, `contexts[${n}].pointers.read`);
  if (context.variables !== undefined && !isPlainObject(context.variables)) throw new Error(`Malformed save slot contexts[${n}].variables entry.`);
  if (context.runtime !== undefined && !isPlainObject(context.runtime)) throw new Error(`Malformed save slot contexts[${n}].runtime entry.`);
  const rebuilt = {
    currentPointerMode: 'read',
    pointers: { read: pointer },
    configuration: isPlainObject(context.configuration) ? deepCopy(context.configuration) : {},
    views: Array.isArray(context.views) ? deepCopy(context.views) : [],
    bgm: isPlainObject(context.bgm) ? deepCopy(context.bgm) : { resourceId: undefined },
    variables: { ...variableDefaults(projectData).context, ...withoutComputed(deepCopy(copyOwnEntries(context.variables)), projectData) },
    rollback: rebuildTimeline(projectData, context.rollback, pointer),
  };
  const runtime = rebuildRuntime(context.runtime);
  if (runtime) rebuilt.runtime = runtime;
  return rebuilt;
}

/** The contexts of a stored slot, checked and rebuilt against the project data; throws when it cannot load. */
function rebuildSlotContexts(projectData, record) {
  checkSlotFormat(record);
  if (!isPlainObject(record.state)) throw new Error('Malformed save slot state.');
  const { contexts } = record.state;
  if (!Array.isArray(contexts) || contexts.length === 0) throw new Error('Malformed save slot state: contexts must be a non-empty array.');
  return contexts.map((context, n) => rebuildContext(projectData, context, n));
}

export function loadSlot({ state }, payload) {
  if (isMissing(payload?.slotId)) throw new Error('loadSlot requires slotId');
  const record = ownValue(state.global.saveSlots, String(payload.slotId));
  if (record === undefined) return;
  state.contexts = rebuildSlotContexts(state.projectData, deepCopy(record));
  resetSession(state);
  ['clearAutoNextTimer', 'clearSkipNextTimer', 'clearNextLineConfigTimer', 'render'].forEach((name) => queueEffect(state, name));
}

export const selectSaveSlot = ({ state }, args) => ownValue(state.global.saveSlots, String(args?.slotId));

/** The slots of the current save/load page: stored records, or just {slotId} for an empty slot. */
export function saveSlotPage(state, slotsPerPage, page) {
  if (!Number.isInteger(slotsPerPage) || slotsPerPage < 1) slotsPerPage = DEFAULT_SLOTS_PER_PAGE;
  return Array.from({ length: slotsPerPage }, (_, i) => {
    const slotId = (page - 1) * slotsPerPage + i + 1;
    const record = ownValue(state.global.saveSlots, String(slotId));
    return record ? { ...record, slotId } : { slotId };
  });
}
