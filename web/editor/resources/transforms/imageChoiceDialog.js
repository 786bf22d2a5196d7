// The dialog in which the transforms and particles pages pick a preview image: the project's images in a grid,
// the picked one outlined, "Cancel" and "Select"; where the page asks, a double click shows an image full size.
import { on } from '../engine/mediaResourcePage.js';

// Inside the dialog, so it lies over the dialog's own layer; a click anywhere closes it.
const fullImage = (fileId) => ({ [`$if ${fileId}`]: [{ 'div#fullImageOverlay class=fullImageOverlay data-testid=full-image-preview': [
  { [`vlm-file-image :fileId=\${${fileId}} w=f h=f`]: [] },
] }] });

/**
 * Shown while the view data's `open` flag holds, headed by `title` (a template text), over the list `images`;
 * `fullImageFileId` names the view data's file shown full size, if any.
 */
export const imageChoiceDialog = ({ open, title, images, fullImageFileId }) => ({ [`$if ${open}`]: [{ 'lmcr-dialog#imageChoiceDialog open w=760': [{ 'lmcr-view slot=content d=v g=md': [
  { 'lmcr-text s=lg': title },
  { 'lmcr-view class=imageChoiceGrid': [{ [`$for image in ${images}`]: [
    { 'lmcr-view class=imageChoice data-id=${image.id} data-selected=${image.selected} d=v g=xs p=sm bw=xs br=md cur=pointer': [
      { 'vlm-file-image :fileId=${image.fileId} w=200 h=120': [] },
      { 'lmcr-text s=sm': '${image.name}' },
    ] },
  ] }] },
  { 'lmcr-view d=h g=sm ah=e': [{ 'lmcr-button#imageChoiceCancel v=ol': 'Cancel' }, { 'lmcr-button#imageChoiceSubmit': 'Select' }] },
  ...(fullImageFileId ? [fullImage(fullImageFileId)] : []),
] }] }] });

/**
 * The dialog's listeners: `choose` for a click on an image, `cancel` for Cancel or closing, `submit` for Select;
 * `showFull` for a double click on an image and `closeFull` for a click on the full-size image, where given.
 */
export const imageChoiceRefs = ({ choose, cancel, submit, showFull, closeFull }) => ({
  imageChoiceDialog: on({ close: cancel }),
  '.imageChoice': on({ click: choose, ...(showFull ? { dblclick: showFull } : {}) }),
  ...(closeFull ? { fullImageOverlay: on({ click: closeFull }) } : {}),
  imageChoiceCancel: on({ click: cancel }),
  imageChoiceSubmit: on({ click: submit }),
});

export const IMAGE_CHOICE_STYLES = {
  '.imageChoiceGrid': { display: 'grid', 'grid-template-columns': 'repeat(auto-fill, minmax(216px, 1fr))', gap: '8px', 'max-height': '60vh', 'overflow-y': 'auto' },
  '.imageChoice': { 'border-color': 'var(--border)' },
  '.imageChoice[data-selected="true"]': { 'border-color': 'var(--primary)' },
  '.fullImageOverlay': { position: 'fixed', inset: '0', 'z-index': '10', padding: '24px', background: 'rgba(0, 0, 0, 0.85)', cursor: 'zoom-out' },
};
