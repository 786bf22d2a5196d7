// The text styles page store: the catalog page store configured for text styles, with the colors and fonts it
// refers to, the add/edit dialog and its live preview, and the inline "Add New Color" and "Add New Font" dialogs.
import { createCatalogResourcePageStore } from '../engine/catalogPageStore.js';
import { defaultMatchesSearch } from '../engine/mediaPageStore.js';
import { DEFAULT_VALUES, previewLook, previewTextOf, textStyleForm } from './textStyleValues.js';

const emptyCollection = () => ({ items: {}, tree: [] });

/** The last result of `build` while its arguments stay the same: a form rebuilt on every render would reset. */
function lastOf(build) {
  let last;
  return (...args) => {
    if (!last || args.some((arg, index) => arg !== last.args[index])) last = { args, value: build(...args) };
    return last.value;
  };
}

const folderOptions = (collection) => [{ value: '_root', label: 'Root Folder' },
  ...Object.values(collection?.items ?? {}).filter((item) => item?.type === 'folder').map((item) => ({ value: item.id, label: String(item.name ?? '') }))];

const addColorForm = lastOf((colors) => ({
  title: 'Add New Color', description: 'Create a new color for text styles',
  fields: [
    { name: 'name', type: 'input-text', label: 'Color Name', required: true, placeholder: 'Enter the color name' },
    { name: 'description', type: 'input-textarea', label: 'Description', placeholder: 'Optional description for this color' },
    { name: 'hex', type: 'color-picker', label: 'Hex Value', required: true, description: 'Choose or enter a hex color value' },
    { name: 'folderId', type: 'select', label: 'Folder', required: true, options: folderOptions(colors), description: 'Choose where to save the color' },
  ],
  actions: { buttons: [{ id: 'submit', label: 'Add Color', validate: true }] },
}));

const addFontForm = lastOf((fonts) => ({
  title: 'Add New Font', description: 'Upload a new font for text styles',
  fields: [
    { name: 'description', type: 'input-textarea', label: 'Description', placeholder: 'Optional description for this font' },
    { name: 'folderId', type: 'select', label: 'Folder', options: folderOptions(fonts), description: 'Choose where to save the font' },
    { name: 'font-upload', type: 'slot', slot: 'font-upload', label: 'Font File', required: true, description: 'Click or drag and drop a font file here' },
  ],
  actions: { buttons: [{ id: 'submit', label: 'Add Font', validate: true }] },
}));

const styleForm = lastOf(textStyleForm);

const ITEM_MENU = [{ label: 'Rename', value: 'rename-item' }, { label: 'Duplicate', value: 'duplicate-item' }, { label: 'Delete', value: 'delete-item' }];

const CARD_MENU = [{ label: 'Duplicate', value: 'duplicate-item' }, { label: 'Delete', value: 'delete-item' }];

// The style as the preview painter draws it, from the colors and fonts it names.
const lookOf = (item, state) => previewLook({
  fontStyle: item.fontId, fontColor: item.colorId, strokeColor: item.strokeColorId, strokeWidth: item.strokeWidth,
  fontSize: item.fontSize, lineHeight: item.lineHeight, fontWeight: item.fontWeight,
}, { colors: state.colorsData, fonts: state.fontsData });

/** A card of the text style grid: the preview text in the style's font file, colors, outline and sizes. */
function styleCard(item, state) {
  const look = lookOf(item, state);
  return {
    id: item.id, name: item.name, cardKind: 'textStyle', previewText: previewTextOf(item), tagIds: item.tagIds,
    fontFamily: String(state.fontsData.items?.[item.fontId]?.fontFamily ?? ''), fontFileId: look.fontFileId || null,
    fontColor: look.color || 'currentColor', strokeColor: look.stroke || 'transparent', strokeWidth: look.strokeWidth,
    fontSize: look.size, lineHeight: look.lineHeight, fontWeight: look.weight,
  };
}

function styleDetailFields(item, state) {
  const colorName = (id) => String(state.colorsData.items?.[id]?.name ?? '');
  return [
    ...(state.isTouchMode ? [] : [{ type: 'slot', slot: 'text-style-preview', label: '' }]),
    { type: 'description', value: item.description ?? '' },
    { type: 'slot', slot: 'text-style-tags', label: 'Tags' },
    { type: 'text', label: 'Color', value: colorName(item.colorId) },
    { type: 'text', label: 'Outline Color', value: item.strokeColorId ? colorName(item.strokeColorId) : '' },
    { type: 'text', label: 'Outline Thickness', value: String(item.strokeColorId ? (item.strokeWidth ?? 0) : 0) },
    { type: 'text', label: 'Font', value: String(state.fontsData.items?.[item.fontId]?.fontFamily ?? '') },
    { type: 'text', label: 'Font Size', value: String(item.fontSize ?? '') },
    { type: 'text', label: 'Line Height', value: String(item.lineHeight ?? '') },
    { type: 'text', label: 'Font Weight', value: String(item.fontWeight ?? '') },
  ];
}

