// Moving through the story: completing and advancing lines, section transitions, resets and jumps, and the
// next-line configuration that can advance lines on its own.
import { queueEffect, queueRender } from './effects.js';
import { activeInteraction } from './interaction.js';
import { queueAutoNextTimer, stopAuto, stopSkip } from './modes.js';
import { deepCopy, isPlainObject } from './ownKeys.js';
import { createContext, currentPointer, defaultNextLineConfig } from './state.js';
import { findSection, lineIndexOf, sectionLines } from './story.js';
import { activeContext } from './systemVariables.js';
import { createTimeline, pushTimeline } from './timeline.js';
import { isLineViewed, markLineViewed } from './viewedRegistry.js';

const screenAnimations = (screen) => (isPlainObject(screen) && screen.animations !== undefined ? screen.animations : undefined);

/** Every move to a new line (already set as the read pointer) goes through here. */
function enterLine(state, { screen } = {}) {
  const { global } = state;
  global.isLineCompleted = false;
  const animations = screenAnimations(screen);
  if (animations === undefined) delete global.pendingScreenTransition;
  else global.pendingScreenTransition = { animations: deepCopy(animations) };
  global.formDrafts = {};
  if (activeInteraction(state)) {
    stopAuto(state);
    stopSkip(state);
    if (global.nextLineConfig.auto.enabled) queueEffect(state, 'clearNextLineConfigTimer');
  }
  queueEffect(state, 'handleLineActions');
}

/** With the "singleLine" apply mode the configuration holds for one line only. */
export function singleLineReset(state) {
  const { global } = state;
  if (global.nextLineConfig.applyMode !== 'singleLine') return;
  const hadAuto = global.nextLineConfig.auto.enabled;
  global.nextLineConfig = defaultNextLineConfig();
  if (hadAuto) queueEffect(state, 'clearNextLineConfigTimer');
}

const queueConfigTimer = (state) => queueEffect(state, 'nextLineConfigTimer', { delay: state.global.nextLineConfig.auto.delay });

function markCurrentViewed({ state, viewedSections }) {
  const pointer = currentPointer(state);
  if (pointer) markLineViewed(state, viewedSections, pointer.sectionId, pointer.lineId);
}

/** The line after the current one in its section, or undefined. */
function followingLine(state) {
  const pointer = currentPointer(state);
  const section = pointer && findSection(state.projectData, pointer.sectionId)?.section;
  if (!section) return undefined;
  const at = lineIndexOf(section, pointer.lineId);
  return at < 0 ? undefined : sectionLines(section)[at + 1];
}

function ensureTimeline(context) {
  if (!context.rollback) context.rollback = createTimeline(context.pointers.read, 1);
}

/** Moves the read pointer, records the move on the timeline and enters the line. */
function moveTo(state, sectionId, lineId) {
  const context = activeContext(state);
  context.pointers.read = { sectionId, lineId };
  pushTimeline(context.rollback, sectionId, lineId);
  singleLineReset(state);
  enterLine(state);
}

/** Steps shared by the player's and the timers' advance, from finding the next line on. */
function advance(env, { atSectionEnd }) {
  const { state } = env;
  const { global } = state;
  const pointer = currentPointer(state);
  const next = followingLine(state);
  if (!next) {
    atSectionEnd();
    return;
  }
  if (global.skipMode && !global.skipUnseenText && !isLineViewed(state, env.viewedSections, pointer.sectionId, next.id)) {
    stopSkip(state);
    return;
  }
  ensureTimeline(activeContext(state));
  markCurrentViewed(env);
  moveTo(state, pointer.sectionId, next.id);
  const { auto } = global.nextLineConfig;
  if (auto.enabled && !activeInteraction(state) && auto.trigger === 'fromStart') queueConfigTimer(state);
}

function completeByPlayer(env) {
  const { state } = env;
  const { global } = state;
  global.isLineCompleted = true;
  delete global.pendingScreenTransition;
  markCurrentViewed(env);
  queueEffect(state, 'clearNextLineConfigTimer');
  if (global.autoMode) queueAutoNextTimer(state);
  const { auto } = global.nextLineConfig;
  if (auto.enabled && auto.trigger !== 'fromStart') queueConfigTimer(state);
  queueRender(state);
}

function showHiddenDialogueUI(state) {
  if (!state.global.dialogueUIHidden) return false;
  state.global.dialogueUIHidden = false;
  queueRender(state);
  return true;
}

export function nextLine(env, payload) {
  const { state } = env;
  const { global } = state;
  if (!currentPointer(state) || !global.nextLineConfig.manual.enabled) return;
  if (showHiddenDialogueUI(state)) return;
  const interaction = activeInteraction(state);
  if (interaction?.source === 'choice' && payload?.bypassChoice !== true) return;
  if (interaction?.source === 'form' && payload?._interactionSource !== 'form') return;
  if (!global.isLineCompleted) {
    completeByPlayer(env);
    return;
  }
  advance(env, {
    atSectionEnd: () => {
      if (global.autoMode) stopAuto(state);
      if (global.skipMode) stopSkip(state);
    },
  });
}

