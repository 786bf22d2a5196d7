// The images page's events: the file page's uploads, edit dialog and guarded delete for images (each picture
// decoded before it is stored), and the full-window preview with keyboard stepping.
import { createMediaFilePageHandlers } from '../engine/mediaFilePageHandlers.js';
import { isTyping, zoomKeyOf } from '../engine/keyboardScope.js';
import { errorMessageOf } from '../engine/projectState.js';
import { ACCEPTED_IMAGE_TYPES, WRONG_TYPE_MESSAGE, imageFileFieldsOf } from './imageFiles.js';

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

const page = createMediaFilePageHandlers({
  resourceType: 'images',
  noun: 'image',
  acceptedTypes: ACCEPTED_IMAGE_TYPES,
  wrongType: { message: WRONG_TYPE_MESSAGE, title: 'Warning' },
  messages: { uploadFailed: 'Failed to upload images.', replaceFailed: 'Failed to upload image.' },
  engine: {
    getEditPreviewFileId: (item) => item.thumbnailFileId ?? item.fileId,
    isNavigationBlocked: previewShown,
    onEnterKey: (deps, item) => showPreview(deps, item.id),
  },
  onUploadError: (deps, error) => {
    console.error('Failed to upload images:', error);
    deps.appService.showAlert({ message: error?.message || 'Failed to upload images.', title: 'Error' });
  },
  checkFile: assertDecodable,
  createItem: async (deps, { file, parentId, itemId }) => {
    await assertDecodable(file);
    const result = await deps.projectService.importImageFile({ file, parentId, imageId: itemId });
    if (!result?.valid) throw new Error(errorMessageOf(result) ?? 'Failed to create image.');
    return result;
  },
  fileFieldsOf: imageFileFieldsOf,
  updateItem: (deps, imageId, change) => deps.projectService.updateImage({ imageId, ...change }),
  deleteItem: (deps, imageId) => deps.projectService.deleteImageIfUnused({ imageId, checkTargets: ['scenes', 'layouts'] }),
});

const STEPS = { ArrowDown: 'next', ArrowRight: 'next', j: 'next', l: 'next', ArrowUp: 'previous', ArrowLeft: 'previous', k: 'previous', h: 'previous' };

function stepOf(event) {
  if (event.altKey || event.metaKey) return null;
  if (event.ctrlKey) {
    const key = event.key.toLowerCase();
    return key === 'd' ? { direction: 'next', distance: 10, clamp: true } : key === 'u' ? { direction: 'previous', distance: 10, clamp: true } : null;
  }
  return STEPS[event.key] ? { direction: STEPS[event.key], distance: 1, clamp: false } : null;
}

function handlePreviewOverlayKeyDown(deps, { _event }) {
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

// While the full preview is shown its zoom keys are swallowed.
function handleFileExplorerKeyboardScopeKeyDown(deps, payload) {
  if (previewShown(deps) && zoomKeyOf(payload._event)) return;
  page.handleFileExplorerKeyboardScopeKeyDown(deps, payload);
}

export const imagesHandlers = {
  ...page,
  handleImageItemClick: page.handleItemClick,
  handleImageItemDoubleClick: (deps, { _event }) => showPreview(deps, _event.detail?.itemId),
  handleImageItemPreview: (deps, { _event }) => showPreview(deps, _event.detail?.itemId),
  handleImageItemEdit: page.handleItemEdit,
  handleEditDialogImageClick: page.handleEditDialogFileClick,
  handleFormExtraEvent: page.handleEditDialogFileClick,
  handlePreviewOverlayClick: (deps) => hidePreview(deps),
  handlePreviewOverlayKeyDown,
  handleFileExplorerKeyboardScopeKeyDown,
};
