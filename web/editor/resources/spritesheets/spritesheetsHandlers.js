// The sprite sheets page's events: a PNG and its atlas JSON dropped or picked, read into clips, the dialog with
// per-clip FPS, create and update, guarded delete, and the engine's shared handlers.
import { isFolder } from '../engine/collection.js';
import { checkCanDeleteResourceItem } from '../engine/deletionGuard.js';
import { createMediaResourcePageHandlers } from '../engine/mediaPageHandlers.js';
import { errorMessageOf } from '../engine/projectState.js';
import { spritesheetData, submitWarning } from './spritesheetData.js';
import { classifyDroppedFiles, parseSpritesheetSources } from './spritesheetImport.js';
import { collapseSyncHandlers } from '../engine/collapseSync.js';

const warn = (deps, message) => deps.appService.showAlert({ message, title: 'Warning' });
const alertError = (deps, message) => deps.appService.showAlert({ message, title: 'Error' });

const engine = createMediaResourcePageHandlers({
  resourceType: 'spritesheets',
  onItemDoubleClick: (deps, itemId) => openEdit(deps, itemId),
  tagging: {
    scopeKey: 'spritesheets',
    updateItemTagFallbackMessage: 'Failed to update spritesheet.',
    updateItemTagIds: (deps, { itemId, tagIds }) => deps.projectService.updateSpritesheet({ spritesheetId: itemId, data: { tagIds } }),
    formRefs: { 'dialog-form': 'dialogForm' },
  },
});

export const {
  refreshData, handleAfterMount, handleFileExplorerSelectionChanged, handleFileExplorerDoubleClick, handleFileExplorerAction,
  handleFileExplorerTargetChanged, handleFileExplorerKeyboardScopeClick, handleFileExplorerKeyboardScopeKeyDown, handleItemClick,
  handleFolderNameDialogClose, handleFolderNameFormAction, handleSearchInput, handleMobileFileExplorerOpen, handleMobileFileExplorerClose,
  handleMobileDetailSheetClose, handleCreateTagDialogClose, handleTagFilterChange, handleTagFilterAddOptionClick,
  handleDetailTagAddOptionClick, handleDetailTagDraftValueChange, handleDetailTagOpenChange, handleDetailTagValueChange,
  handleCreateTagFormAction,
} = engine;

export const handleBeforeMount = (deps) => engine.handleBeforeMount(deps);

function releasePreview(deps) {
  const url = deps.store.getState().previewUrl;
  if (url) URL.revokeObjectURL(url);
}

/** Reads the pair into the import result; the PNG's size comes from decoding it. */
async function readSources(png, json) {
  let pngSize = null;
  if (png) {
    try {
      const bitmap = await createImageBitmap(png);
      pngSize = { name: png.name, width: bitmap.width, height: bitmap.height };
      bitmap.close?.();
    } catch {
      pngSize = { name: png.name, width: 0, height: 0 };
    }
  }
  return parseSpritesheetSources({ jsonText: json ? await json.text() : undefined, jsonName: json?.name, png: pngSize });
}

async function applySources(deps, png, json, fallbackMessage) {
  let imported;
  try {
    imported = await readSources(png, json);
  } catch (error) {
    alertError(deps, error?.message || fallbackMessage);
    return undefined;
  }
  releasePreview(deps);
  deps.store.setSources({ sources: { png, json }, imported, previewUrl: png ? URL.createObjectURL(png) : undefined });
  return imported;
}

function openEdit(deps, itemId) {
  const item = deps.store.getState().data.items?.[itemId];
  if (!item || isFolder(item)) return;
  deps.store.openDialog({
    mode: 'edit', itemId,
    defaults: { name: item.name ?? '', description: item.description ?? '', tagIds: [...(item.tagIds ?? [])], width: item.width ?? '', height: item.height ?? '' },
  });
  deps.render();
}

