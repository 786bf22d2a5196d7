// Overlay layouts stacked above the story, bottom first.
import { queueRender } from './effects.js';
import { deepCopy } from './ownKeys.js';

export function pushOverlay({ state }, payload) {
  state.global.overlayStack.push(deepCopy(payload ?? {}));
  queueRender(state);
}

export function popOverlay({ state }) {
  state.global.overlayStack.pop();
  queueRender(state);
}

export function replaceLastOverlay({ state }, payload) {
  const stack = state.global.overlayStack;
  if (stack.length > 0) stack[stack.length - 1] = deepCopy(payload ?? {});
  queueRender(state);
}

export function clearOverlays({ state }) {
  Object.assign(state.global, { overlayStack: [], confirmDialog: null, formDrafts: {} });
  queueRender(state);
}
