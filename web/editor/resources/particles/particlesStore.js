// The particles page store: the engine's page store over "particles", plus the two-step dialog (preset and
// texture, then the tabbed editor) with its live preview.
import { findImageItem } from '../../../export/particles.js';
import { createCatalogResourcePageStore } from '../engine/catalogPageStore.js';
import { defaultMatchesSearch } from '../engine/mediaPageStore.js';
import { stableValue } from '../transforms/stableValue.js';
import { imageItems } from '../transforms/transformsStore.js';
import { createParticleForm, PARTICLE_TABS, particleEditorForm } from './particleDialogForms.js';
import { DEFAULT_PRESET_ID } from './presets.js';

const capitalised = (text) => text.charAt(0).toUpperCase() + text.slice(1);
const isRecord = (value) => typeof value === 'object' && value !== null && !Array.isArray(value);

export const particleCard = (item) => ({
  id: item.id, name: item.name, cardKind: 'layout', cardVariant: 'thumbnail', previewFileId: item.thumbnailFileId, canPreview: false, tagIds: item.tagIds,
});

/** What the detail says of a texture that is not an image of the project. */
export function textureText(texture, images) {
  if (typeof texture === 'string' && texture) return String(findImageItem(images, texture)?.name ?? texture);
  if (isRecord(texture) && Array.isArray(texture.items)) return `${capitalised(String(texture.mode ?? 'random'))} selector`;
  if (isRecord(texture)) return 'Legacy shape';
  return 'Not set';
}

export function particleDetailFields(item, state) {
  const { emission = {}, appearance = {} } = isRecord(item.modules) ? item.modules : {};
  const texture = appearance.texture;
  const whole = (value) => (typeof value === 'number' ? String(Math.round(value)) : '');
  return [
    ...(item.thumbnailFileId ? [{ type: 'slot', slot: 'particle-preview' }] : []),
    { type: 'description', value: item.description ?? '' },
    { type: 'slot', slot: 'particle-tags', label: 'Tags' },
    { type: 'text', label: 'Canvas Size', value: `${whole(item.width)} × ${whole(item.height)}` },
    { type: 'text', label: 'Emission', value: capitalised(String(emission.mode ?? 'continuous')) },
    { type: 'text', label: 'Source', value: capitalised(String(emission.source?.kind ?? 'rect')) },
    findImageItem(state.imagesData, texture)
      ? { type: 'slot', slot: 'particle-texture', label: 'Texture Image' }
      : { type: 'text', label: 'Texture Image', value: textureText(texture, state.imagesData) },
    { type: 'text', label: 'Seed', value: item.seed === null || item.seed === undefined ? '' : String(item.seed) },
  ];
}

const closedDialog = () => ({
  open: false, step: 'preset', editItemId: undefined, targetGroupId: undefined, base: undefined, initial: {}, values: {}, tab: 'basics',
  backgroundImageId: undefined,
});

const closedSelector = () => ({ open: false, selectedImageId: undefined, originalImageId: undefined });

const extraState = () => ({
  resolution: { width: 1920, height: 1080 }, imagesData: { items: {}, tree: [] }, dialog: closedDialog(), backgroundSelector: closedSelector(),
});

const isImage = (images, id) => Boolean(id) && images.items?.[id]?.type === 'image';

