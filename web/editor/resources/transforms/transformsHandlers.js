// The transforms page's events: the add, edit and preview dialog with its live preview on the graphics service,
// the preview images and their selector, the captured preview and thumbnail on save, duplicate placed after its
// source, guarded delete, and the engine's shared handlers.
import { flattenCollection, isFolder } from '../engine/collection.js';
import { guardedDelete } from '../engine/catalogPageHandlers.js';
import { errorMessageOf } from '../engine/projectState.js';
import { collapseSyncHandlers } from '../engine/collapseSync.js';
import { createPreviewPageEngine } from './resourcePageEvents.js';
import { captureTransformPreview, drawTransformPreview, transformSaveFields } from './transformCapture.js';
import { capturedImageFile } from './transformPreview.js';
import { formValuesToTransform, previewAspectRatio } from './transformValues.js';
import { chosenPreviewImages } from './transformsStore.js';

const warn = (deps, message) => deps.appService.showAlert({ message, title: 'Warning' });
const alertError = (deps, message) => deps.appService.showAlert({ message, title: 'Error' });

const engine = createPreviewPageEngine({
  resourceType: 'transforms', tag: '[transforms]', formRef: 'transformForm', updateItemTagFallbackMessage: 'Failed to update transform.',
  updateItemTagIds: (deps, { itemId, tagIds }) => deps.projectService.updateTransform({ transformId: itemId, data: { tagIds } }),
  open: (deps, itemId, { preview }) => openDialog(deps, { mode: preview ? 'preview' : 'form', itemId }),
});
const { refreshData, handleItemClick } = engine;

const previewRuns = new WeakMap();

/** The dialog's preview at the project's resolution; a newer draw supersedes an older one still loading. */
async function drawPreview(deps) {
  const { graphicsService, refs, projectService } = deps;
  const state = deps.store.getState();
  if (!graphicsService || !refs.previewCanvas || !state.dialog.open) return;
  const run = (previewRuns.get(deps.store)?.run ?? 0) + 1;
  const entry = previewRuns.get(deps.store);
  previewRuns.set(deps.store, { ...entry, run });
  try {
    await previewRuns.get(deps.store).ready;
    const images = chosenPreviewImages(state);
    const assetUrls = {};
    for (const image of [images.background, images.target].filter((candidate) => candidate?.fileId)) {
      assetUrls[image.fileId] = { url: (await projectService.getFileContent(image.fileId)).url, type: image.fileType ?? 'image/png' };
    }
    if (previewRuns.get(deps.store).run !== run) return;
    await drawTransformPreview({
      graphicsService, canvas: refs.previewCanvas, transform: formValuesToTransform(state.dialog.values), resolution: state.resolution, images, assetUrls,
    });
  } catch (error) {
    console.error('[transforms] Failed to draw the preview', error);
  }
}

function openDialog(deps, { mode, itemId, targetGroupId }) {
  const item = itemId ? deps.store.getState().data.items?.[itemId] : undefined;
  if (itemId && (!item || isFolder(item))) return;
  deps.store.openTransformDialog({ mode, item: item ? { ...item, id: itemId } : undefined, targetGroupId });
  deps.render();
  deps.refs.transformForm?.reset?.();
  const { resolution } = deps.store.getState();
  deps.refs.previewCanvas?.style.setProperty('aspect-ratio', previewAspectRatio(resolution));
  const ready = deps.graphicsService && deps.refs.previewCanvas
    ? deps.graphicsService.init({ canvas: deps.refs.previewCanvas, width: resolution.width, height: resolution.height })
    : Promise.resolve();
  previewRuns.set(deps.store, { run: 0, ready });
  return drawPreview(deps);
}

const handleAddTransformClick = (deps, { _event }) => openDialog(deps, { mode: 'form', targetGroupId: _event.detail?.groupId });
const handleTransformItemClick = (deps, payload) => handleItemClick(deps, payload);
const handleTransformItemDoubleClick = (deps, { _event }) => openDialog(deps, { mode: 'preview', itemId: _event.detail?.itemId });
const handleTransformItemEdit = (deps, { _event }) => openDialog(deps, { mode: 'form', itemId: _event.detail?.itemId });

function handleDetailHeaderClick(deps) {
  const { selectedItemId, selectedFolderId } = deps.store.getState();
  if (selectedItemId) return openDialog(deps, { mode: 'form', itemId: selectedItemId });
  if (selectedFolderId) engine.openFolderNameDialogWithValues(deps, selectedFolderId);
  return undefined;
}

function handleTransformFormChange(deps, { _event }) {
  deps.store.setDialogValues({ values: { ...deps.store.getState().dialog.values, ...(_event.detail?.values ?? {}) } });
  return drawPreview(deps);
}

function handleTransformDialogClose(deps) {
  deps.store.closeTransformDialog();
  deps.render();
}

const handleTransformFormAddOptionClick = (deps) => engine.openCreateTagDialogForMode(deps, { mode: 'form', itemId: deps.store.getState().dialog.editItemId });

