// "vlm-colors": the project's named colors by folder as swatches, searchable by name, description, tag or hex.
import { cardEvents, catalogPage, dialog, formDialog, groupedCentre, on } from '../engine/catalogResourcePage.js';
import { colorsHandlers } from './colorsHandlers.js';
import { colorsStore } from './colorsStore.js';

const CARD = {
  'lmcr-view class=card data-id=${card.id} data-selected=${card.selected} d=v bw=xs br=md :bc=${card.borderColor} overflow cur=pointer': [
    { 'lmcr-view class=swatch w=f h=72 :bgi=${card.swatch}': [] },
    { 'lmcr-view ph=sm pv=xs': [{ 'lmcr-text s=sm class=cardName': '${card.name}' }, { 'lmcr-text s=xs c=mu class=cardHex': '${card.hex}' }] },
  ],
};

const GROUP_BODY = { 'lmcr-grid class=cards g=md cols="repeat(auto-fill, minmax(120px, 1fr))"': [{ '$for card in group.cards': [CARD] }] };

export const colors = catalogPage({
  componentName: 'vlm-colors',
  centre: groupedCentre(GROUP_BODY),
  tagSlot: 'color-tags',
  detailSlots: [{ 'lmcr-view#detailSwatch slot=color-preview class=detailSwatch w=f h=120 br=md bw=xs bc=bo cur=pointer :bgi=${selectedSwatch}': [] }],
  dialogs: [
    formDialog('isAddDialogOpen', 'addDialog', 'addForm', 'addForm', 'addDefaultValues'),
    formDialog('isEditDialogOpen', 'editDialog', 'editForm', 'editForm', 'editDefaultValues'),
    dialog('isPreviewDialogOpen', 'previewDialog', 480, [{ 'lmcr-view class=previewSwatch w=f h=320 br=md :bgi=${selectedSwatch}': [] }]),
  ],
  refs: {
    '.card': cardEvents('handleColorItemClick', 'handleColorItemDoubleClick'),
    detailView: on({ click: 'handleFormFieldClick' }),
    addDialog: on({ close: 'handleAddDialogClose' }),
    addForm: on({ 'form-action': 'handleAddFormAction', 'add-option-click': 'handleAddFormAddOptionClick' }),
    editDialog: on({ close: 'handleEditDialogClose' }),
    editForm: on({ 'form-action': 'handleEditFormAction', 'add-option-click': 'handleEditFormAddOptionClick' }),
    previewDialog: on({ close: 'handlePreviewDialogClose' }),
  },
  store: colorsStore,
  handlers: colorsHandlers,
});
