// A control's key bindings: `keyboard` (key down) and `keyup`, each key -> {payload {actions}}.
import { isObject } from '../../../export/values.js';
import { ACTION_LABELS } from '../../scenes/actions/actionMenus.js';

export const BINDING_KEYS = Object.freeze([
  ['enter', 'Enter'], ['space', 'Space'], ['esc', 'Escape'], ['ctrl', 'Ctrl'],
  ['left', 'Left Arrow'], ['right', 'Right Arrow'], ['up', 'Up Arrow'], ['down', 'Down Arrow'],
]);
export const ALL_KEYS_ASSIGNED = 'All available keyboard keys are already assigned';
export const EMPTY_LIST_TEXT = { keyboard: 'No keydown actions added yet', keyup: 'No keyup actions added yet' };

const KEY_ORDER = BINDING_KEYS.map(([key]) => key);
const KEY_LABELS = Object.fromEntries(BINDING_KEYS);
const LABELS = { ...ACTION_LABELS, sectionTransition: 'Transition' };

const bindingsOf = (map) => (isObject(map) ? map : {});
const actionsOf = (binding) => (isObject(binding?.payload?.actions) ? binding.payload.actions : {});

function byKeyOrder(a, b) {
  const [ia, ib] = [KEY_ORDER.indexOf(a), KEY_ORDER.indexOf(b)];
  if (ia >= 0 || ib >= 0) return (ia < 0 ? Infinity : ia) - (ib < 0 ? Infinity : ib);
  return a.localeCompare(b);
}

/** The rows of one list: key label and the names of its actions. */
export function keyBindingRows(map) {
  return Object.keys(bindingsOf(map)).sort(byKeyOrder).map((key) => {
    const names = Object.keys(actionsOf(map[key])).map((action) => LABELS[action] ?? action);
    return { key, label: KEY_LABELS[key] ?? key, actionsText: names.length ? names.join(', ') : 'No action' };
  });
}

/** Keys not yet bound in the list, as select options. */
export const availableKeys = (map) => BINDING_KEYS.filter(([key]) => !Object.hasOwn(bindingsOf(map), key)).map(([value, label]) => ({ value, label }));

export const withKeyBinding = (map, key, actions) => ({ ...bindingsOf(map), [key]: { payload: { actions: structuredClone(actions ?? {}) } } });

export function withoutKeyBinding(map, key) {
  const { [key]: _removed, ...rest } = bindingsOf(map);
  return rest;
}
