// The confirm dialog: a layout shown above everything with the actions of its two outcomes.
import { queueRender } from './effects.js';
import { deepCopy, isPlainObject } from './ownKeys.js';

const HIDE = 'hideConfirmDialog';

function actionSet(payload, key) {
  const actions = payload[key];
  if (!isPlainObject(actions)) throw new Error(`showConfirmDialog ${key} must be an action object`);
  const copy = deepCopy(actions);
  if (!Object.hasOwn(copy, HIDE)) copy[HIDE] = {};
  return copy;
}

export function showConfirmDialog({ state }, payload) {
  if (!payload?.resourceId) throw new Error('showConfirmDialog requires resourceId');
  if (payload.confirmActions === undefined) throw new Error('showConfirmDialog requires confirmActions');
  const confirmActions = actionSet(payload, 'confirmActions');
  const cancelActions = payload.cancelActions === undefined ? { [HIDE]: {} } : actionSet(payload, 'cancelActions');
  state.global.confirmDialog = { resourceId: payload.resourceId, confirmActions, cancelActions };
  queueRender(state);
}

export function hideConfirmDialog({ state }) {
  state.global.confirmDialog = null;
  queueRender(state);
}
