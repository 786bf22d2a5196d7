// The two action pickers: line presentation actions and system actions, grouped, with fixed ids.
import { RUNTIME_SETTING_ACTIONS, SYSTEM_VARIABLE_GROUPS } from '../../../runtime/index.js';

const item = (id, label, icon, kind) => Object.freeze({ id, label, icon, kind });
const group = (label, items) => Object.freeze({ label, items: Object.freeze(items) });

const SETTING_FIELDS = new Map(SYSTEM_VARIABLE_GROUPS.flatMap((entry) => entry.fields).map((field) => [field.id, field]));
const VERBS = [['increment', 'Increment'], ['decrement', 'Decrement'], ['set', 'Set']];

/** The runtime field a setting action writes, with its verb. */
export function runtimeSettingOf(action) {
  const [prefix, verb] = VERBS.find(([start]) => action.startsWith(start));
  const rest = action.slice(prefix.length);
  const field = SETTING_FIELDS.get(rest[0].toLowerCase() + rest.slice(1));
  return { action, verb, field, type: prefix === 'set' ? field.type : null };
}

const SETTINGS = new Map(RUNTIME_SETTING_ACTIONS.map(({ id, action }) => {
  const { verb, field } = runtimeSettingOf(action);
  return [action, item(id, `${verb} ${field.name}`, 'settings', action)];
}));
const settings = (...actions) => actions.map((action) => SETTINGS.get(action));

export const LINE_ACTION_MENU = Object.freeze([
  group('Dialogue', [item('2', 'Dialogue Box', 'dialogue', 'dialogue')]),
  group('Visual', [
    item('28', 'Screen', 'screen', 'screen'), item('4', 'Background', 'image', 'background'),
    item('7', 'Characters', 'character', 'character'), item('8', 'Visuals', 'visual', 'visual'),
  ]),
  group('Audio', [item('5', 'BGM', 'music', 'bgm'), item('6', 'Sound Effects', 'sfx', 'sfx')]),
  group('Navigation', [
    item('3', 'Choices', 'choices', 'choice'), item('9', 'Next Line Config', 'next-line', 'setNextLineConfig'),
    item('10', 'Section Transition', 'section-transition', 'sectionTransition'),
    item('24', 'Reset Story At Section', 'reset', 'resetStoryAtSection'), item('11', 'Control', 'control', 'control'),
  ]),
  group('Logic', [item('17', 'Update Variable', 'variable', 'updateVariable'), item('27', 'Conditional', 'conditional', 'conditional')]),
]);

export const SYSTEM_ACTION_MENU = Object.freeze([
  group('Story', [
    item('12', 'Next Line', 'next-line', 'nextLine'), item('10', 'Section Transition', 'section-transition', 'sectionTransition'),
    item('24', 'Reset Story At Section', 'reset', 'resetStoryAtSection'), item('19', 'Rollback', 'rollback', 'rollbackByOffset'),
  ]),
  group('Dialogue', [
    item('13', 'Toggle Auto Mode', 'auto', 'toggleAutoMode'), item('14', 'Toggle Skip Mode', 'skip', 'toggleSkipMode'),
    item('25', 'Start Skip Mode', 'skip', 'startSkipMode'), item('26', 'Stop Skip Mode', 'skip', 'stopSkipMode'),
    item('18', 'Toggle Dialogue Box Visibility', 'dialogue', 'toggleDialogueUI'), ...settings('setDialogueTextSpeed'),
  ]),
  group('Layers', [item('15', 'Push Overlay', 'layers', 'pushOverlay'), item('16', 'Pop Overlay', 'layers', 'popOverlay')]),
  group('Logic', [item('17', 'Update Variable', 'variable', 'updateVariable'), item('27', 'Conditional', 'conditional', 'conditional')]),
  group('Confirm Dialog', [item('20', 'Show Confirm Dialog', 'dialog', 'showConfirmDialog'), item('21', 'Hide Confirm Dialog', 'dialog', 'hideConfirmDialog')]),
  group('Save / Load', [
    item('22', 'Save Slot', 'save', 'saveSlot'), item('23', 'Load Slot', 'load', 'loadSlot'),
    ...settings('setSaveLoadPagination', 'incrementSaveLoadPagination', 'decrementSaveLoadPagination'),
  ]),
  group('Sound', settings('setSoundVolume', 'setMusicVolume')),
  group('Menu', settings('setMenuPage', 'setMenuEntryPoint')),
]);

// The conditional editor is not offered from a picker.
const ALWAYS_HIDDEN = new Set(['conditional']);

/** The picker's rows: each non-empty group as a header followed by its items. */
export function pickerRows({ actionsType, hiddenModes, allowedModes } = {}) {
  const menu = actionsType === 'system' ? SYSTEM_ACTION_MENU : LINE_ACTION_MENU;
  const hidden = new Set([...(Array.isArray(hiddenModes) ? hiddenModes : []), ...ALWAYS_HIDDEN]);
  const allowed = Array.isArray(allowedModes) ? new Set(allowedModes) : null;
  return menu.flatMap((entry) => {
    const items = entry.items.filter((action) => !hidden.has(action.kind) && (!allowed || allowed.has(action.kind)));
    if (!items.length) return [];
    return [{ type: 'header', label: entry.label }, ...items.map((action) => ({ type: 'item', ...action }))];
  });
}

/** Every kind a picker can offer, with its label (the dialog's list titles). */
export const ACTION_LABELS = Object.fromEntries([...LINE_ACTION_MENU, ...SYSTEM_ACTION_MENU]
  .flatMap((entry) => entry.items).map((action) => [action.kind, action.label]));
