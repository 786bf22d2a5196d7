// The fonts page store: the media page store configured for fonts, plus the font information cache and the
// preview dialog's font.
import { createMediaResourcePageStore } from '../engine/mediaPageStore.js';
import { ACCEPTED_FONT_TYPES, FONT_EDIT_FORM, buildFontCard, buildFontDetailFields, buildPendingFontCard } from './fontFiles.js';

const base = createMediaResourcePageStore({
  itemType: 'font', resourceType: 'fonts', title: 'Fonts', selectedResourceId: 'fonts', resourceCategory: 'userInterface',
  uploadText: 'Upload', acceptedFileTypes: ACCEPTED_FONT_TYPES, previewMenuLabel: null,
  centerItemContextMenuItems: [{ label: 'Edit', value: 'edit-item' }, { label: 'Delete', value: 'delete-item' }],
  buildMediaItem: buildFontCard, buildPendingMediaItem: buildPendingFontCard, buildDetailFields: buildFontDetailFields,
  createEditForm: () => FONT_EDIT_FORM,
  tagging: { scopeKey: 'fonts', tagFilterPlaceholder: 'Filter tags' },
  extraState: () => ({ fontInfoById: {}, previewFontItemId: undefined, isModalOpen: false }),
  extendViewData: (state) => {
    const item = state.previewFontItemId ? state.data.items?.[state.previewFontItemId] : undefined;
    const info = (state.previewFontItemId && state.fontInfoById[state.previewFontItemId]) || null;
    return {
      selectedFontInfo: (state.selectedItemId && state.fontInfoById[state.selectedItemId]) || null,
      isModalOpen: state.isModalOpen, modalTitle: String(item?.name ?? ''), modalFontInfo: info,
      modalPreviewRows: (info?.previewRows ?? []).map((row) => ({ label: row.label, glyphs: [...(row.glyphs ?? [])] })),
      modalGlyphList: [...(info?.glyphs ?? [])],
      modalLook: { fontFileId: String(item?.fileId ?? ''), size: '24' },
    };
  },
});

export const fontsStore = {
  ...base,
  cacheFontInfo: ({ state }, { itemId, fontInfo }) => {
    state.fontInfoById[itemId] = fontInfo;
  },
  setPreviewFontItemId: ({ state }, { itemId }) => {
    state.previewFontItemId = itemId;
  },
  setModalOpen: ({ state }, { isOpen }) => {
    state.isModalOpen = Boolean(isOpen);
  },
};
