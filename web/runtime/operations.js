// The store's table of actions and selectors.
import { queueRender } from './effects.js';
import { showConfirmDialog, hideConfirmDialog } from './confirmDialog.js';
import { cancelForm, formRecord, submitForm, updateFormField } from './forms.js';
import { activeInteraction, interactionEntry } from './interaction.js';
import * as modes from './modes.js';
import * as navigation from './navigation.js';
import { clearOverlays, popOverlay, pushOverlay, replaceLastOverlay } from './overlays.js';
import { deepCopy, frozenCopy } from './ownKeys.js';
import { presentationSelectors } from './presentationSelectors.js';
import { rollbackByOffset, rollbackToLine, selectCanRollback, selectLineIdByOffset } from './rollback.js';
import { beginRollbackActionBatch, endRollbackActionBatch } from './rollbackBatch.js';
import { runtimeSettingActions } from './runtimeSettings.js';
import { loadSlot, saveSlot, saveSlotPage, selectSaveSlot } from './saveSlots.js';
import { currentPointer } from './state.js';
import { findSection, lineAt, sectionIndex } from './story.js';
import { readRuntimeValue, runtimeValues } from './systemVariables.js';
import { timelineView } from './timeline.js';
import { updateVariable } from './variableUpdate.js';
import { isComputed, selectAllVariables, variableConfig } from './variables.js';
import { isLineViewed, isResourceViewed, markLineViewed, markResourceViewed, registryView } from './viewedRegistry.js';

function addViewedLine({ state, viewedSections }, payload) {
  markLineViewed(state, viewedSections, payload?.sectionId, payload?.lineId);
  queueRender(state);
}

function addViewedResource({ state }, payload) {
  if (payload?.resourceId) markResourceViewed(state, payload.resourceId);
  queueRender(state);
}

function dropComputedValues(values, projectData) {
  for (const id of Object.keys(values)) {
    if (isComputed(variableConfig(projectData, id))) delete values[id];
  }
}

function updateProjectData({ state }, payload) {
  const projectData = frozenCopy(payload?.projectData);
  sectionIndex(projectData);
  state.projectData = projectData;
  dropComputedValues(state.global.variables, projectData);
  state.contexts.forEach((context) => dropComputedValues(context.variables, projectData));
  Object.assign(state.global, { confirmDialog: null, formDrafts: {} });
  queueRender(state);
}

const actions = {
  nextLine: navigation.nextLine,
  nextLineFromSystem: navigation.nextLineFromSystem,
  markLineCompleted: navigation.markLineCompleted,
  sectionTransition: navigation.sectionTransition,
  resetStoryAtSection: navigation.resetStoryAtSection,
  jumpToLine: navigation.jumpToLine,
  setNextLineConfig: navigation.setNextLineConfig,
  rollbackByOffset,
  rollbackToLine,
  startAutoMode: modes.startAutoMode,
  stopAutoMode: modes.stopAutoMode,
  toggleAutoMode: modes.toggleAutoMode,
  startSkipMode: modes.startSkipMode,
  stopSkipMode: modes.stopSkipMode,
  toggleSkipMode: modes.toggleSkipMode,
  showDialogueUI: modes.showDialogueUI,
  hideDialogueUI: modes.hideDialogueUI,
  toggleDialogueUI: modes.toggleDialogueUI,
  ...runtimeSettingActions,
  pushOverlay,
  popOverlay,
  replaceLastOverlay,
  clearOverlays,
  showConfirmDialog,
  hideConfirmDialog,
  updateVariable,
  updateFormField,
  submitForm,
  cancelForm,
  saveSlot,
  loadSlot,
  addViewedLine,
  addViewedResource,
  updateProjectData,
  appendPendingEffect: ({ state }, effect) => {
    state.global.pendingEffects.push(deepCopy(effect));
  },
  clearPendingEffects: ({ state }) => {
    state.global.pendingEffects = [];
  },
  beginRollbackActionBatch,
  endRollbackActionBatch,
};

/** A deep copy of the state, each timeline and the viewed sections shown as flat lists. */
function selectSystemState({ state }) {
  const copy = deepCopy(state);
  copy.global.accountViewedRegistry = registryView(copy.global.accountViewedRegistry);
  copy.contexts = copy.contexts.map((context) => ({ ...context, rollback: timelineView(context.rollback) }));
  return copy;
}

function selectCurrentPointer({ state }) {
  const pointer = currentPointer(state);
  return pointer ? { currentPointerMode: 'read', pointer } : undefined;
}

const selectors = {
  selectSystemState,
  selectRuntime: ({ state }) => runtimeValues(state),
  selectRuntimeValue: ({ state }, args) => readRuntimeValue(state, args?.runtimeId),
  selectAllVariables,
  selectCurrentPointer,
  selectSection: ({ state }, args) => findSection(state.projectData, args?.sectionId)?.section,
  selectCurrentLine: ({ state }) => lineAt(state.projectData, currentPointer(state)),
  selectPendingEffects: ({ state }) => state.global.pendingEffects,
  selectSkipMode: ({ state }) => state.global.skipMode === true,
  selectAutoMode: ({ state }) => state.global.autoMode === true,
  selectDialogueUIHidden: ({ state }) => state.global.dialogueUIHidden === true,
  selectNextLineConfig: ({ state }) => state.global.nextLineConfig,
  selectOverlayStack: ({ state }) => state.global.overlayStack,
  selectConfirmDialog: ({ state }) => state.global.confirmDialog ?? null,
  selectSaveSlotMap: ({ state }) => state.global.saveSlots,
  selectSaveSlots: ({ state }) => state.global.saveSlots,
  selectSaveSlot,
  selectSaveSlotPage: ({ state }, args) => saveSlotPage(state, args?.slotsPerPage, readRuntimeValue(state, 'saveLoadPagination')),
  selectActiveInteraction: ({ state }) => activeInteraction(state),
  selectIsChoiceVisible: ({ state }) => interactionEntry(state, 'choice') !== undefined,
  selectIsFormVisible: ({ state }) => formRecord(state) !== undefined,
  selectActiveForm: ({ state }) => formRecord(state),
  selectIsLineAccountViewed: ({ state, viewedSections }, args) => isLineViewed(state, viewedSections, args?.sectionId, args?.lineId),
  selectIsResourceAccountViewed: ({ state }, args) => isResourceViewed(state, args?.resourceId),
  selectLineIdByOffset,
  selectCanRollback,
  ...presentationSelectors,
};

export const operations = { ...actions, ...selectors };
