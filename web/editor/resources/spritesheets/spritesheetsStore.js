// The sprite sheets page store: the engine's page store over "spritesheets" plus the import dialog and the
// clip FPS dialog.
import { createMediaResourcePageStore } from '../engine/mediaPageStore.js';
import { formatFileSize } from '../images/imageFiles.js';
import { TAG_FIELD } from '../tags/tagState.js';
import { clipSummaries } from './spritesheetImport.js';

export function spritesheetForm(editing) {
  return {
    title: editing ? 'Edit Spritesheet' : 'Add Spritesheet',
    fields: [
      { name: 'name', type: 'input-text', label: 'Name', required: true },
      { name: 'description', type: 'input-textarea', label: 'Description' },
      { name: 'spritesheet-image-source', type: 'slot', slot: 'spritesheet-image-source', label: 'Image' },
      { name: 'spritesheet-atlas-source', type: 'slot', slot: 'spritesheet-atlas-source', label: 'Spritesheet JSON' },
      TAG_FIELD,
      { name: 'width', type: 'input-number', label: 'Default Width' },
      { name: 'height', type: 'input-number', label: 'Default Height' },
      { name: 'spritesheet-clips', type: 'slot', slot: 'spritesheet-clips', label: 'Clips' },
    ],
    actions: { buttons: [{ id: 'submit', label: editing ? 'Update Spritesheet' : 'Add Spritesheet' }] },
  };
}

export const CLIP_FPS_FORM = {
  title: 'Clip FPS',
  fields: [{ name: 'fps', type: 'input-number', label: 'FPS' }],
  actions: { buttons: [{ id: 'submit', label: 'Update FPS' }] },
};

const size = (width, height) => (width > 0 && height > 0 ? `${width} × ${height}` : '');

export const spritesheetCard = (item) => ({
  id: item.id, name: item.name, cardKind: 'image', previewFileId: item.thumbnailFileId ?? item.fileId, canPreview: false, tagIds: item.tagIds,
});

export const spritesheetDetailFields = (item) => [
  { type: 'slot', slot: 'spritesheet-preview' },
  { type: 'description', value: item.description ?? '' },
  { type: 'slot', slot: 'spritesheet-tags', label: 'Tags' },
  { type: 'text', label: 'File Type', value: item.fileType ?? '' },
  { type: 'text', label: 'File Size', value: formatFileSize(item.fileSize) ?? '' },
  { type: 'text', label: 'Default Size', value: size(item.width, item.height) },
  { type: 'text', label: 'Sheet Size', value: size(item.sheetWidth, item.sheetHeight) },
  { type: 'text', label: 'Frames', value: String(item.frameCount ?? '') },
  { type: 'slot', slot: 'spritesheet-animations', label: 'Clips' },
];

const clipRows = (clips, overrides, chosenName) => clipSummaries(clips, overrides).map((clip) => ({
  ...clip, fpsText: `Clip FPS: ${clip.fps}`, loopText: clip.loop ? 'Loop' : 'Once', framesText: `${clip.frameCount} frames`,
  selected: String(clip.name === chosenName),
}));

/** The detail's clip: the one chosen for this item when it still has it, else its first. */
function detailClip(state, item) {
  const animations = item?.animations ?? {};
  const { itemId, name } = state.detailClip;
  const chosen = itemId === state.selectedItemId && Object.hasOwn(animations, name) ? name : Object.keys(animations)[0];
  return { name: chosen, animation: chosen === undefined ? null : animations[chosen] };
}

const extraState = () => ({
  dialog: { open: false, mode: 'create', itemId: undefined, parentId: undefined, revision: 0, defaults: { name: '', description: '', tagIds: [] } },
  sources: { png: null, json: null }, imported: undefined, previewUrl: undefined, fpsOverrides: {},
  clipFpsDialog: { clipName: undefined, revision: 0 },
  detailClip: { itemId: undefined, name: undefined },
});

