// "vlm-text-styles": the project's text styles by folder, each card showing its preview text in its own font,
// color, outline, size, line height and weight; the dialog previews the style live as it is edited.
import { catalogPage, dialog, gridCentre, on } from '../engine/catalogResourcePage.js';
import { paintedText } from './stylePainter.js';
import { textStylesHandlers } from './textStylesHandlers.js';
import { textStylesStore } from './textStylesStore.js';

const STYLE_DIALOG = dialog('isDialogOpen', 'styleDialog', 480, [
  { 'lmcr-form#editForm :form=${styleForm} :defaultValues=${defaultValues}': [] },
  { 'lmcr-view g=xs': [
    { 'lmcr-text s=sm': 'Preview Text' },
    { 'lmcr-input#previewTextInput :value=${dialogPreviewInput} placeholder="Preview text"': [] },
  ] },
  { 'lmcr-view class=dialogPreview p=md bw=xs bc=bo br=md bgc=mu': [paintedText('stylePreview', 'dialogLook', '${dialogPreviewText}')] },
]);

const ADD_COLOR_DIALOG = dialog('isAddColorDialogOpen', 'addColorDialog', 400, [
  { 'lmcr-form#addColorForm :form=${addColorForm} :defaultValues=${newColorData}': [] },
]);

const ADD_FONT_DIALOG = dialog('isAddFontDialogOpen', 'addFontDialog', 400, [
  { 'lmcr-form#addFontForm :form=${addFontForm} :defaultValues=${newFontData}': [
    { 'lmcr-view#fontDrop slot=font-upload h=80 bw=xs bc=bo br=md av=c ah=c cur=pointer': [{ 'lmcr-text s=sm c=mu class=fontFileText': '${fontFileText}' }] },
  ] },
]);

export const textStyles = catalogPage({
  componentName: 'vlm-text-styles',
  centre: gridCentre('vlm-text-style-resources-view'),
  gridEvents: {
    'item-click': 'handleTextStyleItemClick', 'item-dblclick': 'handleTextStyleItemDoubleClick', 'add-click': 'handleAddTextStyleClick',
    'item-duplicate': 'handleItemDuplicate',
  },
  tagSlot: 'text-style-tags',
  detailSlots: [{ '$if selectedCard': [{ 'lmcr-view slot=text-style-preview p=md bw=xs bc=bo br=md': [paintedText('stylePreview', 'selectedCard.look', '${selectedCard.previewText}')] }] }],
  dialogs: [STYLE_DIALOG, ADD_COLOR_DIALOG, ADD_FONT_DIALOG],
  refs: {
    styleDialog: on({ close: 'handleCloseDialog' }),
    editForm: on({ 'form-change': 'handleDialogFormChange', 'form-action': 'handleFormActionClick', 'add-option-click': 'handleTextStyleFormAddOptionClick' }),
    previewTextInput: on({ 'value-input': 'handlePreviewTextInput' }),
    addColorDialog: on({ close: 'handleAddColorDialogClose' }),
    addColorForm: on({ 'form-action': 'handleAddColorFormAction' }),
    addFontDialog: on({ close: 'handleAddFontDialogClose' }),
    addFontForm: on({ 'form-action': 'handleAddFontFormAction' }),
    fontDrop: { eventListeners: {
      click: { handler: 'handleFontFileSelected' }, dragover: { handler: 'handleFontFileDragOver', preventDefault: true },
      drop: { handler: 'handleFontFileDropped', preventDefault: true },
    } },
  },
  styles: { '.stylePreview': { 'white-space': 'pre-wrap', 'overflow-wrap': 'anywhere' } },
  store: textStylesStore,
  handlers: textStylesHandlers,
});
