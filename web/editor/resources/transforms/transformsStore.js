// The transforms page store: the engine's page store over "transforms", plus the add, edit and preview dialog
// with its preview images and the image selector.
import { createCatalogResourcePageStore } from '../engine/catalogPageStore.js';
import { defaultMatchesSearch } from '../engine/mediaPageStore.js';
import { tagOptions } from '../tags/tagState.js';
import { stableValue } from './stableValue.js';
import { ANCHOR_OPTIONS, buildTransformForm, previewAspectRatio, transformToFormValues } from './transformValues.js';

const DEFAULT_RESOLUTION = { width: 1920, height: 1080 };
export const PREVIEW_TARGETS = Object.freeze({ 'preview-background': 'BG Image', 'preview-target': 'Target Image' });
const SELECTOR_TITLES = { 'preview-background': 'Select Background', 'preview-target': 'Select Target Image' };
const IMAGE_KEYS = { 'preview-background': 'backgroundImageId', 'preview-target': 'targetImageId' };

const PLACEMENT = ['x', 'y', 'scaleX', 'scaleY', 'rotation', 'anchorX', 'anchorY'];

/** A card drawing the transform's placement on a canvas shaped like the project's screen. */
export const transformCard = (item, { resolution } = {}) => ({
  id: item.id, name: item.name, cardKind: 'transform', tagIds: item.tagIds,
  transform: Object.fromEntries(PLACEMENT.map((key) => [key, item[key]])), resolution,
});

const numberText = (value, fallback) => String(typeof value === 'number' ? value : fallback);

export const transformDetailFields = (item) => [
  ...(item.previewFileId || item.thumbnailFileId ? [{ type: 'slot', slot: 'transform-preview' }] : []),
  { type: 'description', value: item.description ?? '' },
  { type: 'slot', slot: 'transform-tags', label: 'Tags' },
  ...[['Position X', item.x, 0], ['Position Y', item.y, 0], ['Scale X', item.scaleX, 1], ['Scale Y', item.scaleY, 1], ['Anchor X', item.anchorX, 0], ['Anchor Y', item.anchorY, 0]]
    .map(([label, value, fallback]) => ({ type: 'text', label, value: numberText(value, fallback) })),
];

/** The images of the project that are pictures, in collection order. */
export const imageItems = (images) => Object.entries(images?.items ?? {})
  .filter(([, item]) => item?.type === 'image').map(([id, item]) => ({ id, ...item }));

const closedSelector = () => ({ open: false, target: undefined, selectedImageId: undefined, originalImageId: undefined });
const closedFullImage = () => ({ visible: false, imageId: undefined, fileId: undefined });

const extraState = () => ({
  resolution: { ...DEFAULT_RESOLUTION }, imagesData: { items: {}, tree: [] },
  dialog: { open: false, mode: 'form', editItemId: undefined, targetGroupId: undefined, defaults: transformToFormValues(), values: transformToFormValues() },
  previewImages: { backgroundImageId: undefined, targetImageId: undefined },
  selector: closedSelector(),
  fullImagePreview: closedFullImage(),
});

const extraActions = {
  setProjectContext({ state }, { resolution, imagesData }) {
    state.resolution = resolution;
    state.imagesData = imagesData ?? { items: {}, tree: [] };
    const exists = (id) => id && state.imagesData.items?.[id]?.type === 'image';
    for (const key of Object.values(IMAGE_KEYS)) if (!exists(state.previewImages[key])) state.previewImages[key] = undefined;
  },
  openTransformDialog({ state }, { mode, item, targetGroupId }) {
    const values = transformToFormValues(item);
    state.dialog = { open: true, mode, editItemId: item?.id, targetGroupId: targetGroupId === '_root' ? undefined : targetGroupId, defaults: values, values };
    state.previewImages = { backgroundImageId: item?.preview?.background?.imageId, targetImageId: item?.preview?.target?.imageId };
    state.selector = closedSelector();
  },
  closeTransformDialog({ state }) {
    state.dialog = { ...state.dialog, open: false };
    state.selector = closedSelector();
  },
  setDialogValues({ state }, { values }) { state.dialog = { ...state.dialog, values }; },
  openImageSelector({ state }, { target }) {
    const current = state.previewImages[IMAGE_KEYS[target]];
    state.selector = { open: true, target, selectedImageId: current, originalImageId: current };
  },
  chooseSelectorImage({ state }, { imageId }) {
    state.selector = { ...state.selector, selectedImageId: imageId };
    state.previewImages[IMAGE_KEYS[state.selector.target]] = imageId;
  },
  cancelImageSelector({ state }) {
    if (state.selector.target) state.previewImages[IMAGE_KEYS[state.selector.target]] = state.selector.originalImageId;
    state.selector = closedSelector();
    state.fullImagePreview = closedFullImage();
  },
  confirmImageSelector({ state }) {
    state.selector = closedSelector();
    state.fullImagePreview = closedFullImage();
  },
  showFullImage({ state }, { imageId }) {
    const image = state.imagesData.items?.[imageId];
    state.fullImagePreview = image?.fileId ? { visible: true, imageId, fileId: image.fileId } : closedFullImage();
  },
  closeFullImage({ state }) { state.fullImagePreview = closedFullImage(); },
};

