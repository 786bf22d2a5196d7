// "vlm-particles": particle effects by folder; a new one starts from a preset and a texture with a live preview,
// then a tabbed editor; the effect is drawn once more on save and stored as its thumbnail.
import { mediaResourcePage, on } from '../engine/mediaResourcePage.js';
import { particlesHandlers } from './particlesHandlers.js';
import { particlesStore } from './particlesStore.js';

const DETAIL_SLOTS = [
  { '$if selectedParticlePreviewFileId': [{ 'lmcr-view slot=particle-preview': [{ 'vlm-file-image :fileId=${selectedParticlePreviewFileId} w=f h=160': [] }] }] },
  { '$if selectedTextureImageId': [{ 'lmcr-view slot=particle-texture': [{ 'vlm-file-image :imageId=${selectedTextureImageId} w=f h=80': [] }] }] },
];

const TABS = { 'lmcr-view slot=particle-form-tabs d=h g=xs wrap': [{ '$for tab in particleTabs': [
  { 'lmcr-button class=particleTab data-tab=${tab.id} data-testid=particle-tab-${tab.id} s=sm :v=${tab.variant}': '${tab.label}' },
] }] };

const PARTICLE_DIALOG = { '$if particleDialogOpen': [{ 'lmcr-dialog#particleDialog open s=f': [{ 'lmcr-view slot=content d=h g=lg': [
  { 'lmcr-view d=v w=1fg': [{ 'div#particleCanvas class=previewCanvas data-testid=particle-preview-canvas': [] }] },
  { '$if particleStepOne || particleEditing': [{ 'lmcr-view w=360': [
    { 'lmcr-form#particleForm :form=${particleForm} :defaultValues=${particleDefaults}': [{ '$if particleEditing': [TABS] }] },
  ] }] },
] }] }] };

export const particles = mediaResourcePage({
  componentName: 'vlm-particles',
  slotPrefix: 'particle',
  itemsPerRowConfigKey: 'groupParticlesView.itemsPerRow',
  store: particlesStore,
  handlers: particlesHandlers,
  detailSlots: DETAIL_SLOTS,
  overlays: [PARTICLE_DIALOG],
  cardEvents: {
    'item-click': 'handleParticleItemClick', 'item-dblclick': 'handleParticleItemDoubleClick', 'item-edit': 'handleParticleItemEdit',
    'upload-click': 'handleAddParticleClick',
  },
  refs: {
    particleCanvas: {},
    particleDialog: on({ close: 'handleParticleDialogClose' }),
    particleForm: on({ 'form-change': 'handleParticleFormChange', 'form-action': 'handleParticleFormActionClick', 'add-option-click': 'handleParticleFormAddOptionClick' }),
    '.particleTab': on({ click: 'handleParticleTabClick' }),
  },
  styles: { '.previewCanvas': { width: '100%', background: '#000' } },
});
