// "vlm-particles": particle effects by folder; a new one starts from a preset and a texture with a live preview,
// then a tabbed editor; a background image chosen for the preview shows the effect over a scene; the effect is
// drawn once more on save and stored as its thumbnail.
import { mediaResourcePage, on } from '../engine/mediaResourcePage.js';
import { IMAGE_CHOICE_STYLES, imageChoiceDialog, imageChoiceRefs } from '../transforms/imageChoiceDialog.js';
import { particlesHandlers } from './particlesHandlers.js';
import { particlesStore } from './particlesStore.js';

const DETAIL_SLOTS = [
  { '$if selectedParticlePreviewFileId': [{ 'lmcr-view slot=particle-preview': [{ 'vlm-file-image :fileId=${selectedParticlePreviewFileId} w=f h=160': [] }] }] },
  { '$if selectedTextureImageId': [{ 'lmcr-view slot=particle-texture': [{ 'vlm-file-image :imageId=${selectedTextureImageId} w=f h=80': [] }] }] },
];

const TABS = { 'lmcr-view slot=particle-form-tabs d=h g=xs wrap': [{ '$for tab in particleTabs': [
  { 'lmcr-button class=particleTab data-tab=${tab.id} data-testid=particle-tab-${tab.id} s=sm :v=${tab.variant}': '${tab.label}' },
] }] };

const BACKGROUND_ENTRY = { 'lmcr-view#particleBackground d=v g=xs w=240 p=sm bw=xs bc=bo br=md cur=pointer data-testid=particle-background': [
  { 'lmcr-text s=sm c=mu': 'BG Image' },
  { '$if particleBackgroundFileId': [{ 'vlm-file-image :fileId=${particleBackgroundFileId} w=f h=90': [] }] },
  { 'lmcr-text s=sm class=backgroundName': '${particleBackgroundName}' },
] };

const BACKGROUND_SELECTOR = imageChoiceDialog({ open: 'backgroundSelectorOpen', title: 'Select Background', images: 'backgroundChoices' });

const PARTICLE_DIALOG = { '$if particleDialogOpen': [{ 'lmcr-dialog#particleDialog open s=f': [{ 'lmcr-view slot=content d=h g=lg': [
  { 'lmcr-view d=v g=md w=1fg': [{ 'div#particleCanvas class=previewCanvas data-testid=particle-preview-canvas': [] }, BACKGROUND_ENTRY] },
  { '$if particleStepOne || particleEditing': [{ 'lmcr-view w=360': [
    { 'lmcr-form#particleForm :form=${particleForm} :defaultValues=${particleDefaults}': [{ '$if particleEditing': [TABS] }] },
  ] }] },
] }] }] };

export const particles = mediaResourcePage({
  componentName: 'vlm-particles',
  slotPrefix: 'particle',
  itemsPerRowConfigKey: 'groupParticlesView.itemsPerRow',
  grid: 'vlm-catalog-resources-view',
  store: particlesStore,
  handlers: particlesHandlers,
  detailSlots: DETAIL_SLOTS,
  overlays: [PARTICLE_DIALOG, BACKGROUND_SELECTOR],
  cardEvents: {
    'item-click': 'handleParticleItemClick', 'item-dblclick': 'handleParticleItemDoubleClick', 'item-edit': 'handleParticleItemEdit',
    'add-click': 'handleAddParticleClick',
  },
  refs: {
    particleCanvas: {},
    particleDialog: on({ close: 'handleParticleDialogClose' }),
    particleForm: on({ 'form-change': 'handleParticleFormChange', 'form-action': 'handleParticleFormActionClick', 'add-option-click': 'handleParticleFormAddOptionClick' }),
    '.particleTab': on({ click: 'handleParticleTabClick' }),
    particleBackground: on({ click: 'handleParticleBackgroundClick' }),
    ...imageChoiceRefs({
      choose: 'handleParticleBackgroundSelected', cancel: 'handleParticleBackgroundSelectorCancel', submit: 'handleParticleBackgroundSelectorSubmit',
    }),
  },
  styles: {
    '.previewCanvas': { width: '100%', background: '#000' },
    ...IMAGE_CHOICE_STYLES,
  },
});
