// "vlm-spritesheets": sprite sheets by folder, imported from a PNG and its atlas JSON, with their clips and a
// frames-per-second value per clip.
import { parse } from '../../../tovaro/index.js';
import * as handlers from './spritesheetsHandlers.js';
import { spritesheetsStore } from './spritesheetsStore.js';
import { EXPLORER, EXPLORER_REFS } from '../engine/mediaResourcePage.js';
import { TOUCH_REFS, TOUCH_STYLES, touchFrame } from '../engine/touchLayout.js';

const GROUPS = {
  'lmcr-view w=1fg h=f': [{
    'vlm-media-resources-view#groupview :navTitle=${title} :groups=${groups} :selectedItemId=${selectedItemId} :searchQuery=${searchQuery} :uploadText=${uploadText} :acceptedFileTypes=${acceptedFileTypes} :searchPlaceholder=${searchPlaceholder} showTagFilter=true :tagFilterOptions=${tagFilterOptions} :selectedTagFilterValues=${selectedTagFilterValues} :tagFilterPlaceholder=${tagFilterPlaceholder} :imageHeight=${imageHeight} :maxWidth=${maxWidth} defaultItemsPerRow=6 :showSearch=${isDesktop} :showMenuButton=${isTouchMode} :itemContextMenuItems=${centerItemContextMenuItems}': [],
  }],
};

const CLIPS = (rows, id) => ({
  [`$for clip, i in ${rows}`]: [{ [`lmcr-view#${id}\${i} class=clip data-clip=\${clip.name} data-selected=\${clip.selected} d=h g=md p=sm bw=xs bc=bo br=md cur=pointer`]: [
    { 'lmcr-text class=clipName': '${clip.name}' },
    { 'lmcr-text s=sm c=mu': '${clip.framesText}' },
    { 'lmcr-text s=sm class=clipFps': '${clip.fpsText}' },
    { 'lmcr-text s=sm c=mu': '${clip.loopText}' },
  ] }],
});

// The selection's name and fields: the detail column on the desktop, the bottom sheet in touch mode.
const DETAIL_BODY = [
  { 'lmcr-view#detailHeader d=h av=c ph=md h=48 bwb=xs bc=bo cur=pointer': [{ 'lmcr-text s=lg class=detailName': '${selectedName}' }] },
  { 'vlm-detail-view :fields=${detailFields}': [
    { '$if selectedPreviewFileId': [{ 'lmcr-view slot=spritesheet-preview': [{ 'vlm-spritesheet-preview :fileId=${selectedPreviewFileId} :atlas=${selectedAtlas} :animation=${selectedAnimation} emptyLabel="No image" w=f h=160': [] }] }] },
    { 'lmcr-tag-select#detailTags slot=spritesheet-tags :options=${tagFilterOptions} :selectedValues=${selectedItemTagIds} :draftSelectedValues=${detailTagDraftValues} :open=${isDetailTagSelectOpen} :addOption=${detailTagAddOption} placeholder="Select tags"': [] },
    { 'lmcr-view slot=spritesheet-animations d=v g=sm': [CLIPS('selectedClipRows', 'detailClip')] },
  ] },
];

const DETAIL = {
  '$if isDesktop': [{ 'lmcr-view class=detail d=v w=300 h=f bwl=xs bc=bo': [
    { '$if hasSelection': DETAIL_BODY, '$else': [{ 'lmcr-view p=md': [{ 'lmcr-text c=mu': 'No selection' }] }] },
  ] }],
};

const DIALOGS = [
  { '$if dialogOpen': [{ 'lmcr-dialog#dialog open': [{ 'lmcr-view slot=content g=md w=480': [
    // Preview only: the sheet playing its clip and the clip list, nothing to edit.
    { '$if dialogIsPreview': [{ 'lmcr-view d=v g=md data-testid=spritesheet-preview-dialog': [
      { 'lmcr-text s=lg': '${dialogItemName}' },
      { 'vlm-spritesheet-preview :fileId=${dialogItemFileId} :atlas=${dialogAtlas} :animation=${dialogAnimation} emptyLabel="No image" w=f h=240': [] },
      { 'lmcr-view d=v g=sm': [CLIPS('dialogPreviewClipRows', 'previewClip')] },
    ] }], '$else': [{ 'lmcr-form#dialogForm :form=${dialogForm} :defaultValues=${dialogDefaults}': [
      { 'lmcr-view#imageSource slot=spritesheet-image-source cur=pointer data-testid=image-source': [
        { '$if dialogPreviewUrl': { 'img class=sheet :src=${dialogPreviewUrl}': [] },
          '$elif dialogImageFileId': { 'vlm-file-image :fileId=${dialogImageFileId} w=f h=120': [] },
          '$else': { 'lmcr-view wh=120 bw=xs bc=bo br=md av=c ah=c': [{ 'lmcr-text s=sm c=mu': 'Click to Upload' }] } },
      ] },
      { 'lmcr-view slot=spritesheet-atlas-source d=h g=sm av=c': [
        { 'lmcr-text class=jsonName': '${dialogJsonName}' },
        { 'lmcr-button#atlasSource v=se data-testid=atlas-source': 'Upload' },
      ] },
      { 'lmcr-view slot=spritesheet-clips d=v g=sm': [CLIPS('dialogClipRows', 'dialogClip')] },
    ] }] },
  ] }] }] },
  { '$if clipFpsOpen': [{ 'lmcr-dialog#clipFpsDialog open': [{ 'lmcr-view slot=content g=md w=320': [
    { 'lmcr-form#clipFpsForm :form=${clipFpsForm} :defaultValues=${clipFpsDefaults}': [] },
  ] }] }] },
  { '$if isFolderNameDialogOpen': [{ 'lmcr-dialog#folderDialog open': [{ 'lmcr-view slot=content g=md w=360': [
    { 'lmcr-form#folderNameForm :form=${folderNameForm} :defaultValues=${folderNameDialogDefaultValues}': [] },
  ] }] }] },
  { '$if isCreateTagDialogOpen': [{ 'lmcr-dialog#createTagDialog open': [{ 'lmcr-view slot=content g=md w=360': [
    { 'lmcr-form#createTagForm :form=${createTagForm} :defaultValues=${createTagDefaultValues}': [] },
  ] }] }] },
];