export const textStylesStore = createCatalogResourcePageStore({
  itemType: 'textStyle', resourceType: 'textStyles', title: 'Text Styles',
  matchesSearch: defaultMatchesSearch, buildCatalogItem: styleCard, buildDetailFields: styleDetailFields, centerItemContextMenuItems: CARD_MENU,
  tagging: { scopeKey: 'textStyles', tagFilterPlaceholder: 'Filter tags' },
  extraState: () => ({
    colorsData: emptyCollection(), fontsData: emptyCollection(), isDialogOpen: false, targetGroupId: null,
    editMode: false, editingItemId: undefined, isAddColorDialogOpen: false,
    newColorData: { name: '', description: '', hex: '#ff0000', folderId: '_root' }, isAddFontDialogOpen: false,
    selectedFontFile: undefined, hasSelectedFont: false, selectedFontFileName: '', dragDropText: 'Click or drag font file here',
    newFontData: { description: '', folderId: '_root' }, currentFormValues: { ...DEFAULT_VALUES }, defaultValues: { ...DEFAULT_VALUES },
  }),
  extraActions: {
    setResources({ state }, { colors, fonts }) {
      state.colorsData = colors ?? emptyCollection();
      state.fontsData = fonts ?? emptyCollection();
      // New options rebuild the open form, which starts again from its defaults: keep what was typed.
      if (state.isDialogOpen) state.defaultValues = { ...state.currentFormValues };
    },
    openStyleDialog({ state }, { itemId, groupId, values }) {
      Object.assign(state, {
        isDialogOpen: true, editMode: Boolean(itemId), editingItemId: itemId, targetGroupId: groupId ?? null,
        defaultValues: { ...DEFAULT_VALUES, ...values }, currentFormValues: { ...DEFAULT_VALUES, ...values },
      });
    },
    closeStyleDialog({ state }) { Object.assign(state, { isDialogOpen: false, editingItemId: undefined }); },
    setFormValues({ state }, { values }) { state.currentFormValues = { ...state.currentFormValues, ...values }; },
    setAddTarget({ state }, { field }) { state.addTargetField = field; },
    openAddColorDialog({ state }) { state.isAddColorDialogOpen = true; },
    closeAddColorDialog({ state }) { state.isAddColorDialogOpen = false; },
    openAddFontDialog({ state }) { state.isAddFontDialogOpen = true; },
    closeAddFontDialog({ state }) { Object.assign(state, { isAddFontDialogOpen: false, selectedFontFile: undefined, hasSelectedFont: false, selectedFontFileName: '' }); },
    setFontFile({ state }, { upload, fileName }) { Object.assign(state, { selectedFontFile: upload, hasSelectedFont: true, selectedFontFileName: fileName }); },
  },
  extendViewData: (state) => {
    const resources = { colors: state.colorsData, fonts: state.fontsData };
    const selected = state.selectedItemId ? state.data.items?.[state.selectedItemId] : undefined;
    return {
      itemContextMenuItems: ITEM_MENU,
      isDialogOpen: state.isDialogOpen,
      styleForm: styleForm(state.editMode ? 'edit' : 'add', state.colorsData, state.fontsData),
      defaultValues: state.defaultValues,
      dialogPreviewText: previewTextOf(state.currentFormValues) || 'Preview',
      dialogPreviewInput: state.currentFormValues.previewText ?? '',
      dialogLook: previewLook(state.currentFormValues, resources),
      selectedCard: selected ? { previewText: previewTextOf(selected), look: lookOf(selected, state) } : undefined,
      isAddColorDialogOpen: state.isAddColorDialogOpen, addColorForm: addColorForm(state.colorsData), newColorData: state.newColorData,
      isAddFontDialogOpen: state.isAddFontDialogOpen, addFontForm: addFontForm(state.fontsData), newFontData: state.newFontData,
      fontFileText: state.hasSelectedFont ? state.selectedFontFileName : state.dragDropText,
    };
  },
});
