import { normalizeDialogues } from '../dialogue.js';
import { isObject } from '../values.js';

export const EVENT_NAMES = ['click', 'rightClick', 'scrollUp', 'scrollDown', 'hover'];

const SLOT_ID = '${item.slotId}';

/** Copies the node's events with their dialogues normalised; inside a save/load slot each payload's `_event` carries the slot id. */
export function compileEvents(node, element, inSaveSlot) {
  for (const name of EVENT_NAMES) {
    if (!isObject(node[name])) continue;
    const event = normalizeDialogues(node[name]);
    if (inSaveSlot) {
      const payload = isObject(event.payload) ? event.payload : {};
      payload._event = { ...(isObject(payload._event) ? payload._event : {}), slotId: SLOT_ID };
      event.payload = payload;
    }
    element[name] = event;
  }
}

/** Merges a bound click into the node's: payload fields merge; bound action text wins over maps, the node's own text over both. */
export function mergeClick(click, boundActions) {
  const own = isObject(click) ? click : {};
  const payload = isObject(own.payload) ? own.payload : {};
  let actions;
  if (typeof payload.actions === 'string') actions = payload.actions;
  else if (typeof boundActions === 'string') actions = boundActions;
  else actions = { ...(isObject(payload.actions) ? payload.actions : {}) };
  return { ...own, payload: { ...payload, actions } };
}

/** Sets fields on one of the element's event objects, creating it when needed. */
export function extendEvent(element, name, fields) {
  element[name] = { ...(isObject(element[name]) ? element[name] : {}), ...fields };
}
