// "vlm-images": the project's images by folder, with uploads, the detail column, the edit dialog, tags and a
// full-window preview stepped with the keyboard.
import { mediaResourcePage } from '../engine/mediaResourcePage.js';
import { imagesHandlers } from './imagesHandlers.js';
import { imagesStore } from './imagesStore.js';

const DETAIL_IMAGE = { '$if selectedPreviewFileId': [{ 'lmcr-view slot=image-file-id d=v g=sm': [
  { 'lmcr-view#detailImage cur=pointer': [{ 'vlm-file-image :fileId=${selectedPreviewFileId} w=f h=160': [] }] },
  { 'lmcr-button#detailReplace v=ol s=sm': 'Replace Image' },
] }] };

const EDIT_IMAGE = {
  '$if editPreviewFileId': { 'vlm-file-image :fileId=${editPreviewFileId} w=f h=160': [] },
  '$else': { 'lmcr-view wh=120 bw=xs bc=bo br=md av=c ah=c': [{ 'lmcr-text s=sm c=mu': 'Click to Upload' }] },
};

const PREVIEW = { '$if fullImagePreviewVisible': [{ 'lmcr-view#previewOverlay class=overlay tabindex=0': [
  { 'lmcr-view class=previewBox': [{ 'vlm-file-image :fileId=${fullImagePreviewFileId} w=f h=f': [] }] },
] }] };

export const images = mediaResourcePage({
  componentName: 'vlm-images',
  slotPrefix: 'image',
  itemsPerRowConfigKey: 'groupImagesView.itemsPerRow',
  groupAttributes: ' :imageHeight=${imageHeight} :maxWidth=${maxWidth} lazyImageCards=true searchInFilterPopover=true',
  detailSlots: [DETAIL_IMAGE],
  editFileContent: EDIT_IMAGE,
  overlays: [PREVIEW],
  cardEvents: {
    'item-click': 'handleImageItemClick', 'item-dblclick': 'handleImageItemDoubleClick', 'item-preview': 'handleImageItemPreview',
    'item-edit': 'handleImageItemEdit',
  },
  refs: {
    detailImage: { eventListeners: { click: { handler: 'handleDetailHeaderClick' } } },
    detailReplace: { eventListeners: { click: { handler: 'handleDetailFileReplaceClick' } } },
    editFile: { eventListeners: { click: { handler: 'handleEditDialogImageClick' } } },
    previewOverlay: { eventListeners: { click: { handler: 'handlePreviewOverlayClick' }, keydown: { handler: 'handlePreviewOverlayKeyDown' } } },
  },
  styles: {
    '.overlay': { position: 'fixed', inset: '0', 'z-index': '3000', background: 'var(--background)', display: 'flex', 'align-items': 'center', 'justify-content': 'center' },
    '.overlay:focus': { outline: 'none' },
    '.previewBox': { width: '80%', height: '80%' },
  },
  store: imagesStore,
  handlers: imagesHandlers,
});
