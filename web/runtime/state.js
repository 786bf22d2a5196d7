// The engine state of one running story, created from the runtime project data and what persistence loaded.
import { freeze } from 'immer';
import { copyOwnEntries, deepCopy, frozenCopy } from './ownKeys.js';
import { hydrateSaveSlots } from './slotRecords.js';
import { sectionIndex, startPointer } from './story.js';
import { activeContext, loadGlobalSettings } from './systemVariables.js';
import { createTimeline } from './timeline.js';
import { variableDefaults, withoutComputed } from './variables.js';
import { normaliseViewedRegistry, registryState } from './viewedRegistry.js';

export const defaultNextLineConfig = () => ({
  manual: { enabled: true, requireLineCompleted: false },
  auto: { enabled: false },
  applyMode: 'persistent',
});

/** A fresh context at a pointer, with the context defaults and a new timeline. */
export function createContext(pointer, projectData, { replayStartIndex = 0 } = {}) {
  return {
    currentPointerMode: 'read',
    pointers: { read: { ...pointer } },
    configuration: {},
    views: [],
    bgm: { resourceId: undefined },
    variables: variableDefaults(projectData).context,
    rollback: createTimeline(pointer, replayStartIndex),
  };
}

/** The state from {global (what persistence loaded), projectData}; the result is deeply frozen. */
export function createInitialState({ global = {}, projectData } = {}) {
  const data = frozenCopy(projectData);
  sectionIndex(data);
  const defaults = variableDefaults(data);
  const state = {
    projectData: data,
    global: {
      pendingEffects: [],
      confirmDialog: null,
      formDrafts: {},
      accountViewedRegistry: registryState(normaliseViewedRegistry(global.accountViewedRegistry)),
      nextLineConfig: defaultNextLineConfig(),
      saveSlots: hydrateSaveSlots(global.saveSlots),
      overlayStack: [],
      variables: { ...defaults.global, ...withoutComputed(deepCopy(copyOwnEntries(global.variables)), data) },
      ...loadGlobalSettings(global.runtime),
    },
    contexts: [createContext(startPointer(data), data)],
  };
  return freeze(state, true);
}

export const currentPointer = (state) => activeContext(state)?.pointers?.read;
