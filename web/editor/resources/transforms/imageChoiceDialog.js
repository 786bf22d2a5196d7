// The dialog in which the transforms and particles pages pick a preview image: the project's images in a grid,
// the picked one outlined, "Cancel" and "Select".
import { on } from '../engine/mediaResourcePage.js';

/** Shown while the view data's `open` flag holds, headed by `title` (a template text), over the list `images`. */
export const imageChoiceDialog = ({ open, title, images }) => ({ [`$if ${open}`]: [{ 'lmcr-dialog#imageChoiceDialog open w=760': [{ 'lmcr-view slot=content d=v g=md': [
  { 'lmcr-text s=lg': title },
  { 'lmcr-view class=imageChoiceGrid': [{ [`$for image in ${images}`]: [
    { 'lmcr-view class=imageChoice data-id=${image.id} data-selected=${image.selected} d=v g=xs p=sm bw=xs br=md cur=pointer': [
      { 'vlm-file-image :fileId=${image.fileId} w=200 h=120': [] },
      { 'lmcr-text s=sm': '${image.name}' },
    ] },
  ] }] },
  { 'lmcr-view d=h g=sm ah=e': [{ 'lmcr-button#imageChoiceCancel v=ol': 'Cancel' }, { 'lmcr-button#imageChoiceSubmit': 'Select' }] },
] }] }] });

/** The dialog's listeners: `choose` for a click on an image, `cancel` for Cancel or closing, `submit` for Select. */
export const imageChoiceRefs = ({ choose, cancel, submit }) => ({
  imageChoiceDialog: on({ close: cancel }),
  '.imageChoice': on({ click: choose }),
  imageChoiceCancel: on({ click: cancel }),
  imageChoiceSubmit: on({ click: submit }),
});

export const IMAGE_CHOICE_STYLES = {
  '.imageChoiceGrid': { display: 'grid', 'grid-template-columns': 'repeat(auto-fill, minmax(216px, 1fr))', gap: '8px', 'max-height': '60vh', 'overflow-y': 'auto' },
  '.imageChoice': { 'border-color': 'var(--border)' },
  '.imageChoice[data-selected="true"]': { 'border-color': 'var(--primary)' },
};
