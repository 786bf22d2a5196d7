import { normalizeDialogues } from './dialogue.js';
import { isObject } from './values.js';

const KEY_NAMES = {
  enter: 'enter', space: 'space', esc: 'escape', escape: 'escape', ctrl: 'ctrl', control: 'ctrl',
  left: 'arrowleft', arrowleft: 'arrowleft', right: 'arrowright', arrowright: 'arrowright',
  up: 'arrowup', arrowup: 'arrowup', down: 'arrowdown', arrowdown: 'arrowdown',
};

export const normalizeKeyName = (key) => (Object.hasOwn(KEY_NAMES, key) ? KEY_NAMES[key] : key);

/** A control's key map for the runtime: normalised key names -> {actions}. */
export function toRuntimeKeyMap(map) {
  const out = {};
  if (!isObject(map)) return out;
  for (const [key, entry] of Object.entries(map)) {
    const actions = entry?.payload?.actions ?? {};
    out[normalizeKeyName(key)] = { actions: normalizeDialogues(actions, { withMentions: false }) };
  }
  return out;
}