export function nextLineFromSystem(env) {
  const { state } = env;
  const { global } = state;
  if (!currentPointer(state) || showHiddenDialogueUI(state) || activeInteraction(state)) return;
  advance(env, {
    atSectionEnd: () => {
      if (!global.nextLineConfig.auto.enabled) return;
      global.nextLineConfig.auto.enabled = false;
      queueEffect(state, 'clearNextLineConfigTimer');
    },
  });
}

export function markLineCompleted(env) {
  const { state } = env;
  const { global } = state;
  if (global.isLineCompleted) return;
  global.isLineCompleted = true;
  delete global.pendingScreenTransition;
  const interaction = activeInteraction(state);
  if (global.autoMode && !interaction) queueAutoNextTimer(state);
  markCurrentViewed(env);
  const { auto } = global.nextLineConfig;
  if (auto.enabled && !interaction && auto.trigger !== 'fromStart') queueConfigTimer(state);
  queueRender(state);
}

/** The target section and its first line, or undefined after a warning. */
function targetSection(state, sectionId) {
  const found = findSection(state.projectData, sectionId);
  if (!found) {
    console.warn(`Section not found: ${sectionId}`);
    return undefined;
  }
  const first = sectionLines(found.section)[0];
  if (!first) {
    console.warn(`Section ${sectionId} has no lines`);
    return undefined;
  }
  return { ...found, firstLineId: first.id };
}

/** Back to a fresh session: modes off, nothing shown above the story, the line counted as completed. */
export function resetSession(state) {
  const { global } = state;
  Object.assign(global, {
    autoMode: false, skipMode: false, dialogueUIHidden: false, confirmDialog: null, formDrafts: {},
    nextLineConfig: defaultNextLineConfig(), overlayStack: [], isLineCompleted: true,
  });
}

function transition(env, payload, reset) {
  const { state } = env;
  const target = targetSection(state, payload?.sectionId);
  if (!target) return;
  const { global } = state;
  const context = activeContext(state);
  if (reset) {
    if (!context?.pointers?.read) return;
    state.contexts[state.contexts.length - 1] = createContext(context.pointers.read, state.projectData);
    resetSession(state);
    ['clearAutoNextTimer', 'clearSkipNextTimer', 'clearNextLineConfigTimer'].forEach((name) => queueEffect(state, name));
    if (screenAnimations(payload.screen) === undefined) queueRender(state);
  }
  if (global.autoMode) stopAuto(state);
  if (reset && global.skipMode) stopSkip(state);
  const active = activeContext(state);
  if (!reset) {
    markCurrentViewed(env);
    ensureTimeline(active);
  }
  const pointer = { sectionId: payload.sectionId, lineId: target.firstLineId };
  active.pointers.read = pointer;
  if (reset) active.rollback = createTimeline(pointer);
  else pushTimeline(active.rollback, pointer.sectionId, pointer.lineId);
  enterLine(state, { screen: payload.screen });
}

export const sectionTransition = (env, payload) => transition(env, payload, false);
export const resetStoryAtSection = (env, payload) => transition(env, payload, true);

export function jumpToLine({ state }, payload) {
  const lineId = payload?.lineId;
  if (!lineId) {
    console.warn('jumpToLine requires lineId parameter');
    return;
  }
  const context = activeContext(state);
  if (!context) {
    console.warn('No context available for jumpToLine');
    return;
  }
  const sectionId = payload.sectionId ?? context.pointers?.read?.sectionId;
  const target = targetSection(state, sectionId);
  if (!target) return;
  if (lineIndexOf(target.section, lineId) < 0) {
    console.warn(`Line not found: ${lineId} in section ${sectionId}`);
    return;
  }
  context.pointers.read = { sectionId, lineId };
  enterLine(state);
}

function normaliseManual(manual) {
  if (!isPlainObject(manual)) return undefined;
  const copy = deepCopy(manual);
  if ('requireComplete' in copy) {
    if (!('requireLineCompleted' in copy)) copy.requireLineCompleted = copy.requireComplete;
    delete copy.requireComplete;
  }
  return copy;
}

/**
 * Applies a next-line configuration (also during rollback replay, where it starts no timers). A payload that
 * is no object (an empty action written as null) changes nothing.
 */
export function setNextLineConfig({ state }, given) {
  const payload = isPlainObject(given) ? given : {};
  const { global } = state;
  const previous = global.nextLineConfig;
  const wasEnabled = previous.auto.enabled === true;
  const manual = normaliseManual(payload.manual);
  const auto = isPlainObject(payload.auto) ? deepCopy(payload.auto) : undefined;
  if (manual !== undefined && auto !== undefined) {
    global.nextLineConfig = { manual, auto, applyMode: payload.applyMode ?? previous.applyMode };
  } else {
    if (manual !== undefined) global.nextLineConfig.manual = manual;
    if (auto !== undefined) global.nextLineConfig.auto = auto;
    if (payload.applyMode !== undefined) global.nextLineConfig.applyMode = payload.applyMode;
  }
  const { auto: current } = global.nextLineConfig;
  const isEnabled = current?.enabled === true;
  if (!activeContext(state)?.rollback?.isRestoring) {
    if (isEnabled && !wasEnabled && !activeInteraction(state) && (current.trigger === 'fromStart' || global.isLineCompleted)) queueConfigTimer(state);
    if (!isEnabled && wasEnabled) queueEffect(state, 'clearNextLineConfigTimer');
  }
  queueRender(state);
}
