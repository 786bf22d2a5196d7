// The videos page's events: uploads into folders, the edit dialog and its file, guarded delete, and the
// engine's shared handlers.
import { createMediaResourcePageHandlers } from '../engine/mediaPageHandlers.js';
import { runPendingUploads } from '../engine/pendingUploads.js';
import { errorMessageOf } from '../engine/projectState.js';
import { ACCEPTED_VIDEO_TYPES } from './videoFiles.js';
import { UNSUPPORTED_VIDEO, VIDEO_FILE } from './videoValues.js';

const ACCEPT = ACCEPTED_VIDEO_TYPES.join(',');
const warn = (deps, message) => deps.appService.showAlert({ message, title: 'Warning' });
const alertError = (deps, message) => deps.appService.showAlert({ message, title: 'Error' });

const engine = createMediaResourcePageHandlers({
  resourceType: 'videos',
  getEditValues: (item) => ({ name: item.name ?? '', description: item.description ?? '', tagIds: Array.isArray(item.tagIds) ? item.tagIds : [] }),
  tagging: {
    scopeKey: 'videos',
    updateItemTagFallbackMessage: 'Failed to update video tags.',
    updateItemTagIds: (deps, { itemId, tagIds }) => deps.projectService.updateVideo({ videoId: itemId, data: { tagIds } }),
    appendCreatedTagByMode: (deps, { tagId }) => {
      const form = deps.refs.editForm;
      const current = form?.getValues?.()?.tagIds;
      form?.setValues?.({ values: { tagIds: [...new Set([...(Array.isArray(current) ? current : []), tagId])] } });
    },
  },
});

export const {
  refreshData, handleBeforeMount, handleAfterMount, handleFileExplorerSelectionChanged, handleFileExplorerAction,
  handleFileExplorerTargetChanged, handleFileExplorerKeyboardScopeClick, handleFileExplorerKeyboardScopeKeyDown, handleItemClick,
  handleItemEdit, handleFolderNameDialogClose, handleFolderNameFormAction, handleSearchInput, handleMobileFileExplorerOpen,
  handleMobileFileExplorerClose, handleMobileDetailSheetClose, handleCreateTagDialogClose, handleTagFilterChange,
  handleTagFilterAddOptionClick, handleDetailTagAddOptionClick, handleDetailTagDraftValueChange, handleDetailTagOpenChange,
  handleDetailTagValueChange, handleCreateTagFormAction,
} = engine;

const videoFieldsOf = (upload, file) => ({
  type: 'video', fileId: upload.fileId, thumbnailFileId: upload.thumbnailFileId, name: upload.displayName ?? file?.name, description: '',
  duration: upload.duration, width: upload.dimensions?.width, height: upload.dimensions?.height,
});

async function uploadInto(deps, files, groupId) {
  const { projectService, store, render } = deps;
  await runPendingUploads({
    files, parentId: groupId, idPrefix: 'pending-video', newId: () => projectService.createId(), store, render,
    refresh: () => refreshData(deps),
    processFile: async ({ file, parentId, pendingId, removePending }) => {
      const [upload] = (await projectService.uploadFiles([file])) ?? [];
      if (!upload) return false;
      const videoId = projectService.createId();
      store.resolvePendingUpload({ id: pendingId, itemId: videoId });
      const result = await projectService.createVideo({
        videoId, fileRecords: upload.fileRecords, parentId: parentId ?? null, position: 'last', data: videoFieldsOf(upload, file),
      });
      if (result?.valid === false) throw new Error(errorMessageOf(result) ?? 'Failed to create video.');
      await refreshData(deps, { selectId: videoId });
      removePending();
      return true;
    },
    onUploadError: (error) => alertError(deps, error?.message || 'Failed to upload video.'),
    onNoSuccessfulUploads: () => alertError(deps, 'Failed to upload video.'),
  });
}

function checkNames(deps, files) {
  if (files.every((file) => VIDEO_FILE.test(file.name))) return true;
  warn(deps, UNSUPPORTED_VIDEO);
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

export const handleFilesDropRejected = (deps) => warn(deps, UNSUPPORTED_VIDEO);

/** Replaces the video's file in the edit dialog: uploaded at once, sent with the submit. */
export async function handleEditDialogVideoClick(deps) {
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
    alertError(deps, error?.message || 'Failed to upload video.');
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
    warn(deps, 'Video name is required.');
    return;
  }
  const { editItemId, editUploadResult } = deps.store.getState();
  const file = editUploadResult ? videoFieldsOf(editUploadResult) : {};
  const result = await deps.projectService.updateVideo({
    videoId: editItemId,
    fileRecords: editUploadResult?.fileRecords,
    data: { ...file, name, description: values.description ?? '', tagIds: Array.isArray(values.tagIds) ? values.tagIds : [] },
  });
  if (result?.valid === false) {
    alertError(deps, errorMessageOf(result) ?? 'Failed to update video.');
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
  const videoId = _event.detail?.itemId;
  const result = await deps.projectService.deleteVideoIfUnused({ videoId, checkTargets: ['scenes', 'layouts'] });
  if (!result?.deleted) {
    alertError(deps, result?.usage?.isUsed ? 'Cannot delete resource, it is currently in use.' : 'Failed to delete resource.');
    return;
  }
  await refreshData(deps, { deletedId: videoId });
}

export const handleVideoItemClick = (deps, payload) => handleItemClick(deps, payload);
export const handleVideoItemEdit = (deps, payload) => handleItemEdit(deps, payload);
export const handleFileExplorerDoubleClick = (deps, payload) => engine.handleFileExplorerDoubleClick(deps, payload);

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
