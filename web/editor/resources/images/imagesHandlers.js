// The images page's events: uploads into folders, the edit dialog and its picture, guarded delete, the
// full-window preview with keyboard stepping, and the engine's shared handlers.
import { createMediaResourcePageHandlers } from '../engine/mediaPageHandlers.js';
import { isTyping, zoomKeyOf } from '../engine/keyboardScope.js';
import { runPendingUploads } from '../engine/pendingUploads.js';
import { errorMessageOf } from '../engine/projectState.js';
import { ACCEPTED_IMAGE_TYPES, WRONG_TYPE_MESSAGE, isAcceptedImageName } from './imageFiles.js';

const ACCEPT = ACCEPTED_IMAGE_TYPES.join(',');
const warn = (deps, message) => deps.appService.showAlert({ message, title: 'Warning' });
const alertError = (deps, message) => deps.appService.showAlert({ message, title: 'Error' });
const previewShown = (deps) => deps.store.getState().fullImagePreviewVisible;

function showPreview(deps, itemId) {
  if (!deps.store.getState().data.items?.[itemId]) return;
  deps.store.showFullImagePreview({ itemId });
  deps.render();
  deps.refs.fileExplorer?.selectItem?.({ id: itemId });
  deps.refs.groupview?.scrollItemIntoView?.({ itemId });
  requestAnimationFrame(() => deps.refs.previewOverlay?.focus?.());
}

function hidePreview(deps) {
  deps.store.hideFullImagePreview();
  deps.render();
  deps.refs.keyboardScope?.focus?.({ preventScroll: true });
}

const engine = createMediaResourcePageHandlers({
  resourceType: 'images',
  getEditPreviewFileId: (item) => item.thumbnailFileId ?? item.fileId,
  getEditValues: (item) => ({ name: item.name ?? '', description: item.description ?? '', tagIds: Array.isArray(item.tagIds) ? item.tagIds : [] }),
  isNavigationBlocked: previewShown,
  onEnterKey: (deps, item) => showPreview(deps, item.id),
  tagging: {
    scopeKey: 'images',
    updateItemTagFallbackMessage: 'Failed to update image tags.',
    updateItemTagIds: (deps, { itemId, tagIds }) => deps.projectService.updateImage({ imageId: itemId, data: { tagIds } }),
    appendCreatedTagByMode: (deps, { tagId }) => {
      const form = deps.refs.editForm;
      const current = form?.getValues?.()?.tagIds;
      form?.setValues?.({ values: { tagIds: [...new Set([...(Array.isArray(current) ? current : []), tagId])] } });
    },
  },
});

export const {
  refreshData, handleAfterMount, handleFileExplorerSelectionChanged, handleFileExplorerDoubleClick, handleFileExplorerAction,
  handleFileExplorerTargetChanged, handleFileExplorerKeyboardScopeClick, handleItemClick, handleItemEdit, handleFolderNameDialogClose,
  handleFolderNameFormAction, handleSearchInput, handleMobileFileExplorerOpen, handleMobileFileExplorerClose, handleMobileDetailSheetClose,
  handleCreateTagDialogClose, handleTagFilterChange, handleTagFilterAddOptionClick, handleDetailTagAddOptionClick,
  handleDetailTagDraftValueChange, handleDetailTagOpenChange, handleDetailTagValueChange, handleCreateTagFormAction,
} = engine;

export const handleBeforeMount = (deps) => engine.handleBeforeMount(deps);

/** Decodes the file once so a picture the web view cannot read fails with a clear message before anything is stored. */
async function assertDecodable(file) {
  let bitmap;
  try {
    bitmap = await createImageBitmap(file);
  } catch {
    throw new Error('Unable to load image');
  }
  bitmap.close?.();
}

async function uploadInto(deps, files, groupId) {
  const { projectService, store, render } = deps;
  await runPendingUploads({
    files, parentId: groupId, idPrefix: 'pending-image', newId: () => projectService.createId(), store, render,
    refresh: () => refreshData(deps),
    processFile: async ({ file, parentId, pendingId, removePending }) => {
      const imageId = projectService.createId();
      store.resolvePendingUpload({ id: pendingId, itemId: imageId });
      await assertDecodable(file);
      const result = await projectService.importImageFile({ file, parentId: parentId ?? null, imageId });
      if (!result?.valid) throw new Error(errorMessageOf(result) ?? 'Failed to create image.');
      await refreshData(deps, { selectId: imageId });
      removePending();
      return true;
    },
    onUploadError: (error) => {
      console.error('Failed to upload images:', error);
      alertError(deps, error?.message || 'Failed to upload images.');
    },
    onNoSuccessfulUploads: (count) => {
      console.error('Failed to upload images: no successful uploads', { fileCount: count });
      alertError(deps, 'Failed to upload images.');
    },
  });
}

