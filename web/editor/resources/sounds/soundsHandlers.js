// The sounds page's events: uploads into folders, the edit dialog and its file, guarded delete, playing a
// sound, and the engine's shared handlers.
import { createMediaResourcePageHandlers } from '../engine/mediaPageHandlers.js';
import { runPendingUploads } from '../engine/pendingUploads.js';
import { errorMessageOf } from '../engine/projectState.js';
import { ACCEPTED_SOUND_TYPES } from './soundFiles.js';
import { SOUND_FILE, UNSUPPORTED_SOUND } from './soundValues.js';

const ACCEPT = ACCEPTED_SOUND_TYPES.join(',');
const warn = (deps, message) => deps.appService.showAlert({ message, title: 'Warning' });
const alertError = (deps, message) => deps.appService.showAlert({ message, title: 'Error' });
const alertUnsupported = (deps, message) => deps.appService.showAlert({ message: message || UNSUPPORTED_SOUND, title: 'Unsupported Format' });

const engine = createMediaResourcePageHandlers({
  resourceType: 'sounds',
  subscriptions: (deps) => [followPanels(deps)].filter(Boolean),
  getEditValues: (item) => ({ name: item.name ?? '', description: item.description ?? '', tagIds: Array.isArray(item.tagIds) ? item.tagIds : [] }),
  tagging: {
    scopeKey: 'sounds',
    updateItemTagFallbackMessage: 'Failed to update sound tags.',
    updateItemTagIds: (deps, { itemId, tagIds }) => deps.projectService.updateSound({ soundId: itemId, data: { tagIds } }),
    appendCreatedTagByMode: (deps, { tagId }) => {
      const form = deps.refs.editForm;
      const current = form?.getValues?.()?.tagIds;
      form?.setValues?.({ values: { tagIds: [...new Set([...(Array.isArray(current) ? current : []), tagId])] } });
    },
  },
});

export const {
  refreshData, handleAfterMount, handleFileExplorerSelectionChanged, handleFileExplorerAction,
  handleFileExplorerTargetChanged, handleFileExplorerKeyboardScopeClick, handleFileExplorerKeyboardScopeKeyDown, handleItemClick,
  handleItemEdit, handleFolderNameDialogClose, handleFolderNameFormAction, handleSearchInput, handleMobileFileExplorerOpen,
  handleMobileFileExplorerClose, handleMobileDetailSheetClose, handleCreateTagDialogClose, handleTagFilterChange,
  handleTagFilterAddOptionClick, handleDetailTagAddOptionClick, handleDetailTagDraftValueChange, handleDetailTagOpenChange,
  handleDetailTagValueChange, handleCreateTagFormAction,
} = engine;

// The player bar keeps clear of the side panels as they are resized.
function followPanels(deps) {
  return deps.subject?.subscribe?.(({ action, payload } = {}) => {
    if (action !== 'panel-resize') return;
    if (payload?.panelType === 'file-explorer') deps.store.updateAudioPlayerLeft({ width: payload.width });
    else if (payload?.panelType === 'detail-panel') deps.store.updateAudioPlayerRight({ width: payload.width });
    else return;
    deps.render();
  });
}

export function handleBeforeMount(deps) {
  deps.store.updateAudioPlayerLeft({ width: Math.trunc(Number(deps.appService.getUserConfig?.('resizablePanel.fileExplorerWidth'))) });
  deps.store.updateAudioPlayerRight({ width: deps.appService.getUserConfig?.('resizablePanel.detailPanelWidth') });
  return engine.handleBeforeMount(deps);
}

const soundFieldsOf = (upload) => ({ fileId: upload.fileId, waveformDataFileId: upload.waveformDataFileId, duration: upload.duration });

async function uploadInto(deps, files, groupId) {
  const { projectService, store, render } = deps;
  await runPendingUploads({
    files, parentId: groupId, idPrefix: 'pending-sound', newId: () => projectService.createId(), store, render,
    refresh: () => refreshData(deps),
    processFile: async ({ file, parentId, pendingId, removePending }) => {
      const [upload] = (await projectService.uploadFiles([file])) ?? [];
      if (!upload) return false;
      const soundId = projectService.createId();
      store.resolvePendingUpload({ id: pendingId, itemId: soundId });
      const result = await projectService.createSound({
        soundId, fileRecords: upload.fileRecords, parentId: parentId ?? null, position: 'last',
        data: { type: 'sound', ...soundFieldsOf(upload), name: upload.displayName ?? file.name.replace(/\.[^.]*$/, ''), description: '' },
      });
      if (result?.valid === false) throw new Error(errorMessageOf(result) ?? 'Failed to create sound.');
      await refreshData(deps, { selectId: soundId });
      removePending();
      return true;
    },
    onUploadError: (error) => alertUnsupported(deps, error?.message),
    onNoSuccessfulUploads: () => alertError(deps, 'Failed to upload sound.'),
  });
}

function checkNames(deps, files) {
  if (files.every((file) => SOUND_FILE.test(file.name))) return true;
  alertUnsupported(deps);
  return false;
}