export const handleSpritesheetItemClick = (deps, payload) => handleItemClick(deps, payload);
export const handleSpritesheetItemEdit = (deps, { _event }) => openEdit(deps, _event.detail?.itemId);
/** A double click shows the sheet playing with its clips, nothing to edit. */
export function handleSpritesheetItemDoubleClick(deps, { _event }) {
  const itemId = _event.detail?.itemId;
  const item = deps.store.getState().data.items?.[itemId];
  if (!item || isFolder(item)) return;
  deps.store.openDialog({ mode: 'preview', itemId, defaults: {} });
  deps.render();
}

export function handleDetailHeaderClick(deps) {
  const { selectedItemId, selectedFolderId } = deps.store.getState();
  if (selectedItemId) openEdit(deps, selectedItemId);
  else if (selectedFolderId) engine.openFolderNameDialogWithValues(deps, selectedFolderId);
}

const groupOf = (groupId) => (groupId && groupId !== '_root' ? groupId : undefined);

export function handleAddClick(deps, { _event }) {
  deps.store.openDialog({ mode: 'create', parentId: groupOf(_event.detail?.groupId), defaults: { name: '', description: '', tagIds: [] } });
  deps.render();
}

export async function handleFilesDropped(deps, { _event }) {
  const { files = [], rejectedFiles = [], targetGroupId } = _event.detail ?? {};
  const pair = classifyDroppedFiles([...files, ...rejectedFiles]);
  if (pair.warning) {
    warn(deps, pair.warning);
    return;
  }
  deps.store.openDialog({ mode: 'create', parentId: groupOf(targetGroupId), defaults: { name: '', description: '', tagIds: [] } });
  const imported = await applySources(deps, pair.png, pair.json, 'Failed to import spritesheet JSON.');
  if (!imported) {
    deps.store.closeDialog();
    deps.render();
    return;
  }
  deps.store.openDialog({ mode: 'create', parentId: groupOf(targetGroupId), defaults: { name: imported.suggestedName, description: '', tagIds: [], width: imported.defaultWidth, height: imported.defaultHeight } });
  deps.render();
}

async function pick(deps, accept, failure) {
  try {
    return await deps.appService.pickFiles({ multiple: false, accept });
  } catch {
    alertError(deps, failure);
    return undefined;
  }
}

async function pickSource(deps, kind) {
  const file = await pick(deps, kind === 'png' ? '.png' : '.json', kind === 'png' ? 'Failed to select image.' : 'Failed to select JSON file.');
  if (!file) return;
  const { sources } = deps.store.getState();
  const next = { ...sources, [kind]: file };
  if (!next.json || (!next.png && deps.store.getState().dialog.mode === 'create')) {
    deps.store.setSources({ sources: next, imported: undefined, previewUrl: deps.store.getState().previewUrl });
    deps.render();
    return;
  }
  const imported = await applySources(deps, next.png, next.json, 'Failed to read spritesheet source files.');
  if (!imported) return;
  // An earlier typed name wins over the suggested one; the form restarts from these values.
  const typed = { ...deps.store.getState().dialog.defaults, ...(deps.refs.dialogForm?.getValues?.() ?? {}) };
  const name = String(typed.name ?? '').trim() ? typed.name : imported.suggestedName;
  deps.store.setDialogDefaults({ defaults: { ...typed, name, width: imported.defaultWidth, height: imported.defaultHeight } });
  deps.render();
  deps.refs.dialogForm?.reset?.();
}

export const handleImageSourceClick = (deps) => pickSource(deps, 'png');
export const handleAtlasSourceClick = (deps) => pickSource(deps, 'json');

export function handleDialogClose(deps) {
  releasePreview(deps);
  deps.store.closeDialog();
  deps.render();
}

export function handleClipClick(deps, { _event }) {
  deps.store.openClipFps({ clipName: _event.currentTarget?.dataset?.clip });
  deps.render();
}

