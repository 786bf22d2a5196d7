// Auto and skip modes (they exclude each other) and the dialogue UI's visibility.
import { queueEffect, queueRender } from './effects.js';
import { activeInteraction } from './interaction.js';
import { readRuntimeValue } from './systemVariables.js';

export function stopAuto(state) {
  state.global.autoMode = false;
  queueEffect(state, 'clearAutoNextTimer');
}

export function stopSkip(state) {
  state.global.skipMode = false;
  queueEffect(state, 'clearSkipNextTimer');
}

export const queueAutoNextTimer = (state) =>
  queueEffect(state, 'startAutoNextTimer', { delay: readRuntimeValue(state, 'autoForwardDelay') });

export function startAutoMode({ state }) {
  if (activeInteraction(state)) return;
  stopSkip(state);
  state.global.autoMode = true;
  queueEffect(state, 'clearAutoNextTimer');
  if (state.global.isLineCompleted) queueAutoNextTimer(state);
  queueRender(state);
}

export function stopAutoMode({ state }) {
  stopAuto(state);
  queueRender(state);
}

export function startSkipMode({ state }) {
  if (activeInteraction(state)) return;
  stopAuto(state);
  state.global.skipMode = true;
  queueEffect(state, 'clearSkipNextTimer');
  queueEffect(state, 'startSkipNextTimer');
  queueRender(state);
}

export function stopSkipMode({ state }) {
  stopSkip(state);
  queueRender(state);
}

export const toggleAutoMode = (env) => (env.state.global.autoMode ? stopAutoMode(env) : startAutoMode(env));
export const toggleSkipMode = (env) => (env.state.global.skipMode ? stopSkipMode(env) : startSkipMode(env));

function setDialogueUIHidden(state, hidden) {
  state.global.dialogueUIHidden = hidden;
  queueRender(state);
}

export const showDialogueUI = ({ state }) => setDialogueUIHidden(state, false);
export const hideDialogueUI = ({ state }) => setDialogueUIHidden(state, true);
export const toggleDialogueUI = ({ state }) => setDialogueUIHidden(state, !state.global.dialogueUIHidden);
