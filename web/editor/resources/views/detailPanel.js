// vlm-detail-panel: a column of editable details. It changes nothing itself: each edit goes out as an event
// ("replace-item", "item-update", "color-updated", "text-style-updated", "request-image-groups",
// "image-selector-updated") for the page.
import { composite, list, send, textOf } from '../../../ui/library/composites/composite.js';
import { COLOR_FORM, FONT_ACCEPT, TEXT_STYLE_DEFAULTS, panelRows, popoverFormOf, textStyleFormOf } from './detailPanelRows.js';

const LABEL = { '$if row.label': [{ 'lmcr-text s=sm c=mu': '${row.label}' }] };

const ROW = {
  'lmcr-view class=field data-index=${row.index} data-kind=${row.kind} g=xs': [
    { '$if row.kind == "image"': [
      LABEL,
      { 'lmcr-view class=pickFile data-index=${row.index} :w=${row.w} :h=${row.h} :cur=${row.cursor}': [
        { '$if row.fileId': [{ 'vlm-file-image :fileId=${row.fileId} w=f h=f': [] }] },
      ] },
    ], '$elif row.kind == "text"': [
      LABEL,
      { 'lmcr-text class=editText data-index=${row.index} :s=${row.size} :cur=${row.cursor}': '${row.value}' },
    ], '$elif row.kind == "number"': [
      LABEL,
      { 'lmcr-text class=editText data-index=${row.index} s=sm :cur=${row.cursor}': '${row.value}' },
    ], '$elif row.kind == "select"': [
      LABEL,
      { 'lmcr-select class=choose data-index=${row.index} :options=${row.options} :selectedValue=${row.selected} :disabled=${row.readOnly}': [] },
    ], '$elif row.kind == "textStyle"': [
      LABEL,
      { 'lmcr-select class=chooseStyle data-index=${row.index} :options=${row.options} :selectedValue=${row.selected} :disabled=${row.readOnly}': [] },
    ], '$elif row.kind == "color"': [
      LABEL,
      { 'lmcr-view class=swatch data-index=${row.index} w=200 h=150 bw=xs bc=bo br=md :bgi=${row.swatch} :cur=${row.cursor}': [] },
    ], '$elif row.kind == "font"': [
      LABEL,
      { 'lmcr-view class=pickFile data-index=${row.index} w=200 h=150 :cur=${row.cursor}': [
        { 'vlm-font-preview :fontFamily=${row.fontFamily} :previewText=${row.previewText} fontSize=60 width=200 height=150': [] },
      ] },
    ], '$elif row.kind == "image-selector"': [
      LABEL,
      { '$if row.fileId': [{ 'lmcr-view d=v g=xs': [
        { 'lmcr-view class=selectImage data-index=${row.index} w=200 h=150 :cur=${row.cursor}': [{ 'vlm-file-image :fileId=${row.fileId} w=f h=f': [] }] },
        { '$if row.editable': [{ 'lmcr-button class=clearImage data-index=${row.index} v=se s=sm': 'Clear' }] },
      ] }], '$elif row.editable': [{ 'lmcr-view class=selectImage data-index=${row.index} w=200 h=150 bw=xs bc=bo br=md av=c ah=c cur=pointer': [
        { 'lmcr-text s=sm c=mu': 'Select Image' },
      ] }], '$else': [{ 'lmcr-view w=200 h=150 bw=xs bc=bo br=md av=c ah=c': [{ 'lmcr-text s=sm c=mu': 'No Image' }] }] },
    ], '$elif row.kind == "sounds"': [
      LABEL,
      { 'lmcr-view class=pickFile data-index=${row.index} :cur=${row.cursor}': [
        { '$if row.waveformDataFileId': [{ 'vlm-waveform-visualizer :waveformDataFileId=${row.waveformDataFileId} w=270 h=180': [] }] },
      ] },
    ] },
  ],
};

const fieldOf = (deps, element) => {
  const fieldIndex = Number(element.dataset.index);
  return { field: list(deps.props.fields)[fieldIndex], fieldIndex };
};

async function pickReplacement(deps, element) {
  const { field, fieldIndex } = fieldOf(deps, element);
  if (field?.editable !== true) return;
  const accept = field.type === 'font' ? FONT_ACCEPT : textOf(field.accept);
  const file = await deps.appService.pickFiles({ multiple: false, accept });
  if (file) send(deps, 'replace-item', { file, field, fieldIndex });
}

/** A dialog's submit: closes the dialog `dialog` (by `close`) and sends `type` with its field and `detailOf(values)`. */
const dialogSubmit = (dialog, close, type, detailOf) => (deps, { _event }) => {
  if (_event.detail?.actionId !== 'submit') return;
  const { fieldIndex } = deps.store.getState()[dialog];
  deps.store[close]();
  deps.render();
  send(deps, type, { fieldIndex, ...detailOf(_event.detail?.values ?? {}) });
};

