// vlm-square-image-crop-dialog: the cropper in a dialog whose confirm button waits for the picture.
import { composite, flag, send, textOf } from '../../ui/library/composites/composite.js';

export const CROP_DIALOG_DEFAULTS = {
  title: 'Crop Image',
  description: 'Drag the image and adjust zoom before saving the image.',
  confirmLabel: 'Use Crop',
};

export const squareImageCropDialog = composite({
  name: 'vlm-square-image-crop-dialog',
  props: ['open', 'file', 'title', 'description', 'confirmLabel'],
  methods: {
    getCroppedFile() {
      const cropper = this.shadowRoot?.querySelector('vlm-square-image-cropper');
      if (!cropper) return Promise.reject(new Error('Image crop is not ready.'));
      return cropper.getCroppedFile();
    },
  },
  template: [{
    '$if open': [{ 'lmcr-dialog#dialog open s=sm data-testid=crop-dialog': [{ 'lmcr-view slot=content g=md': [
      { 'lmcr-text s=lg': '${title}' },
      { 'lmcr-text s=sm c=mu': '${description}' },
      { 'vlm-square-image-cropper#cropper :file=${file}': [] },
      { 'lmcr-view d=h g=sm ah=e': [
        { 'lmcr-button#cancel v=se data-testid=crop-cancel': 'Cancel' },
        { 'lmcr-button#confirm v=pr data-testid=crop-confirm ?disabled=${notReady}': '${confirmLabel}' },
      ] },
    ] }] }],
  }],
  refs: {
    dialog: { eventListeners: { close: { handler: 'handleClose' } } },
    cropper: { eventListeners: { 'ready-state-changed': { handler: 'handleReady' } } },
    cancel: { eventListeners: { click: { handler: 'handleClose' } } },
    confirm: { eventListeners: { click: { handler: 'handleConfirm' } } },
  },
  store: {
    createInitialState: () => ({ isCropReady: false }),
    selectViewData: ({ state, props }) => ({
      open: flag(props.open),
      file: props.file ?? null,
      title: textOf(props.title) || CROP_DIALOG_DEFAULTS.title,
      description: textOf(props.description) || CROP_DIALOG_DEFAULTS.description,
      confirmLabel: textOf(props.confirmLabel) || CROP_DIALOG_DEFAULTS.confirmLabel,
      notReady: !state.isCropReady,
    }),
    setReady: ({ state }, { isReady }) => { state.isCropReady = isReady; },
  },
  handlers: {
    handleOnUpdate: (deps, { changedProp }) => {
      if (changedProp === 'file' || changedProp === 'open') deps.store.setReady({ isReady: false });
      deps.render();
    },
    handleReady: (deps, { _event }) => {
      _event.stopPropagation();
      deps.store.setReady({ isReady: Boolean(_event.detail?.isReady) });
      deps.render();
    },
    handleClose: (deps, { _event }) => {
      _event?.stopPropagation();
      deps.store.setReady({ isReady: false });
      deps.render();
      send(deps, 'close', {});
    },
    handleConfirm: (deps) => {
      if (deps.store.getState().isCropReady) send(deps, 'confirm', {});
    },
  },
});
