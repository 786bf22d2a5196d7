// "vlm-colors": the project's named colors by folder as swatches, searchable by name, description, tag or hex.
import { catalogPage, dialog, formDialog, gridCentre, on } from '../engine/catalogResourcePage.js';
import { colorsHandlers } from './colorsHandlers.js';
import { colorsStore } from './colorsStore.js';

export const colors = catalogPage({
  componentName: 'vlm-colors',
  centre: gridCentre('vlm-catalog-resources-view'),
  gridEvents: { 'item-click': 'handleColorItemClick', 'item-dblclick': 'handleColorItemDoubleClick', 'item-edit': 'handleItemEdit', 'add-click': 'handleAddClick' },
  tagSlot: 'color-tags',
  detailSlots: [{ 'lmcr-view#detailSwatch slot=color-preview class=detailSwatch w=f h=120 br=md bw=xs bc=bo cur=pointer :bgi=${selectedSwatch}': [] }],
  dialogs: [
    formDialog('isAddDialogOpen', 'addDialog', 'addForm', 'addForm', 'addDefaultValues'),
    formDialog('isEditDialogOpen', 'editDialog', 'editForm', 'editForm', 'editDefaultValues'),
    dialog('isPreviewDialogOpen', 'previewDialog', 480, [{ 'lmcr-view class=previewSwatch w=f h=320 br=md :bgi=${selectedSwatch}': [] }]),
  ],
  refs: {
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
