// Actions that set the runtime values of the system variables table.
import { queueEffect, queueRender } from './effects.js';
import { globalSettings, readRuntimeValue, writeRuntimeValue } from './systemVariables.js';

const GLOBAL_SETTING_ACTIONS = {
  setDialogueTextSpeed: 'dialogueTextSpeed',
  setAutoForwardDelay: 'autoForwardDelay',
  setSkipUnseenText: 'skipUnseenText',
  setSkipTransitionsAndAnimations: 'skipTransitionsAndAnimations',
  setSoundVolume: 'soundVolume',
  setMusicVolume: 'musicVolume',
  setMuteAll: 'muteAll',
};

const CONTEXT_SETTING_ACTIONS = {
  setSaveLoadPagination: 'saveLoadPagination',
  setMenuPage: 'menuPage',
  setMenuEntryPoint: 'menuEntryPoint',
};

/** The setting actions in the editor's order with their fixed ids "runtime-01" .. "runtime-12". */
export const RUNTIME_SETTING_ACTIONS = Object.freeze([
  ...Object.keys(GLOBAL_SETTING_ACTIONS), 'setSaveLoadPagination', 'incrementSaveLoadPagination',
  'decrementSaveLoadPagination', 'setMenuPage', 'setMenuEntryPoint',
].map((action, i) => Object.freeze({ id: `runtime-${String(i + 1).padStart(2, '0')}`, action })));

const globalSetter = (id) => ({ state }, payload) => {
  writeRuntimeValue(state, id, payload?.value);
  queueEffect(state, 'saveGlobalRuntime', { globalRuntime: globalSettings(state) });
  queueRender(state);
};

const contextSetter = (id) => ({ state }, payload) => {
  writeRuntimeValue(state, id, payload?.value);
  queueRender(state);
};

const paginationStep = (step) => ({ state }) => {
  writeRuntimeValue(state, 'saveLoadPagination', Math.max(1, readRuntimeValue(state, 'saveLoadPagination') + step));
  queueRender(state);
};

const mapValues = (table, make) => Object.fromEntries(Object.entries(table).map(([action, id]) => [action, make(id)]));

export const runtimeSettingActions = {
  ...mapValues(GLOBAL_SETTING_ACTIONS, globalSetter),
  ...mapValues(CONTEXT_SETTING_ACTIONS, contextSetter),
  incrementSaveLoadPagination: paginationStep(1),
  decrementSaveLoadPagination: paginationStep(-1),
};