export const detailPanel = composite({
  name: 'vlm-detail-panel',
  props: ['fields', 'emptyMessage', 'images', 'onFieldChange'],
  methods: {
    /** The page's answer to "request-image-groups": opens the image dialog over those groups. */
    showImageSelector({ fieldIndex, groups, currentValue }) {
      this.store.openImageDialog({ fieldIndex, groups: list(groups), imageId: currentValue ?? null });
      this.render();
    },
    /**
     * Opens the text style dialog for the field at `fieldIndex` with its current `values` (fontColor, fontStyle,
     * fontSize, fontWeight, previewText) and the page's colours and fonts to choose from ({label, value} each).
     */
    showTextStyleDialog({ fieldIndex, values, colorOptions, fontOptions }) {
      this.store.openTextStyleDialog({ fieldIndex, form: textStyleFormOf({ colorOptions, fontOptions }), values: { ...TEXT_STYLE_DEFAULTS, ...values } });
      this.render();
    },
  },
  template: [{
    'lmcr-view class=column d=v g=md p=md': [
      { '$if empty': [{ 'lmcr-text c=mu class=emptyMessage': '${emptyMessage}' }] },
      { '$for row in rows': [ROW] },
    ],
  },
  { '$if popover.open': [{ 'lmcr-popover#editPopover open :x=${popover.x} :y=${popover.y}': [{ 'lmcr-view slot=content p=sm w=260': [
    { 'lmcr-form#popoverForm :form=${popover.form} :defaultValues=${popover.values}': [] },
  ] }] }] },
  { '$if colorDialog.open': [{ 'lmcr-dialog#colorDialog open': [{ 'lmcr-view slot=content g=md w=360': [
    { 'lmcr-form#colorForm :form=${colorForm} :defaultValues=${colorDialog.values}': [] },
  ] }] }] },
  { '$if textStyleDialog.open': [{ 'lmcr-dialog#textStyleDialog open': [{ 'lmcr-view slot=content g=md w=420': [
    { 'lmcr-form#textStyleForm :form=${textStyleDialog.form} :defaultValues=${textStyleDialog.values}': [] },
  ] }] }] },
  { '$if imageDialog.open': [{ 'lmcr-dialog#imageDialog open': [{ 'lmcr-view slot=content d=v g=md w=720 h=480': [
    { 'lmcr-view h=1fg': [{ 'vlm-image-selector#imageSelector :groups=${imageDialog.groups} :selectedImageId=${imageDialog.imageId}': [] }] },
    { 'lmcr-view d=h g=sm ah=e': [
      { 'lmcr-button#imageCancel v=se': 'Cancel' },
      { 'lmcr-button#imageOk v=pr': 'OK' },
    ] },
  ] }] }] }],
  refs: {
    '.pickFile': { eventListeners: { click: { handler: 'handlePickFile' } } },
    '.editText': { eventListeners: { click: { handler: 'handleEditText' } } },
    '.choose': { eventListeners: { 'value-change': { handler: 'handleChoose' } } },
    '.chooseStyle': { eventListeners: { 'value-change': { handler: 'handleChooseStyle' } } },
    '.swatch': { eventListeners: { click: { handler: 'handleSwatchClick' } } },
    '.selectImage': { eventListeners: { click: { handler: 'handleSelectImage' } } },
    '.clearImage': { eventListeners: { click: { handler: 'handleClearImage' } } },
    editPopover: { eventListeners: { close: { handler: 'handlePopoverClose' } } },
    popoverForm: { eventListeners: { 'form-action': { handler: 'handlePopoverAction' } } },
    colorDialog: { eventListeners: { close: { handler: 'handleColorDialogClose' } } },
    colorForm: { eventListeners: { 'form-action': { handler: 'handleColorAction' } } },
    textStyleDialog: { eventListeners: { close: { handler: 'handleTextStyleDialogClose' } } },
    textStyleForm: { eventListeners: { 'form-action': { handler: 'handleTextStyleAction' } } },
    imageDialog: { eventListeners: { close: { handler: 'handleImageDialogClose' } } },
    imageSelector: { eventListeners: { 'image-selected': { handler: 'handleImagePicked' }, 'image-dblclick': { handler: 'handleImageOk' } } },
    imageCancel: { eventListeners: { click: { handler: 'handleImageDialogClose' } } },
    imageOk: { eventListeners: { click: { handler: 'handleImageOk' } } },
  },
  store: {
    createInitialState: () => ({
      popover: { open: false, x: 0, y: 0, fieldIndex: -1, form: null, values: {} },
      colorDialog: { open: false, fieldIndex: -1, values: { hex: '#ff0000' } },
      imageDialog: { open: false, fieldIndex: -1, groups: [], imageId: null },
      textStyleDialog: { open: false, fieldIndex: -1, form: null, values: {} },
    }),
    openTextStyleDialog: ({ state }, dialog) => { state.textStyleDialog = { open: true, ...dialog }; },
    closeTextStyleDialog: ({ state }) => { state.textStyleDialog.open = false; },
    openPopover: ({ state }, popover) => { state.popover = { open: true, ...popover }; },
    closePopover: ({ state }) => { state.popover.open = false; },
    openColorDialog: ({ state }, { fieldIndex, hex }) => { state.colorDialog = { open: true, fieldIndex, values: { hex } }; },
    closeColorDialog: ({ state }) => { state.colorDialog.open = false; },
    openImageDialog: ({ state }, { fieldIndex, groups, imageId }) => { state.imageDialog = { open: true, fieldIndex, groups, imageId }; },
    pickImage: ({ state }, { imageId }) => { state.imageDialog.imageId = imageId; },
    closeImageDialog: ({ state }) => { state.imageDialog = { open: false, fieldIndex: -1, groups: [], imageId: null }; },
    selectViewData: ({ state, props }) => {
      const rows = panelRows(props.fields, props.images).map((row) => ({
        ...row, cursor: row.editable ? 'pointer' : null, readOnly: !row.editable,
      }));
      return {
        rows, empty: rows.length === 0, emptyMessage: textOf(props.emptyMessage) || 'No selection',
        popover: state.popover, colorDialog: state.colorDialog, colorForm: COLOR_FORM, imageDialog: state.imageDialog,
        textStyleDialog: state.textStyleDialog,
      };
    },
  },
  handlers: {
    handlePickFile: (deps, { _event }) => pickReplacement(deps, _event.currentTarget),
    handleEditText: (deps, { _event }) => {
      const { field, fieldIndex } = fieldOf(deps, _event.currentTarget);
      if (field?.editable !== true) return;
      deps.store.openPopover({ x: _event.clientX, y: _event.clientY, fieldIndex, ...popoverFormOf(field) });
      deps.render();
    },
    handlePopoverClose: (deps) => {
      deps.store.closePopover();
      deps.render();
    },
    handlePopoverAction: (deps, { _event }) => {
      deps.store.closePopover();
      deps.render();
      if (_event.detail?.actionId === 'submit') send(deps, 'item-update', { formValues: _event.detail?.values ?? {} });
    },
    handleChoose: (deps, { _event }) => {
      const { field } = fieldOf(deps, _event.currentTarget);
      if (field?.editable === true) send(deps, 'item-update', { formValues: { [textOf(field.name)]: _event.detail?.value } });
    },
    handleChooseStyle: (deps, { _event }) => {
      const { field, fieldIndex } = fieldOf(deps, _event.currentTarget);
      if (field?.editable === true) deps.props.onFieldChange?.({ fieldName: textOf(field.name), value: _event.detail?.value, index: fieldIndex });
    },
    handleSwatchClick: (deps, { _event }) => {
      const { field, fieldIndex } = fieldOf(deps, _event.currentTarget);
      if (field?.editable !== true) return;
      deps.store.openColorDialog({ fieldIndex, hex: textOf(field.value) || '#ff0000' });
      deps.render();
    },
    handleColorDialogClose: (deps) => {
      deps.store.closeColorDialog();
      deps.render();
    },
    handleColorAction: dialogSubmit('colorDialog', 'closeColorDialog', 'color-updated', (values) => ({ hex: values.hex })),
    handleTextStyleDialogClose: (deps) => {
      deps.store.closeTextStyleDialog();
      deps.render();
    },
    handleTextStyleAction: dialogSubmit('textStyleDialog', 'closeTextStyleDialog', 'text-style-updated', (values) => {
      const { fontSize, fontColor, fontStyle, fontWeight, previewText } = { ...TEXT_STYLE_DEFAULTS, ...values };
      return { fontSize, fontColor, fontStyle, fontWeight, previewText };
    }),
    handleSelectImage: (deps, { _event }) => {
      const { field, fieldIndex } = fieldOf(deps, _event.currentTarget);
      if (field?.editable === true) send(deps, 'request-image-groups', { fieldIndex, currentValue: field.value ?? null });
    },
    handleClearImage: (deps, { _event }) => {
      const { fieldIndex } = fieldOf(deps, _event.currentTarget);
      send(deps, 'image-selector-updated', { fieldIndex, imageId: null });
    },
    handleImagePicked: (deps, { _event }) => {
      deps.store.pickImage({ imageId: _event.detail?.imageId ?? null });
      deps.render();
    },
    handleImageOk: (deps) => {
      const { fieldIndex, imageId } = deps.store.getState().imageDialog;
      deps.store.closeImageDialog();
      deps.render();
      send(deps, 'image-selector-updated', { fieldIndex, imageId });
    },
    handleImageDialogClose: (deps) => {
      deps.store.closeImageDialog();
      deps.render();
    },
  },
});
