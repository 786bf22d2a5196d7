// The fonts page store: the media page store configured for fonts, plus the font information cache.
import { createMediaResourcePageStore } from '../engine/mediaPageStore.js';
import { ACCEPTED_FONT_TYPES, FONT_EDIT_FORM, buildFontCard, buildFontDetailFields, buildPendingFontCard } from './fontFiles.js';

const base = createMediaResourcePageStore({
  itemType: 'font', resourceType: 'fonts', title: 'Fonts', selectedResourceId: 'fonts', resourceCategory: 'userInterface',
  uploadText: 'Upload', acceptedFileTypes: ACCEPTED_FONT_TYPES, previewMenuLabel: null,
  centerItemContextMenuItems: [{ label: 'Edit', value: 'edit-item' }, { label: 'Delete', value: 'delete-item' }],
  buildMediaItem: buildFontCard, buildPendingMediaItem: buildPendingFontCard, buildDetailFields: buildFontDetailFields,
  createEditForm: () => FONT_EDIT_FORM,
  tagging: { scopeKey: 'fonts', tagFilterPlaceholder: 'Filter tags' },
  extraState: () => ({ fontInfoById: {} }),
  extendViewData: (state) => ({ selectedFontInfo: (state.selectedItemId && state.fontInfoById[state.selectedItemId]) || null }),
});

export const fontsStore = {
  ...base,
  cacheFontInfo: ({ state }, { itemId, fontInfo }) => {
    state.fontInfoById[itemId] = fontInfo;
  },
};