export const spritesheets = {
  schema: { componentName: 'vlm-spritesheets', propsSchema: { type: 'object', properties: {} } },
  view: {
    template: parse([...touchFrame([{ '$if isDesktop': [EXPLORER] }, GROUPS, DETAIL], EXPLORER, DETAIL_BODY), ...DIALOGS]),
    refs: {
      ...EXPLORER_REFS,
      ...TOUCH_REFS,
      groupview: { eventListeners: {
        'item-click': { handler: 'handleSpritesheetItemClick' },
        'item-dblclick': { handler: 'handleSpritesheetItemDoubleClick' },
        'item-edit': { handler: 'handleSpritesheetItemEdit' },
        'item-delete': { handler: 'handleItemDelete' },
        'upload-click': { handler: 'handleAddClick' },
        'files-dropped': { handler: 'handleFilesDropped' },
        'files-drop-rejected': { handler: 'handleFilesDropped' },
        'search-input': { handler: 'handleSearchInput' },
        'tag-filter-change': { handler: 'handleTagFilterChange' },
        'tag-filter-add-option-click': { handler: 'handleTagFilterAddOptionClick' },
        'group-collapse-change': { handler: 'handleCenterGroupCollapseChange' },
        'menu-click': { handler: 'handleMobileFileExplorerOpen' },
      } },
      detailHeader: { eventListeners: { click: { handler: 'handleDetailHeaderClick' } } },
      detailTags: { eventListeners: {
        'value-change': { handler: 'handleDetailTagValueChange' },
        'draft-value-change': { handler: 'handleDetailTagDraftValueChange' },
        'open-change': { handler: 'handleDetailTagOpenChange' },
        'add-option-click': { handler: 'handleDetailTagAddOptionClick' },
      } },
      dialog: { eventListeners: { close: { handler: 'handleDialogClose' } } },
      dialogForm: { eventListeners: { 'form-action': { handler: 'handleDialogFormAction' }, 'add-option-click': { handler: 'handleDialogAddOptionClick' } } },
      imageSource: { eventListeners: { click: { handler: 'handleImageSourceClick' } } },
      atlasSource: { eventListeners: { click: { handler: 'handleAtlasSourceClick' } } },
      'dialogClip*': { eventListeners: { click: { handler: 'handleClipClick' } } },
      'detailClip*': { eventListeners: { click: { handler: 'handleDetailClipClick' } } },
      'previewClip*': { eventListeners: { click: { handler: 'handleDetailClipClick' } } },
      clipFpsDialog: { eventListeners: { close: { handler: 'handleClipFpsDialogClose' } } },
      clipFpsForm: { eventListeners: { 'form-action': { handler: 'handleClipFpsFormAction' } } },
      folderDialog: { eventListeners: { close: { handler: 'handleFolderNameDialogClose' } } },
      folderNameForm: { eventListeners: { 'form-action': { handler: 'handleFolderNameFormAction' } } },
      createTagDialog: { eventListeners: { close: { handler: 'handleCreateTagDialogClose' } } },
      createTagForm: { eventListeners: { 'form-action': { handler: 'handleCreateTagFormAction' } } },
    },
    styles: {
      ...TOUCH_STYLES,
      '.scope:focus': { outline: 'none' },
      '.clip[data-selected="true"]': { 'border-color': 'var(--primary)' },
      '.sheet': { 'max-width': '100%', 'max-height': '160px', 'object-fit': 'contain' },
    },
  },
  store: spritesheetsStore,
  handlers,
};