const extraActions = {
  openDialog({ state }, { mode, itemId, parentId, defaults }) {
    state.dialog = { open: true, mode, itemId, parentId, revision: state.dialog.revision + 1, defaults };
    state.fpsOverrides = {};
  },
  closeDialog({ state }) {
    state.dialog = { ...state.dialog, open: false };
    Object.assign(state, { sources: { png: null, json: null }, imported: undefined, previewUrl: undefined, fpsOverrides: {} });
  },
  setDialogDefaults({ state }, { defaults }) { state.dialog = { ...state.dialog, defaults }; },
  setSources({ state }, { sources, imported, previewUrl }) { Object.assign(state, { sources, imported, previewUrl }); },
  openClipFps({ state }, { clipName }) { state.clipFpsDialog = { clipName, revision: state.clipFpsDialog.revision + 1 }; },
  closeClipFps({ state }) { state.clipFpsDialog = { ...state.clipFpsDialog, clipName: undefined }; },
  setClipFps({ state }, { clipName, fps }) { state.fpsOverrides = { ...state.fpsOverrides, [clipName]: fps }; },
  chooseDetailClip({ state }, { clipName }) { state.detailClip = { itemId: state.selectedItemId, name: clipName }; },
};

function extendViewData(state) {
  const selected = state.selectedItemId ? state.data.items?.[state.selectedItemId] : undefined;
  const item = state.dialog.itemId ? state.data.items?.[state.dialog.itemId] : undefined;
  const clips = state.imported?.clips ?? item?.animations ?? {};
  const jsonName = state.sources.json?.name ?? (item ? 'Current spritesheet JSON' : 'No JSON selected');
  const shown = detailClip(state, selected);
  const previewed = state.dialog.mode === 'preview' ? detailClip(state, item) : { animation: null };
  return {
    selectedPreviewFileId: selected?.fileId ?? null,
    selectedAtlas: selected?.jsonData ?? null,
    selectedAnimation: shown.animation,
    selectedClipRows: clipRows(selected?.animations ?? {}, {}, shown.name),
    dialogOpen: state.dialog.open, dialogIsPreview: state.dialog.mode === 'preview',
    dialogItemName: item?.name ?? '', dialogItemFileId: item?.fileId ?? null, dialogAtlas: item?.jsonData ?? null, dialogAnimation: previewed.animation,
    dialogPreviewClipRows: clipRows(item?.animations ?? {}, {}, previewed.name),
    dialogForm: spritesheetForm(state.dialog.mode === 'edit'), dialogDefaults: state.dialog.defaults,
    dialogPreviewUrl: state.previewUrl ?? null, dialogImageFileId: state.previewUrl ? null : item?.fileId ?? null,
    dialogJsonName: jsonName, dialogClipRows: clipRows(clips, state.fpsOverrides),
    clipFpsOpen: Boolean(state.clipFpsDialog.clipName), clipFpsForm: CLIP_FPS_FORM,
    clipFpsDefaults: { fps: String(clipSummaries(clips, state.fpsOverrides).find((clip) => clip.name === state.clipFpsDialog.clipName)?.fps ?? '') },
  };
}

export const spritesheetsStore = createMediaResourcePageStore({
  itemType: 'spritesheet', resourceType: 'spritesheets', title: 'Spritesheets', selectedResourceId: 'spritesheets', resourceCategory: 'animatedAssets',
  uploadText: 'Add', acceptedFileTypes: ['.png', '.json'], imageHeight: 150, maxWidth: 300,
  centerItemContextMenuItems: [{ label: 'Edit', value: 'edit-item' }, { label: 'Delete', value: 'delete-item' }],
  buildMediaItem: spritesheetCard, buildDetailFields: spritesheetDetailFields, hiddenMobileDetailSlots: ['spritesheet-preview'],
  tagging: { scopeKey: 'spritesheets', tagFilterPlaceholder: 'Filter tags' },
  extraState, extraActions, extendViewData,
});
