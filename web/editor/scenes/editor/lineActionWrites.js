// What a submit of the actions dialog writes to the selected line, and the messages of each failure.
import { removeAction } from '../actions/removal.js';

export const ACTION_MESSAGES = {
  invalid: 'Invalid action payload (non-serializable data)',
  transition: 'Failed to save section transition',
  dialogue: 'Failed to save dialogue action',
  actions: 'Failed to save line actions',
};

const MERGED_AS_NAVIGATION = ['sectionTransition', 'pushOverlay', 'popOverlay'];
const isObject = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);

/**
 * The writes of a submitted {kind: payload}, in order, as {writes: [{data, preserve?, message}]}, or
 * {error} when it cannot be stored (it must survive a structured clone).
 */
export function submitWrites(detail) {
  let change;
  try {
    change = structuredClone(detail);
  } catch {
    return { error: ACTION_MESSAGES.invalid };
  }
  if (!isObject(change) || Object.keys(change).length === 0) return { error: ACTION_MESSAGES.invalid };
  if (MERGED_AS_NAVIGATION.some((kind) => Object.hasOwn(change, kind))) return { writes: [{ data: change, message: ACTION_MESSAGES.transition }] };
  const { dialogue, ...rest } = change;
  const writes = [];
  if (dialogue !== undefined) {
    // A dialogue part without words keeps the line's words.
    writes.push({ data: { dialogue }, ...(isObject(dialogue) && dialogue.content === undefined ? { preserve: ['dialogue.content'] } : {}), message: ACTION_MESSAGES.dialogue });
  }
  if (Object.keys(rest).length) writes.push({ data: rest, message: ACTION_MESSAGES.actions });
  return { writes };
}

/** The line's actions after the dialog's "action-delete": presentation kinds clear from this line on. */
export const actionsAfterDialogDelete = (actions, kind) => removeAction(actions ?? {}, kind);

/** The line's actions after removing a kind from its action list: dialogue keeps only its words. */
export function actionsAfterListDelete(actions, kind) {
  const { [kind]: removed, ...rest } = actions ?? {};
  return kind === 'dialogue' ? { ...rest, dialogue: { content: removed?.content ?? [{ text: '' }] } } : rest;
}
