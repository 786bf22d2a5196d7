// The line-action components under their registry names.
import { actionEditorDefinition } from './actionEditor.js';
import { commandLineActions } from './commandLineActions.js';
import { commandLineSystemActions } from './commandLineSystemActions.js';
import { EDITOR_SPECS, editorNameOf } from './editorSpecs.js';
import { systemActions } from './systemActions.js';
import { systemActionsDialogSurface } from './systemActionsDialogSurface.js';

const editorDefinitions = () => {
  const names = new Map();
  for (const kind of Object.keys(EDITOR_SPECS)) {
    const name = editorNameOf(kind);
    if (!names.has(name)) names.set(name, actionEditorDefinition(name, name === 'commandLineRuntimeAction' ? null : kind));
  }
  return Object.fromEntries(names);
};

export const LINE_ACTION_COMPONENTS = Object.freeze({
  commandLineActions,
  ...editorDefinitions(),
  commandLineSystemActions,
  systemActions,
  systemActionsDialogSurface,
});

export { LINE_ACTION_MENU, SYSTEM_ACTION_MENU, pickerRows } from './actionMenus.js';
export { removeAction } from './removal.js';