async function storeCaptures(deps, resolution) {
  const { preview, thumbnail } = await captureTransformPreview({ graphicsService: deps.graphicsService, canvas: deps.refs.previewCanvas, resolution });
  // A capture that is no usable data URL fails like a failed store: the user sees one text for both.
  const store = (dataUrl, name) => {
    const file = capturedImageFile(dataUrl);
    return deps.projectService.storeFile({ file: new File([file.bytes], name, { type: file.mimeType }) });
  };
  try {
    return { full: await store(preview, 'transform-preview.png'), small: await store(thumbnail, 'transform-thumbnail.png') };
  } catch (error) {
    console.error('[transforms] Failed to capture transform preview', error);
    throw new Error('Failed to save transform thumbnail.', { cause: error });
  }
}

async function handleTransformFormActionClick(deps, { _event }) {
  if (_event.detail?.actionId !== 'submit') return;
  const values = { ...deps.store.getState().dialog.values, ...(_event.detail?.values ?? {}) };
  const fields = formValuesToTransform(values);
  if (!fields.name) {
    warn(deps, 'Transform name is required.');
    return;
  }
  deps.store.setDialogValues({ values });
  await drawPreview(deps);
  const { dialog, resolution, previewImages } = deps.store.getState();
  let captures;
  try {
    captures = await storeCaptures(deps, resolution);
  } catch (error) {
    alertError(deps, error.message);
    return;
  }
  const data = {
    ...fields,
    ...transformSaveFields({ previewFileId: captures.full.fileId, thumbnailFileId: captures.small.fileId, ...previewImages }),
  };
  const fileRecords = [...(captures.full.fileRecords ?? []), ...(captures.small.fileRecords ?? [])];
  const transformId = dialog.editItemId ?? deps.projectService.createId();
  const result = dialog.editItemId
    ? await deps.projectService.updateTransform({ transformId, data, fileRecords })
    : await deps.projectService.createTransform({ transformId, data: { type: 'transform', ...data }, fileRecords, parentId: dialog.targetGroupId ?? null, position: 'last' });
  if (result?.valid === false) {
    alertError(deps, errorMessageOf(result) ?? (dialog.editItemId ? 'Failed to update transform.' : 'Failed to create transform.'));
    return;
  }
  deps.store.closeTransformDialog();
  await refreshData(deps, { selectId: transformId });
}

function handleTransformPreviewImageClick(deps, { _event }) {
  if (deps.store.getState().dialog.mode !== 'form') return;
  deps.store.openImageSelector({ target: _event.currentTarget?.dataset?.target });
  deps.render();
}

function handleTransformPreviewImageSelected(deps, { _event }) {
  deps.store.chooseSelectorImage({ imageId: _event.currentTarget?.dataset?.id });
  deps.render();
  return drawPreview(deps);
}

function handleTransformPreviewImageDoubleClick(deps, { _event }) {
  deps.store.showFullImage({ imageId: _event.currentTarget?.dataset?.id });
  deps.render();
}

function handleTransformPreviewImagePreviewOverlayClick(deps) {
  deps.store.closeFullImage();
  deps.render();
}

function handleTransformPreviewImageSelectorSubmit(deps) {
  deps.store.confirmImageSelector();
  deps.render();
}

function handleTransformPreviewImageSelectorCancel(deps) {
  deps.store.cancelImageSelector();
  deps.render();
  return drawPreview(deps);
}

const handleItemDelete = (deps, { _event }) => guardedDelete(deps, { resourceType: 'transforms', itemId: _event.detail?.itemId, refresh: refreshData });

/** A copy with the same values and captures, placed directly after its source in the same folder. */
async function handleItemDuplicate(deps, { _event }) {
  const sourceId = _event.detail?.itemId;
  const collection = deps.projectService.getRepositoryState()?.transforms;
  const source = collection?.items?.[sourceId];
  if (!source || isFolder(source)) return;
  const { id: _id, parentId: _parent, ...data } = structuredClone(source);
  const parentId = flattenCollection(collection).find((entry) => entry.id === sourceId)?.parentId ?? null;
  const transformId = deps.projectService.createId();
  const result = await deps.projectService.createTransform({ transformId, data, parentId, position: 'after', positionTargetId: sourceId });
  if (typeof result !== 'string') {
    alertError(deps, errorMessageOf(result) ?? 'Failed to duplicate transform.');
    return;
  }
  await refreshData(deps, { selectId: transformId });
}

export const transformsHandlers = {
  ...engine,
  ...collapseSyncHandlers,
  handleAddTransformClick,
  handleTransformItemClick,
  handleTransformItemDoubleClick,
  handleTransformItemEdit,
  handleDetailHeaderClick,
  handleTransformFormChange,
  handleTransformDialogClose,
  handleTransformFormAddOptionClick,
  handleTransformFormActionClick,
  handleTransformPreviewImageClick,
  handleTransformPreviewImageSelected,
  handleTransformPreviewImageSelectorSubmit,
  handleTransformPreviewImageSelectorCancel,
  handleTransformPreviewImageDoubleClick,
  handleTransformPreviewImagePreviewOverlayClick,
  handleItemDelete,
  handleItemDuplicate,
  handleDataChanged: (deps) => refreshData(deps),
};