function checkNames(deps, files) {
  if (files.every((file) => isAcceptedImageName(file.name))) return true;
  warn(deps, WRONG_TYPE_MESSAGE);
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

export const handleFilesDropRejected = (deps) => warn(deps, WRONG_TYPE_MESSAGE);

/** Picks one picture for the edit dialog: remembered and shown, stored with the image only on submit. */
export async function handleEditDialogImageClick(deps) {
  let file;
  try {
    file = await deps.appService.pickFiles({ multiple: false, accept: ACCEPT });
  } catch {
    alertError(deps, 'Failed to select file.');
    return;
  }
  if (!file || !checkNames(deps, [file])) return;
  const [upload] = (await deps.projectService.uploadFiles([file])) ?? [];
  if (!upload) {
    alertError(deps, 'Failed to upload image.');
    return;
  }
  deps.store.setEditUploadResult({ uploadResult: upload });
  deps.render();
}

export const handleFormExtraEvent = (deps) => handleEditDialogImageClick(deps);

const fileFieldsOf = (upload) => (upload ? {
  fileId: upload.fileId, thumbnailFileId: upload.thumbnailFileId, width: upload.dimensions?.width, height: upload.dimensions?.height,
} : {});

export async function handleEditFormAction(deps, { _event }) {
  if (_event.detail?.actionId !== 'submit') return;
  const values = _event.detail?.values ?? {};
  const name = String(values.name ?? '').trim();
  if (!name) {
    warn(deps, 'Image name is required.');
    return;
  }
  const { editItemId, editUploadResult } = deps.store.getState();
  const result = await deps.projectService.updateImage({
    imageId: editItemId,
    fileRecords: editUploadResult?.fileRecords,
    data: { ...fileFieldsOf(editUploadResult), name, description: values.description ?? '', tagIds: Array.isArray(values.tagIds) ? values.tagIds : [] },
  });
  if (result?.valid === false) {
    alertError(deps, errorMessageOf(result) ?? 'Failed to update image.');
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
  const imageId = _event.detail?.itemId;
  const result = await deps.projectService.deleteImageIfUnused({ imageId, checkTargets: ['scenes', 'layouts'] });
  if (!result?.deleted) {
    alertError(deps, result?.usage?.isUsed ? 'Cannot delete resource, it is currently in use.' : 'Failed to delete resource.');
    return;
  }
  await refreshData(deps, { deletedId: imageId });
}

export const handleImageItemClick = (deps, payload) => handleItemClick(deps, payload);
export const handleImageItemDoubleClick = (deps, { _event }) => showPreview(deps, _event.detail?.itemId);
export const handleImageItemPreview = (deps, { _event }) => showPreview(deps, _event.detail?.itemId);
export const handleImageItemEdit = (deps, payload) => handleItemEdit(deps, payload);

export function handleDetailHeaderClick(deps) {
  const { selectedItemId, selectedFolderId } = deps.store.getState();
  if (selectedItemId) engine.openEditDialogWithValues(deps, selectedItemId);
  else if (selectedFolderId) engine.openFolderNameDialogWithValues(deps, selectedFolderId);
}

export const handleDetailImageClick = (deps) => handleDetailHeaderClick(deps);

export const handlePreviewOverlayClick = (deps) => hidePreview(deps);

const STEPS = { ArrowDown: 'next', ArrowRight: 'next', j: 'next', l: 'next', ArrowUp: 'previous', ArrowLeft: 'previous', k: 'previous', h: 'previous' };

function stepOf(event) {
  if (event.altKey || event.metaKey) return null;
  if (event.ctrlKey) {
    const key = event.key.toLowerCase();
    return key === 'd' ? { direction: 'next', distance: 10, clamp: true } : key === 'u' ? { direction: 'previous', distance: 10, clamp: true } : null;
  }
  return STEPS[event.key] ? { direction: STEPS[event.key], distance: 1, clamp: false } : null;
}

export function handlePreviewOverlayKeyDown(deps, { _event }) {
  if (isTyping(_event)) return;
  _event.stopPropagation();
  if (_event.key === 'Escape' || _event.key === 'Enter') {
    _event.preventDefault();
    hidePreview(deps);
    return;
  }
  const step = stepOf(_event);
  if (!step) return;
  _event.preventDefault();
  const itemId = deps.store.selectAdjacentImageItemId({ itemId: deps.store.getState().selectedItemId, ...step });
  if (itemId) showPreview(deps, itemId);
}

export function handleFileExplorerKeyboardScopeKeyDown(deps, payload) {
  const zoom = zoomKeyOf(payload._event);
  if (zoom && !isTyping(payload._event)) {
    if (previewShown(deps)) return;
    if (zoom === 'in') deps.refs.groupview?.zoomIn?.();
    else deps.refs.groupview?.zoomOut?.();
    return;
  }
  engine.handleFileExplorerKeyboardScopeKeyDown(deps, payload);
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