export async function handleUploadClick(deps, { _event }) {
  let files;
  try {
    files = await deps.appService.pickFiles({ multiple: true, accept: ACCEPT });
  } catch {
    alertError(deps, 'Failed to select files.');
    return;
  }
  if (!files?.length || !checkNames(deps, files)) return;
  await uploadInto(deps, files, _event.detail?.groupId);
}

export async function handleFilesDropped(deps, { _event }) {
  const { files = [], rejectedFiles = [], targetGroupId } = _event.detail ?? {};
  if (!checkNames(deps, [...files, ...rejectedFiles])) return;
  await uploadInto(deps, files, targetGroupId);
}

export const handleFilesDropRejected = (deps) => alertUnsupported(deps);

/** Replaces the sound's file in the edit dialog: uploaded at once, sent with the submit. */
export async function handleEditDialogSoundClick(deps) {
  let file;
  try {
    file = await deps.appService.pickFiles({ multiple: false, accept: ACCEPT });
  } catch {
    alertError(deps, 'Failed to select file.');
    return;
  }
  if (!file || !checkNames(deps, [file])) return;
  let upload;
  try {
    [upload] = (await deps.projectService.uploadFiles([file])) ?? [];
  } catch (error) {
    alertUnsupported(deps, error?.message);
    return;
  }
  if (!upload) return;
  deps.store.setEditUploadResult({ uploadResult: upload });
  deps.render();
}

export async function handleEditFormAction(deps, { _event }) {
  if (_event.detail?.actionId !== 'submit') return;
  const values = _event.detail?.values ?? {};
  const name = String(values.name ?? '').trim();
  if (!name) {
    warn(deps, 'Sound name is required.');
    return;
  }
  const { editItemId, editUploadResult } = deps.store.getState();
  const result = await deps.projectService.updateSound({
    soundId: editItemId,
    fileRecords: editUploadResult?.fileRecords,
    data: { name, description: values.description ?? '', tagIds: Array.isArray(values.tagIds) ? values.tagIds : [], ...(editUploadResult ? soundFieldsOf(editUploadResult) : {}) },
  });
  if (result?.valid === false) {
    alertError(deps, errorMessageOf(result) ?? 'Failed to update sound.');
    return;
  }
  deps.store.closeEditDialog();
  await refreshData(deps, { selectId: editItemId });
}

export function handleEditDialogClose(deps) {
  deps.store.closeEditDialog();
  deps.render();
}

export const handleEditFormAddOptionClick = (deps) => engine.openCreateTagDialogForMode(deps, { mode: 'edit-form', itemId: deps.store.getState().editItemId });

export async function handleItemDelete(deps, { _event }) {
  const soundId = _event.detail?.itemId;
  const result = await deps.projectService.deleteSoundIfUnused({ soundId, checkTargets: ['scenes', 'layouts'] });
  if (!result?.deleted) {
    alertError(deps, result?.usage?.isUsed ? 'Cannot delete resource, it is currently in use.' : 'Failed to delete resource.');
    return;
  }
  await refreshData(deps, { deletedId: soundId });
}

function playSound(deps, itemId, { selectInExplorer = false } = {}) {
  const item = deps.store.getState().data.items?.[itemId];
  if (!item?.fileId) return;
  deps.store.setSelectedItemId({ itemId });
  if (selectInExplorer) deps.refs.fileExplorer?.selectItem?.({ id: itemId });
  deps.store.openAudioPlayer({ fileId: item.fileId, fileName: item.name });
  deps.render();
}

export const handleSoundItemClick = (deps, payload) => handleItemClick(deps, payload);
export const handleSoundItemDoubleClick = (deps, { _event }) => playSound(deps, _event.detail?.itemId, { selectInExplorer: true });
export const handleSoundItemPreview = (deps, { _event }) => playSound(deps, _event.detail?.itemId);
export const handleSoundItemEdit = (deps, payload) => handleItemEdit(deps, payload);
export const handleFileExplorerDoubleClick = (deps, { _event }) => playSound(deps, _event.detail?.itemId ?? _event.detail?.id);

export function handleAudioPlayerClose(deps) {
  deps.store.closeAudioPlayer();
  deps.render();
}

export function handleDetailHeaderClick(deps) {
  const { selectedItemId, selectedFolderId } = deps.store.getState();
  if (selectedItemId) engine.openEditDialogWithValues(deps, selectedItemId);
  else if (selectedFolderId) engine.openFolderNameDialogWithValues(deps, selectedFolderId);
}

export function handleFileExplorerFolderCollapseChange(deps, { _event }) {
  const { folderId, collapsed } = _event.detail ?? {};
  deps.refs.groupview?.setGroupCollapsed?.({ groupId: folderId, collapsed });
}

export function handleCenterGroupCollapseChange(deps, { _event }) {
  const { groupId, collapsed } = _event.detail ?? {};
  deps.refs.fileExplorer?.setFolderCollapsed?.({ folderId: groupId, collapsed });
}

export const handleDataChanged = (deps) => refreshData(deps);