/** The image records of the dialog's chosen images ({id, fileId, width, height}) or undefined. */
export function chosenPreviewImages(state) {
  const image = (id) => (id && state.imagesData.items?.[id] ? { id, ...state.imagesData.items[id] } : undefined);
  return { background: image(state.previewImages.backgroundImageId), target: image(state.previewImages.targetImageId) };
}

const dialogForm = stableValue((editMode, resolution, options) => {
  const form = buildTransformForm({ editMode, resolution });
  return { ...form, fields: form.fields.map((field) => (field.type === 'tag-select' ? { ...field, options } : field)) };
});

const dialogDefaults = stableValue((defaults) => ({
  ...defaults, anchor: ANCHOR_OPTIONS.find(({ value }) => value.anchorX === defaults.anchor.anchorX && value.anchorY === defaults.anchor.anchorY)?.value ?? null,
}));

function extendViewData(state) {
  const selected = state.selectedItemId ? state.data.items?.[state.selectedItemId] : undefined;
  const chosen = chosenPreviewImages(state);
  const entryOf = (target) => {
    const image = target === 'preview-background' ? chosen.background : chosen.target;
    return { target, label: PREVIEW_TARGETS[target], name: image?.name ?? 'None', fileId: image ? image.thumbnailFileId ?? image.fileId : null };
  };
  return {
    selectedTransformPreviewFileId: selected?.previewFileId ?? selected?.thumbnailFileId ?? null,
    transformDialogOpen: state.dialog.open, transformDialogIsForm: state.dialog.mode === 'form',
    transformForm: dialogForm(Boolean(state.dialog.editItemId), state.resolution, tagOptions(state.tagsData)),
    transformDefaults: dialogDefaults(state.dialog.defaults),
    previewAspect: previewAspectRatio(state.resolution),
    previewEntries: Object.keys(PREVIEW_TARGETS).map(entryOf),
    fullImageFileId: state.fullImagePreview.visible ? state.fullImagePreview.fileId : null,
    selectorOpen: state.selector.open, selectorTitle: SELECTOR_TITLES[state.selector.target] ?? '',
    selectorImages: imageItems(state.imagesData).map((image) => ({
      id: image.id, name: image.name ?? '', fileId: image.thumbnailFileId ?? image.fileId ?? null, selected: String(image.id === state.selector.selectedImageId),
    })),
  };
}

export const transformsStore = createCatalogResourcePageStore({
  itemType: 'transform', resourceType: 'transforms', title: 'Transforms', resourceCategory: 'assets',
  matchesSearch: defaultMatchesSearch, imageHeight: 150, maxWidth: 300, emptyMessage: 'No transforms found',
  centerItemContextMenuItems: [{ label: 'Edit', value: 'edit-item' }, { label: 'Duplicate', value: 'duplicate-item' }, { label: 'Delete', value: 'delete-item' }],
  buildCatalogItem: transformCard, buildDetailFields: transformDetailFields, hiddenMobileDetailSlots: ['transform-preview'],
  tagging: { scopeKey: 'transforms', tagFilterPlaceholder: 'Filter tags' },
  extraState, extraActions, extendViewData,
});
