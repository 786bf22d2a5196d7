// The fonts page's events: uploads into folders, the font analysis of the selected font, the edit dialog and
// its file, deletion refused while a text style uses the font, and the engine's shared handlers.
import { createMediaResourcePageHandlers } from '../engine/mediaPageHandlers.js';
import { runPendingUploads } from '../engine/pendingUploads.js';
import { errorMessageOf } from '../engine/projectState.js';
import { ACCEPTED_FONT_TYPES, FONT_FILE, WRONG_FONT_MESSAGE } from './fontFiles.js';
import { extractFontInfo } from './fontInfo/extractFontInfo.js';

const ACCEPT = ACCEPTED_FONT_TYPES.join(',');
const warn = (deps, message) => deps.appService.showAlert({ message, title: 'Warning' });
const alertError = (deps, message) => deps.appService.showAlert({ message, title: 'Error' });

const engine = createMediaResourcePageHandlers({
  resourceType: 'fonts',
  getEditValues: (item) => ({ name: item.name ?? '', description: item.description ?? '', tagIds: Array.isArray(item.tagIds) ? item.tagIds : [] }),
  tagging: {
    scopeKey: 'fonts',
    updateItemTagFallbackMessage: 'Failed to update font tags.',
    updateItemTagIds: (deps, { itemId, tagIds }) => deps.projectService.updateFont({ fontId: itemId, data: { tagIds } }),
    appendCreatedTagByMode: (deps, { tagId }) => {
      const form = deps.refs.editForm;
      const current = form?.getValues?.()?.tagIds;
      form?.setValues?.({ values: { tagIds: [...new Set([...(Array.isArray(current) ? current : []), tagId])] } });
    },
  },
});

export const {
  refreshData, handleBeforeMount, handleAfterMount, handleFileExplorerAction, handleFileExplorerTargetChanged,
  handleFileExplorerKeyboardScopeClick, handleFileExplorerKeyboardScopeKeyDown, handleItemEdit, handleFolderNameDialogClose,
  handleFolderNameFormAction, handleSearchInput, handleMobileFileExplorerOpen, handleMobileFileExplorerClose,
  handleMobileDetailSheetClose, handleCreateTagDialogClose, handleTagFilterChange, handleTagFilterAddOptionClick,
  handleDetailTagAddOptionClick, handleDetailTagDraftValueChange, handleDetailTagOpenChange, handleDetailTagValueChange,
  handleCreateTagFormAction,
} = engine;

const fontServices = (deps) => ({
  getFileUrl: async (fileId) => (await deps.projectService.getFileContent(fileId))?.url,
  loadFont: (family, url) => deps.appService.loadFont(family, url),
  fetchBytes: async (url) => new Uint8Array(await (await fetch(url)).arrayBuffer()),
});

/** Computes the selected font's information once per page life, then shows it. */
async function showFontInfo(deps) {
  const { selectedItemId, fontInfoById, data } = deps.store.getState();
  const item = selectedItemId ? data.items?.[selectedItemId] : undefined;
  if (!item || item.type === 'folder' || fontInfoById[item.id]) return;
  const fontInfo = await extractFontInfo(item, fontServices(deps));
  deps.store.cacheFontInfo({ itemId: item.id, fontInfo });
  deps.render();
}

export async function handleFileExplorerSelectionChanged(deps, payload) {
  engine.handleFileExplorerSelectionChanged(deps, payload);
  await showFontInfo(deps);
}

export async function handleFontItemClick(deps, payload) {
  engine.handleItemClick(deps, payload);
  await showFontInfo(deps);
}

export const handleFontItemEdit = (deps, payload) => handleItemEdit(deps, payload);
export const handleFileExplorerDoubleClick = (deps, payload) => engine.handleFileExplorerDoubleClick(deps, payload);

async function uploadInto(deps, files, groupId) {
  const { projectService, store, render } = deps;
  await runPendingUploads({
    files, parentId: groupId, idPrefix: 'pending-font', newId: () => projectService.createId(), store, render,
    refresh: () => refreshData(deps),
    processFile: async ({ file, parentId, pendingId, removePending }) => {
      const [upload] = (await projectService.uploadFiles([file])) ?? [];
      if (!upload) throw new Error('upload-failed');
      const fontId = projectService.createId();
      store.resolvePendingUpload({ id: pendingId, itemId: fontId });
      const result = await projectService.createFont({
        fontId, fileRecords: upload.fileRecords, parentId: parentId ?? null, position: 'last',
        data: { type: 'font', fileId: upload.fileId, name: upload.displayName, description: '', fontFamily: upload.fontName },
      });
      if (result?.valid === false) throw new Error(errorMessageOf(result) ?? 'Failed to create font.');
      await refreshData(deps, { selectId: fontId });
      removePending();
      return true;
    },
    onUploadError: (error) => alertError(deps, error?.message && error.message !== 'upload-failed' ? error.message : 'Failed to upload font.'),
    onNoSuccessfulUploads: () => alertError(deps, 'Failed to upload font.'),
  });
}

function checkNames(deps, files) {
  if (files.every((file) => FONT_FILE.test(file.name))) return true;
  warn(deps, WRONG_FONT_MESSAGE);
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

export const handleFilesDropRejected = (deps) => warn(deps, WRONG_FONT_MESSAGE);

/** Replaces the font's file in the edit dialog: uploaded at once, sent with the submit. */
export async function handleEditDialogFontClick(deps) {
  let file;
  try {
    file = await deps.appService.pickFiles({ multiple: false, accept: ACCEPT });
  } catch {
    alertError(deps, 'Failed to select file.');
    return;
  }
  if (!file || !checkNames(deps, [file])) return;
  const [upload] = await deps.projectService.uploadFiles([file]).catch(() => []) ?? [];
  if (!upload) {
    alertError(deps, 'Failed to upload font.');
    return;
  }
  deps.store.setEditUploadResult({ uploadResult: upload });
  deps.render();
}

export async function handleEditFormAction(deps, { _event }) {
  if (_event.detail?.actionId !== 'submit') return;
  const values = _event.detail?.values ?? {};
  const name = String(values.name ?? '').trim();
  if (!name) {
    warn(deps, 'Font name is required.');
    return;
  }
  const { editItemId, editUploadResult } = deps.store.getState();
  const file = editUploadResult ? { fileId: editUploadResult.fileId, fontFamily: editUploadResult.fontName } : {};
  const result = await deps.projectService.updateFont({
    fontId: editItemId,
    fileRecords: editUploadResult?.fileRecords,
    data: { ...file, name, description: values.description ?? '', tagIds: Array.isArray(values.tagIds) ? values.tagIds : [] },
  });
  if (result?.valid === false) {
    alertError(deps, errorMessageOf(result) ?? 'Failed to update font.');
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
  const fontId = _event.detail?.itemId;
  const textStyles = deps.projectService.getRepositoryState()?.textStyles?.items ?? {};
  if (Object.values(textStyles).some((style) => style?.fontId === fontId)) {
    alertError(deps, 'Cannot delete resource, it is currently in use.');
    return;
  }
  const result = await deps.projectService.deleteFonts({ fontIds: [fontId] });
  if (result?.valid === false) {
    alertError(deps, errorMessageOf(result) ?? 'Failed to delete resource.');
    return;
  }
  await refreshData(deps, { deletedId: fontId });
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
