// "vlm-fonts": the project's font files by folder, with uploads, the detail column with each font's analysis,
// the edit dialog showing the file's own face, tags, and a preview dialog of the font's scripts and glyphs.
import { mediaResourcePage, on } from '../engine/mediaResourcePage.js';
import { paintedText } from '../textStyles/stylePainter.js';
import { fontsHandlers } from './fontsHandlers.js';
import { fontsStore } from './fontsStore.js';

const EDIT_FONT = { '$if editPreviewFileId': [{ 'vlm-font-preview :fileId=${editPreviewFileId} previewText=Aa fontSize=60 width=320 height=120': [] }],
  '$else': [{ 'lmcr-view wh=120 bw=xs bc=bo br=md av=c ah=c': [{ 'lmcr-text s=sm c=mu': 'Click to Upload' }] }] };

const CELL = { 'lmcr-view class=glyphCell wh=40 bw=xs bc=bo br=sm av=c ah=c': [paintedText('glyph', 'modalLook', '${glyph}')] };

const PREVIEW_DIALOG = { '$if isModalOpen': [{ 'lmcr-dialog#previewDialog open s=lg': [{ 'lmcr-view slot=content g=md w=f': [
  { 'lmcr-text s=h4': '${modalTitle}' },
  { '$if modalFontInfo': [
    { '$for row in modalPreviewRows': [{ 'lmcr-view class=previewRow g=xs': [
      { 'lmcr-text s=sm c=mu': '${row.label}' },
      { 'lmcr-view d=h wrap g=xs': [{ '$for glyph in row.glyphs': [CELL] }] },
    ] }] },
    { 'lmcr-text s=sm c=mu': 'Glyphs' },
    { 'lmcr-view class=glyphList d=h wrap g=xs': [{ '$for glyph in modalGlyphList': [CELL] }] },
  ], '$else': [{ 'lmcr-text c=mu': 'Loading...' }] },
] }] }] };

export const fonts = mediaResourcePage({
  componentName: 'vlm-fonts',
  slotPrefix: 'font',
  itemsPerRowConfigKey: 'groupFontsView.itemsPerRow',
  editFileContent: EDIT_FONT,
  overlays: [PREVIEW_DIALOG],
  cardEvents: { 'item-dblclick': 'handleFontItemDoubleClick' },
  refs: { previewDialog: on({ close: 'handleCloseModal' }) },
  store: fontsStore,
  handlers: fontsHandlers,
});
