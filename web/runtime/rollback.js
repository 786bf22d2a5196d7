// Rolling back: the story state of an earlier line is rebuilt by resetting the context and replaying the
// timeline up to that line. Device and account variables are not rolled back.
import { bindPayload, bindingContext } from './binding.js';
import { chooseBranch } from './conditional.js';
import { queueEffect, queueRender } from './effects.js';
import { stopAuto, stopSkip } from './modes.js';
import { setNextLineConfig, singleLineReset, resetSession } from './navigation.js';
import { isPlainObject } from './ownKeys.js';
import { lineAt } from './story.js';
import { activeContext } from './systemVariables.js';
import { createTimeline, entryAt, lastIndexOfLine, targetIndexByOffset } from './timeline.js';
import { applyVariableOperations } from './variableUpdate.js';
import { variableDefaults } from './variables.js';

const REPLAYED = new Set(['updateVariable', 'conditional', 'setNextLineConfig']);

function replayActions(state, actions) {
  for (const [name, payload] of Object.entries(isPlainObject(actions) ? actions : {})) {
    if (!REPLAYED.has(name)) continue;
    if (name === 'conditional') {
      const branch = chooseBranch(payload, () => bindingContext(state));
      if (branch) replayActions(state, branch.actions);
      continue;
    }
    const bound = bindPayload(name, payload, () => bindingContext(state));
    if (name === 'updateVariable') applyVariableOperations(state, bound?.operations, { contextOnly: true });
    else setNextLineConfig({ state }, bound);
  }
}

function replayInteractions(state, entry) {
  for (const { type, payload } of entry.executedActions ?? []) {
    if (type === 'updateVariable') applyVariableOperations(state, payload?.operations, { contextOnly: true });
  }
}

/** Restores timeline entry `index` of the active context. */
function restoreEntry(state, index) {
  const { global } = state;
  const context = activeContext(state);
  const { rollback } = context;
  if (global.autoMode) stopAuto(state);
  if (global.skipMode) stopSkip(state);
  queueEffect(state, 'clearNextLineConfigTimer');
  rollback.isRestoring = true;
  rollback.currentIndex = index;
  try {
    context.variables = variableDefaults(state.projectData).context;
    delete context.runtime;
    resetSession(state);
    // The target line is restored as it was entered: what the reader did on it is undone and forgotten.
    for (let i = rollback.replayStartIndex; i <= index; i += 1) {
      if (i > rollback.replayStartIndex) singleLineReset(state);
      replayActions(state, lineAt(state.projectData, entryAt(rollback, i))?.actions);
      if (i < index) replayInteractions(state, entryAt(rollback, i));
    }
    const target = entryAt(rollback, index);
    delete target.executedActions;
    context.pointers.read = { sectionId: target.sectionId, lineId: target.lineId };
    global.pendingEffects = global.pendingEffects.filter((effect) => effect.name !== 'render');
    queueRender(state);
  } finally {
    rollback.isRestoring = false;
  }
}

export function rollbackByOffset({ state }, payload) {
  const offset = payload?.offset ?? -1;
  if (!(typeof offset === 'number' && offset < 0)) throw new Error('rollbackByOffset requires a negative offset');
  const context = activeContext(state);
  if (!context) return;
  context.rollback ??= createTimeline(context.pointers?.read, 1);
  const target = targetIndexByOffset(context.rollback, offset);
  if (target >= 0) restoreEntry(state, target);
}

export function rollbackToLine({ state }, payload) {
  const context = activeContext(state);
  if (!context) throw new Error('No context available for rollbackToLine');
  const { rollback } = context;
  const found = lastIndexOfLine(rollback, payload?.sectionId, payload?.lineId);
  if (found < 0) throw new Error(`Line ${payload?.lineId} not found in section ${payload?.sectionId} rollback timeline`);
  if (found !== rollback.currentIndex) restoreEntry(state, found);
}

/** {sectionId, lineId} of the timeline entry at the current index + offset, or null. */
export function selectLineIdByOffset({ state }, args) {
  if (typeof args?.offset !== 'number') {
    console.warn('selectLineIdByOffset requires a numeric offset');
    return null;
  }
  const rollback = activeContext(state)?.rollback;
  const entry = rollback && entryAt(rollback, targetIndexByOffset(rollback, args.offset));
  return entry ? { sectionId: entry.sectionId, lineId: entry.lineId } : null;
}

export const selectCanRollback = (env) => selectLineIdByOffset(env, { offset: -1 }) !== null;
