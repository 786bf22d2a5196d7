// The events of a file-backed resource page: uploads into folders one file at a time, replacing the file in the
// edit dialog, the edit submit, guarded delete, the detail header, the explorer and card groups collapsing
// together, and the engine's shared handlers.
import { collapseSyncHandlers } from './collapseSync.js';
import { createMediaResourcePageHandlers } from './mediaPageHandlers.js';
import { runPendingUploads } from './pendingUploads.js';
import { errorMessageOf } from './projectState.js';
import { chosenTagIds } from '../tags/tagState.js';

const capitalised = (word) => word.charAt(0).toUpperCase() + word.slice(1);

/** Whether a file name ends in one of the accepted types (".png", ...), in any case. */
export const hasAcceptedType = (acceptedTypes, name) => acceptedTypes.some((type) => String(name ?? '').toLowerCase().endsWith(type));

/**
 * `noun` ("image") names the messages; `acceptedTypes` (".png", ...) are the file name endings taken; `createItem(deps, {file, parentId, itemId})` stores one uploaded file
 * (false stops the run quietly, a thrown error's message is shown); `updateItem(deps, itemId, {fileRecords, data})`
 * and `deleteItem(deps, itemId)` (resolving like the project service's delete-if-unused) reach the project;
 * `fileFieldsOf(upload)` gives the fields a replaced file sets; `checkFile(file)` may throw to refuse a replacement
 * before it is uploaded; `wrongType` is the alert for refused names; `messages.uploadFailed` (default "Failed to
 * upload {noun}.") and `messages.replaceFailed` (for a replaced file, when it differs) name a failed upload.
 */
