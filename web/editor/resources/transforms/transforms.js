// "vlm-transforms": named placements by folder; adding or editing one shows a live preview at the project's
// resolution over chosen background and target images, captured on save as the preview and thumbnail.
import { mediaResourcePage, on } from '../engine/mediaResourcePage.js';
import { IMAGE_CHOICE_STYLES, imageChoiceDialog, imageChoiceRefs } from './imageChoiceDialog.js';
import { transformsHandlers } from './transformsHandlers.js';
import { transformsStore } from './transformsStore.js';

const DETAIL_SLOTS = [
  { '$if selectedTransformPreviewFileId': [{ 'lmcr-view slot=transform-preview': [{ 'vlm-file-image :fileId=${selectedTransformPreviewFileId} w=f h=160': [] }] }] },
];

const PREVIEW_ENTRIES = { 'lmcr-view d=h g=md': [{ '$for entry in previewEntries': [
  { 'lmcr-view class=previewImage data-target=${entry.target} d=v g=xs w=1fg p=sm bw=xs bc=bo br=md cur=pointer': [
    { 'lmcr-text s=sm c=mu': '${entry.label}' },
    { '$if entry.fileId': [{ 'vlm-file-image :fileId=${entry.fileId} w=f h=90': [] }] },
    { 'lmcr-text s=sm class=previewImageName': '${entry.name}' },
  ] },
] }] };

const TRANSFORM_DIALOG = { '$if transformDialogOpen': [{ 'lmcr-dialog#transformDialog open s=f': [{ 'lmcr-view slot=content d=h g=lg': [
  { 'lmcr-view d=v g=md w=1fg': [{ 'div#previewCanvas class=previewCanvas data-testid=transform-preview-canvas': [] }, PREVIEW_ENTRIES] },
  { '$if transformDialogIsForm': [{ 'lmcr-view w=340': [{ 'lmcr-form#transformForm :form=${transformForm} :defaultValues=${transformDefaults}': [] }] }] },
] }] }] };

const IMAGE_SELECTOR = imageChoiceDialog({ open: 'selectorOpen', title: '${selectorTitle}', images: 'selectorImages', fullImageFileId: 'fullImageFileId' });

export const transforms = mediaResourcePage({
  componentName: 'vlm-transforms',
  slotPrefix: 'transform',
  itemsPerRowConfigKey: 'groupTransformsView.itemsPerRow',
  grid: 'vlm-catalog-resources-view',
  store: transformsStore,
  handlers: transformsHandlers,
  detailSlots: DETAIL_SLOTS,
  overlays: [TRANSFORM_DIALOG, IMAGE_SELECTOR],
  cardEvents: {
    'item-click': 'handleTransformItemClick', 'item-dblclick': 'handleTransformItemDoubleClick', 'item-edit': 'handleTransformItemEdit',
    'add-click': 'handleAddTransformClick', 'item-duplicate': 'handleItemDuplicate',
  },
  refs: {
    previewCanvas: {},
    transformDialog: on({ close: 'handleTransformDialogClose' }),
    transformForm: on({ 'form-change': 'handleTransformFormChange', 'form-action': 'handleTransformFormActionClick', 'add-option-click': 'handleTransformFormAddOptionClick' }),
    '.previewImage': on({ click: 'handleTransformPreviewImageClick' }),
    ...imageChoiceRefs({
      choose: 'handleTransformPreviewImageSelected', cancel: 'handleTransformPreviewImageSelectorCancel', submit: 'handleTransformPreviewImageSelectorSubmit',
      showFull: 'handleTransformPreviewImageDoubleClick', closeFull: 'handleTransformPreviewImagePreviewOverlayClick',
    }),
  },
  styles: {
    '.previewCanvas': { width: '100%', background: '#000' },
    ...IMAGE_CHOICE_STYLES,
  },
});