const extraActions = {
  setProjectContext({ state }, { resolution, imagesData }) {
    state.resolution = resolution;
    state.imagesData = imagesData ?? { items: {}, tree: [] };
    if (!isImage(state.imagesData, state.dialog.backgroundImageId)) state.dialog.backgroundImageId = undefined;
  },
  /** `step` is "preset", "editor" or "preview"; `values` the form values it opens with. */
  openParticleDialog({ state }, { step, editItemId, targetGroupId, base, values }) {
    state.dialog = {
      ...closedDialog(), open: true, step, editItemId, targetGroupId: targetGroupId === '_root' ? undefined : targetGroupId, base, initial: values, values };
    state.backgroundSelector = closedSelector();
  },
  /** The background selector applies each choice at once; cancelling restores the one it opened with. */
  openBackgroundSelector({ state }) {
    const current = state.dialog.backgroundImageId;
    state.backgroundSelector = { open: true, selectedImageId: current, originalImageId: current };
  },
  chooseBackgroundImage({ state }, { imageId }) {
    state.backgroundSelector = { ...state.backgroundSelector, selectedImageId: imageId };
    state.dialog.backgroundImageId = imageId;
  },
  cancelBackgroundSelector({ state }) {
    if (state.backgroundSelector.open) state.dialog.backgroundImageId = state.backgroundSelector.originalImageId;
    state.backgroundSelector = closedSelector();
  },
  confirmBackgroundSelector({ state }) { state.backgroundSelector = closedSelector(); },
  /** Step 1 ends: the editor opens on "Basics" with the values chosen so far, which are its starting point. */
  showParticleEditor({ state }, { base, values }) {
    state.dialog = { ...state.dialog, step: 'editor', base, initial: values, values, tab: 'basics' };
  },
  setParticleValues({ state }, { values, base }) { state.dialog = { ...state.dialog, values, ...(base ? { base } : {}) }; },
  setParticleTab({ state }, { tab }) { state.dialog = { ...state.dialog, tab }; },
  closeParticleDialog({ state }) {
    state.dialog = { ...state.dialog, open: false };
    state.backgroundSelector = closedSelector();
  },
};

/** The image record ({id, fileId, ...}) of the dialog's background, or undefined. */
export function dialogBackground(state) {
  const id = state.dialog.backgroundImageId;
  return isImage(state.imagesData, id) ? { id, ...state.imagesData.items[id] } : undefined;
}

const dialogForm = stableValue((step, editing, tab, images) => (step === 'preset'
  ? createParticleForm(images)
  : particleEditorForm({ editing, tab, images })));

function extendViewData(state) {
  const selected = state.selectedItemId ? state.data.items?.[state.selectedItemId] : undefined;
  const images = imageItems(state.imagesData);
  const { dialog } = state;
  const texture = selected?.modules?.appearance?.texture;
  const background = dialogBackground(state);
  return {
    selectedParticlePreviewFileId: selected?.thumbnailFileId ?? null,
    selectedTextureImageId: findImageItem(state.imagesData, texture) ? texture : null,
    particleDialogOpen: dialog.open,
    particleStepOne: dialog.step === 'preset',
    particleEditing: dialog.step === 'editor',
    particleForm: dialogForm(dialog.step, Boolean(dialog.editItemId), dialog.tab, images.map(({ id, name }) => ({ id, name }))),
    particleDefaults: dialog.values,
    particleTabs: PARTICLE_TABS.map(({ id, label }) => ({ id, label, variant: id === dialog.tab ? 'pr' : 'gh' })),
    particleBackgroundName: background?.name ?? 'None',
    particleBackgroundFileId: background ? background.thumbnailFileId ?? background.fileId ?? null : null,
    backgroundSelectorOpen: state.backgroundSelector.open,
    backgroundChoices: images.map((image) => ({
      id: image.id, name: image.name ?? '', fileId: image.thumbnailFileId ?? image.fileId ?? null,
      selected: String(image.id === state.backgroundSelector.selectedImageId),
    })),
  };
}

export const DEFAULT_PARTICLE_VALUES = { presetId: DEFAULT_PRESET_ID, textureImageId: '' };

export const particlesStore = createCatalogResourcePageStore({
  itemType: 'particle', resourceType: 'particles', title: 'Particles', resourceCategory: 'animatedAssets',
  matchesSearch: defaultMatchesSearch, imageHeight: 150, maxWidth: 300,
  centerItemContextMenuItems: [{ label: 'Edit', value: 'edit-item' }, { label: 'Delete', value: 'delete-item' }],
  buildCatalogItem: particleCard, buildDetailFields: particleDetailFields, hiddenMobileDetailSlots: ['particle-preview'],
  tagging: { scopeKey: 'particles', tagFilterPlaceholder: 'Filter tags' },
  extraState, extraActions, extendViewData,
});
