// The line menu of the scene editor and the labels of a line's action groups (the pickers' names).
import { ACTION_LABELS } from '../actions/actionMenus.js';

export const actionLabel = (kind) => ACTION_LABELS[kind] ?? kind;

const LINE_MENU = [
  { label: 'Add Actions', value: 'add-actions' },
  { label: 'Insert Line Above', value: 'insert-before' },
  { label: 'Insert Line Below', value: 'insert-after' },
  { label: 'Delete', value: 'delete-line' },
];

/** The line menu: the line's commands, then "Delete {action}" for each action group of the line. */
export function lineMenuItems(actions, labelOf) {
  return [...LINE_MENU, ...Object.keys(actions ?? {}).map((kind) => ({ label: `Delete ${labelOf(kind)}`, value: `delete-action:${kind}` }))];
}