export function createMediaFilePageHandlers(config) {
  const { resourceType, noun, acceptedTypes, wrongType } = config;
  const messages = { uploadFailed: `Failed to upload ${noun}.`, ...config.messages };
  const accept = acceptedTypes.join(',');
  const isAcceptedName = (name) => hasAcceptedType(acceptedTypes, name);
  const Noun = capitalised(noun);
  const alertError = (deps, message) => deps.appService.showAlert({ message, title: 'Error' });
  const warn = (deps, message) => deps.appService.showAlert({ message, title: 'Warning' });
  const alertUploadError = config.onUploadError ?? ((deps, error) => alertError(deps, error?.message || messages.uploadFailed));

  const engine = createMediaResourcePageHandlers({
    ...config.engine,
    resourceType,
    getEditValues: (item) => ({ name: item.name ?? '', description: item.description ?? '', tagIds: chosenTagIds(item) }),
    tagging: {
      scopeKey: resourceType,
      updateItemTagFallbackMessage: `Failed to update ${noun} tags.`,
      updateItemTagIds: (deps, { itemId, tagIds }) => config.updateItem(deps, itemId, { data: { tagIds } }),
    },
  });
  const { refreshData } = engine;

  function checkNames(deps, files) {
    if (files.every((file) => isAcceptedName(file.name))) return true;
    deps.appService.showAlert(wrongType);
    return false;
  }

  async function pick(deps, multiple) {
    try {
      return await deps.appService.pickFiles({ multiple, accept });
    } catch {
      alertError(deps, multiple ? 'Failed to select files.' : 'Failed to select file.');
      return undefined;
    }
  }

  async function uploadInto(deps, files, groupId) {
    const { projectService, store, render } = deps;
    await runPendingUploads({
      files, parentId: groupId, idPrefix: `pending-${noun}`, newId: () => projectService.createId(), store, render,
      refresh: () => refreshData(deps),
      processFile: async ({ file, parentId, pendingId, removePending }) => {
        const itemId = projectService.createId();
        store.resolvePendingUpload({ id: pendingId, itemId });
        const result = await config.createItem(deps, { file, parentId: parentId ?? null, itemId });
        if (result === false) return false;
        if (result?.valid === false) throw new Error(errorMessageOf(result) ?? `Failed to create ${noun}.`);
        await refreshData(deps, { selectId: itemId });
        removePending();
        return true;
      },
      onUploadError: (error) => alertUploadError(deps, error),
      onNoSuccessfulUploads: () => alertError(deps, messages.uploadFailed),
    });
  }

  /** One picked file uploaded to stand in for an item's file; nothing when cancelled or refused (already reported). */
  async function uploadReplacement(deps) {
    const file = await pick(deps, false);
    if (!file || !checkNames(deps, [file])) return undefined;
    let upload;
    try {
      await config.checkFile?.(file);
      [upload] = (await deps.projectService.uploadFiles([file])) ?? [];
    } catch (error) {
      alertUploadError(deps, error);
      return undefined;
    }
    if (!upload) alertError(deps, messages.replaceFailed ?? messages.uploadFailed);
    return upload;
  }

  function openDetailEditor(deps) {
    const { selectedItemId, selectedFolderId } = deps.store.getState();
    if (selectedItemId) engine.openEditDialogWithValues(deps, selectedItemId);
    else if (selectedFolderId) engine.openFolderNameDialogWithValues(deps, selectedFolderId);
  }

  return {
    ...engine,
    async handleUploadClick(deps, { _event }) {
      const files = await pick(deps, true);
      if (!files?.length || !checkNames(deps, files)) return;
      await uploadInto(deps, files, _event.detail?.groupId);
    },
    async handleFilesDropped(deps, { _event }) {
      const { files = [], rejectedFiles = [], targetGroupId } = _event.detail ?? {};
      if (!checkNames(deps, [...files, ...rejectedFiles])) return;
      await uploadInto(deps, files, targetGroupId);
    },
    handleFilesDropRejected: (deps) => deps.appService.showAlert(wrongType),
    /** Replaces the item's file from the edit dialog: uploaded at once, stored with the item only on submit. */
    async handleEditDialogFileClick(deps) {
      const upload = await uploadReplacement(deps);
      if (!upload) return;
      deps.store.setEditUploadResult({ uploadResult: upload });
      deps.render();
    },
    /** Replaces the selected item's file from the detail column: stored at once, the item renamed after the file. */
    async handleDetailFileReplaceClick(deps) {
      const itemId = deps.store.getState().selectedItemId;
      if (!itemId) return;
      const upload = await uploadReplacement(deps);
      if (!upload) return;
      const result = await config.updateItem(deps, itemId, {
        fileRecords: upload.fileRecords, data: { ...config.fileFieldsOf(upload), name: upload.displayName },
      });
      if (result?.valid === false) {
        alertError(deps, errorMessageOf(result) ?? `Failed to update ${noun}.`);
        return;
      }
      await refreshData(deps, { selectId: itemId });
    },
    async handleEditFormAction(deps, { _event }) {
      if (_event.detail?.actionId !== 'submit') return;
      const values = _event.detail?.values ?? {};
      const name = String(values.name ?? '').trim();
      if (!name) {
        warn(deps, `${Noun} name is required.`);
        return;
      }
      const { editItemId, editUploadResult } = deps.store.getState();
      const result = await config.updateItem(deps, editItemId, {
        fileRecords: editUploadResult?.fileRecords,
        data: { ...(editUploadResult ? config.fileFieldsOf(editUploadResult) : {}), name, description: values.description ?? '', tagIds: chosenTagIds(values) },
      });
      if (result?.valid === false) {
        alertError(deps, errorMessageOf(result) ?? `Failed to update ${noun}.`);
        return;
      }
      deps.store.closeEditDialog();
      await refreshData(deps, { selectId: editItemId });
    },
    handleEditDialogClose(deps) {
      deps.store.closeEditDialog();
      deps.render();
    },
    handleEditFormAddOptionClick: (deps) => engine.openCreateTagDialogForMode(deps, { mode: 'edit-form', itemId: deps.store.getState().editItemId }),
    async handleItemDelete(deps, { _event }) {
      const itemId = _event.detail?.itemId;
      const result = await config.deleteItem(deps, itemId);
      if (!result?.deleted) {
        alertError(deps, result?.usage?.isUsed ? 'Cannot delete resource, it is currently in use.' : errorMessageOf(result) ?? 'Failed to delete resource.');
        return;
      }
      await refreshData(deps, { deletedId: itemId });
    },
    handleDetailHeaderClick: openDetailEditor,
    ...collapseSyncHandlers,
    handleDataChanged: (deps) => refreshData(deps),
  };
}
