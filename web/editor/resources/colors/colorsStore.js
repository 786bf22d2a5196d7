// The colors page store: the catalog page store configured for colors, the add dialog's target folder and the
// swatch preview dialog.
import { createCatalogResourcePageStore } from '../engine/catalogPageStore.js';
import { TAG_FIELD } from '../tags/tagState.js';
import { colorMatches, rgbText } from './colorValues.js';

const HEX = /^#[0-9a-f]{6}$/i;
/** The stored hex when it is one, else white: only a checked hex reaches the swatch's gradient. */
export const swatchHexOf = (hex) => (HEX.test(String(hex ?? '')) ? hex : '#ffffff');
export const swatchImage = (hex) => `linear-gradient(${swatchHexOf(hex)}, ${swatchHexOf(hex)})`;

const field = (name, type, label, required) => ({ name, type, label, ...(required ? { required: true } : {}) });
const button = (label) => ({ buttons: [{ id: 'submit', label, validate: true }] });

export const ADD_COLOR_FORM = {
  title: 'Add Color',
  fields: [field('name', 'input-text', 'Color Name', true), field('description', 'input-textarea', 'Description'), TAG_FIELD, field('hex', 'color-picker', 'Color', true)],
  actions: button('Add Color'),
};

export const EDIT_COLOR_FORM = {
  title: 'Edit Color',
  fields: [field('name', 'input-text', 'Name', true), field('description', 'input-textarea', 'Description'), TAG_FIELD, field('hex', 'color-picker', 'Color', true)],
  actions: button('Update Color'),
};

/** A swatch card of the catalog grid, its hex written under the name. */
export const colorCard = (item) => ({
  id: item.id, name: item.name, cardKind: 'color', swatchHex: swatchHexOf(item.hex), caption: item.hex ?? '', tagIds: item.tagIds,
});

const CARD_MENU = [{ label: 'Edit', value: 'edit-item' }, { label: 'Delete', value: 'delete-item' }];

const colorDetailFields = (item) => [
  { type: 'slot', slot: 'color-preview', label: '' },
  { type: 'description', value: item.description ?? '' },
  { type: 'slot', slot: 'color-tags', label: 'Tags' },
  { type: 'text', label: 'Hex Value', value: item.hex ?? '' },
  { type: 'text', label: 'RGB Value', value: rgbText(item.hex) },
];

export const colorsStore = createCatalogResourcePageStore({
  itemType: 'color', resourceType: 'colors', title: 'Colors',
  matchesSearch: (item, query, { tagNames }) => colorMatches(item, query, tagNames),
  buildCatalogItem: colorCard, buildDetailFields: colorDetailFields, createEditForm: () => EDIT_COLOR_FORM,
  centerItemContextMenuItems: CARD_MENU, hiddenMobileDetailSlots: ['color-preview'],
  tagging: { scopeKey: 'colors', tagFilterPlaceholder: 'Filter tags' },
  extraState: () => ({
    isPreviewDialogOpen: false, isAddDialogOpen: false, targetGroupId: null,
    addDefaultValues: { name: '', description: '', tagIds: [], hex: '#ffffff' },
  }),
  extraActions: {
    openAddDialog({ state }, { groupId }) { Object.assign(state, { isAddDialogOpen: true, targetGroupId: groupId ?? null }); },
    closeAddDialog({ state }) { state.isAddDialogOpen = false; },
    openPreviewDialog({ state }) { state.isPreviewDialogOpen = true; },
    closePreviewDialog({ state }) { state.isPreviewDialogOpen = false; },
  },
  extendViewData: (state) => {
    const selected = state.selectedItemId ? state.data.items?.[state.selectedItemId] : undefined;
    return {
      selectedSwatch: swatchImage(selected?.hex),
      isAddDialogOpen: state.isAddDialogOpen, addForm: ADD_COLOR_FORM, addDefaultValues: state.addDefaultValues,
      isPreviewDialogOpen: state.isPreviewDialogOpen,
    };
  },
});