/** A clip chosen in the detail's list plays in the detail's preview. */
export function handleDetailClipClick(deps, { _event }) {
  deps.store.chooseDetailClip({ clipName: _event.currentTarget?.dataset?.clip });
  deps.render();
}

export function handleClipFpsDialogClose(deps) {
  deps.store.closeClipFps();
  deps.render();
}

export function handleClipFpsFormAction(deps, { _event }) {
  if (_event.detail?.actionId !== 'submit') return;
  const fps = Number(_event.detail?.values?.fps);
  if (!(fps > 0)) {
    warn(deps, 'Clip FPS must be greater than 0.');
    return;
  }
  deps.store.setClipFps({ clipName: deps.store.getState().clipFpsDialog.clipName, fps });
  deps.store.closeClipFps();
  deps.render();
}

async function uploadPng(deps, png, mode) {
  let upload;
  try {
    [upload] = (await deps.projectService.uploadFiles([png])) ?? [];
  } catch (error) {
    alertError(deps, error?.message || 'Failed to upload spritesheet image.');
    return null;
  }
  if (!upload && mode === 'create') {
    alertError(deps, 'Failed to upload spritesheet image.');
    return null;
  }
  return upload;
}

export async function handleDialogFormAction(deps, { _event }) {
  if (_event.detail?.actionId !== 'submit') return;
  const values = _event.detail?.values ?? {};
  const { dialog, sources, imported, fpsOverrides, data } = deps.store.getState();
  const problem = submitWarning({ name: values.name, mode: dialog.mode, hasPng: Boolean(sources.png), hasJson: Boolean(sources.json) });
  if (problem) {
    warn(deps, problem);
    return;
  }
  const item = dialog.mode === 'edit' ? data.items?.[dialog.itemId] : undefined;
  if (dialog.mode === 'edit' && !item) {
    alertError(deps, 'Spritesheet not found.');
    return;
  }
  const upload = sources.png ? await uploadPng(deps, sources.png, dialog.mode) : undefined;
  if (upload === null) return;
  const fields = spritesheetData({ values, imported, upload, item, fpsOverrides });
  const spritesheetId = dialog.mode === 'edit' ? dialog.itemId : deps.projectService.createId();
  const result = dialog.mode === 'edit'
    ? await deps.projectService.updateSpritesheet({ spritesheetId, fileRecords: upload?.fileRecords, data: fields })
    : await deps.projectService.createSpritesheet({ spritesheetId, fileRecords: upload?.fileRecords, data: { type: 'spritesheet', ...fields }, parentId: dialog.parentId ?? null, position: 'last' });
  if (result?.valid === false) {
    alertError(deps, errorMessageOf(result) ?? (dialog.mode === 'edit' ? 'Failed to update spritesheet.' : 'Failed to create spritesheet.'));
    return;
  }
  releasePreview(deps);
  deps.store.closeDialog();
  await refreshData(deps, { selectId: spritesheetId });
}

export const handleDialogAddOptionClick = (deps) => engine.openCreateTagDialogForMode(deps, { mode: 'dialog-form' });

export async function handleItemDelete(deps, { _event }) {
  const spritesheetId = _event.detail?.itemId;
  const state = deps.projectService.getRepositoryState();
  const guard = await checkCanDeleteResourceItem({ projectService: deps.projectService, state, resourceType: 'spritesheets', itemId: spritesheetId });
  if (!guard.canDelete) {
    alertError(deps, guard.message);
    return;
  }
  const result = await deps.projectService.deleteSpritesheets({ spritesheetIds: [spritesheetId] });
  if (result?.valid === false) {
    alertError(deps, errorMessageOf(result) ?? 'Failed to delete spritesheet.');
    return;
  }
  await refreshData(deps, { deletedId: spritesheetId });
}

export const { handleFileExplorerFolderCollapseChange, handleCenterGroupCollapseChange } = collapseSyncHandlers;

export const handleDataChanged = (deps) => refreshData(deps);
