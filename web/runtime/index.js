// The visual-novel runtime: state, line execution, rollback, variables and forms, the presentation and its
// render states, the effect runner and persistence. Free of the DOM, so the same code runs in the editor's previews, in the player and under Node.
export { createEngine } from './engine.js';
export { createInitialState, defaultNextLineConfig } from './state.js';
export { SYSTEM_VARIABLE_GROUPS, effectiveVolume } from './systemVariables.js';
export { RUNTIME_SETTING_ACTIONS } from './runtimeSettings.js';
export { hasEntriesAhead, timelineView } from './timeline.js';
export { COALESCED_EFFECTS, EFFECT_HANDLERS, SKIP_ADVANCE_DELAY_MS, createEffectRunner } from './effectRunner.js';
export { createIndexedDbPersistence } from './persistence/indexedDbPersistence.js';
export { createNoopPersistence } from './persistence/noopPersistence.js';
export { engineGlobalFromLoad } from './persistence/persistedRecord.js';
export { createSaveLoadPreprocessor, thumbnailSize } from './saveLoadPreparation.js';
export { mutedRenderState } from './renderState.js';
export { DEFAULT_DATE_FORMAT, formatDate, objectValues } from './templateFunctions.js';
export { frozenCopy } from './ownKeys.js';
