// "vlm-character-sprites": one character's sprites by folder, as the images page works for the project's images;
// the character comes from the query's characterId.
import { mediaResourcePage, on } from '../engine/mediaResourcePage.js';
import { characterSpritesHandlers } from './characterSpritesHandlers.js';
import { characterSpritesStore } from './characterSpritesStore.js';

const DETAIL_IMAGE = { '$if selectedPreviewFileId': [{ 'lmcr-view#detailImage slot=image-file-id cur=pointer': [
  { 'vlm-file-image :fileId=${selectedPreviewFileId} w=f h=160': [] },
] }] };

const EDIT_IMAGE = {
  '$if editPreviewFileId': { 'vlm-file-image :fileId=${editPreviewFileId} w=f h=160': [] },
  '$else': { 'lmcr-view wh=120 bw=xs bc=bo br=md av=c ah=c': [{ 'lmcr-text s=sm c=mu': 'Click to Upload' }] },
};

const PREVIEW = { '$if fullImagePreviewVisible': [{ 'lmcr-view#previewOverlay class=overlay tabindex=0 data-testid=sprite-preview': [
  { 'lmcr-view class=previewBox': [{ 'vlm-file-image :fileId=${fullImagePreviewFileId} w=f h=f': [] }] },
] }] };

const NOT_FOUND = { '$if characterNotFound': [{ 'lmcr-view class=notFound p=lg': [{ 'lmcr-text c=mu': 'Character not found.' }] }] };

export const characterSprites = mediaResourcePage({
  componentName: 'vlm-character-sprites',
  slotPrefix: 'sprite',
  itemsPerRowConfigKey: 'groupCharacterSpritesView.itemsPerRow',
  groupAttributes: ' :imageHeight=${imageHeight} :maxWidth=${maxWidth} lazyImageCards=true showBackButton=true',
  detailSlots: [DETAIL_IMAGE],
  editFileContent: EDIT_IMAGE,
  overlays: [NOT_FOUND, PREVIEW],
  cardEvents: {
    'item-click': 'handleSpriteItemClick', 'item-dblclick': 'handleSpriteItemPreview', 'item-preview': 'handleSpriteItemPreview',
    'item-edit': 'handleSpriteItemEdit', 'back-click': 'handleBackClick',
  },
  refs: {
    detailImage: on({ click: 'handleDetailHeaderClick' }),
    editFile: on({ click: 'handleEditDialogSpriteClick' }),
    previewOverlay: on({ click: 'handlePreviewOverlayClick', keydown: 'handlePreviewOverlayKeyDown' }),
  },
  styles: {
    '.notFound': { position: 'absolute', top: '56px', left: '50%', transform: 'translateX(-50%)' },
    '.overlay': { position: 'fixed', inset: '0', 'z-index': '3000', background: 'var(--background)', display: 'flex', 'align-items': 'center', 'justify-content': 'center' },
    '.overlay:focus': { outline: 'none' },
    '.previewBox': { width: '80%', height: '80%' },
  },
  store: characterSpritesStore,
  handlers: characterSpritesHandlers,
});
