// "vlm-images": the project's images by folder, with uploads, the detail column, the edit dialog, tags and a
// full-window preview stepped with the keyboard.
import { parse } from '../../../tovaro/index.js';
import * as handlers from './imagesHandlers.js';
import { imagesStore } from './imagesStore.js';

const EXPLORER = {
  'lmcr-view#keyboardScope class=scope d=v w=260 h=f bwr=xs bc=bo tabindex=0': [
    { 'lmcr-view d=h av=c ph=md h=48 bwb=xs bc=bo': [{ 'lmcr-text s=lg': '${title}' }] },
    { 'lmcr-view h=1fg': [{ 'vlm-base-file-explorer#fileExplorer allowDrag=true :startCollapsed=${startCollapsed} :items=${explorerItems} :folderContextMenuItems=${folderContextMenuItems} :itemContextMenuItems=${itemContextMenuItems} :emptyContextMenuItems=${emptyContextMenuItems}': [] }] },
  ],
};

const GROUPS = {
  'lmcr-view w=1fg h=f': [{
    'vlm-media-resources-view#groupview :navTitle=${title} :groups=${groups} :selectedItemId=${selectedItemId} :searchQuery=${searchQuery} :uploadText=${uploadText} :acceptedFileTypes=${acceptedFileTypes} :searchPlaceholder=${searchPlaceholder} showTagFilter=true :tagFilterOptions=${tagFilterOptions} :selectedTagFilterValues=${selectedTagFilterValues} :tagFilterPlaceholder=${tagFilterPlaceholder} :imageHeight=${imageHeight} :maxWidth=${maxWidth} :showZoomControls=${showZoomControls} zoomControlMode=columns defaultItemsPerRow=6 itemsPerRowConfigKey=groupImagesView.itemsPerRow progressiveRender=true lazyImageCards=true :showSearch=${isDesktop} :showMenuButton=${isTouchMode} :itemContextMenuItems=${centerItemContextMenuItems}': [],
  }],
};

const DETAIL = {
  '$if isDesktop': [{ 'lmcr-view class=detail d=v w=300 h=f bwl=xs bc=bo': [
    { '$if hasSelection': [
      { 'lmcr-view#detailHeader d=h av=c ph=md h=48 bwb=xs bc=bo cur=pointer': [{ 'lmcr-text s=lg class=detailName': '${selectedName}' }] },
      { 'vlm-detail-view :fields=${detailFields}': [
        { '$if selectedPreviewFileId': [{ 'lmcr-view#detailImage slot=image-file-id cur=pointer': [
          { 'vlm-file-image :fileId=${selectedPreviewFileId} w=f h=160': [] },
        ] }] },
        { 'lmcr-tag-select#detailTags slot=image-tags :options=${tagFilterOptions} :selectedValues=${selectedItemTagIds} :draftSelectedValues=${detailTagDraftValues} :open=${isDetailTagSelectOpen} :addOption=${detailTagAddOption} placeholder="Select tags"': [] },
      ] },
    ], '$else': [{ 'lmcr-view p=md': [{ 'lmcr-text c=mu': 'No selection' }] }] },
  ] }],
};

const DIALOGS = [
  { '$if isEditDialogOpen': [{ 'lmcr-dialog#editDialog open': [{ 'lmcr-view slot=content g=md w=420': [
    { 'lmcr-form#editForm :form=${editForm} :defaultValues=${editDefaultValues}': [
      { 'lmcr-view#editImage slot=image-slot cur=pointer': [
        { '$if editPreviewFileId': { 'vlm-file-image :fileId=${editPreviewFileId} w=f h=160': [] },
          '$else': { 'lmcr-view wh=120 bw=xs bc=bo br=md av=c ah=c': [{ 'lmcr-text s=sm c=mu': 'Click to Upload' }] } },
      ] },
    ] },
  ] }] }] },
  { '$if isFolderNameDialogOpen': [{ 'lmcr-dialog#folderDialog open': [{ 'lmcr-view slot=content g=md w=360': [
    { 'lmcr-form#folderNameForm :form=${folderNameForm} :defaultValues=${folderNameDialogDefaultValues}': [] },
  ] }] }] },
  { '$if isCreateTagDialogOpen': [{ 'lmcr-dialog#createTagDialog open': [{ 'lmcr-view slot=content g=md w=360': [
    { 'lmcr-form#createTagForm :form=${createTagForm} :defaultValues=${createTagDefaultValues}': [] },
  ] }] }] },
  { '$if fullImagePreviewVisible': [{ 'lmcr-view#previewOverlay class=overlay tabindex=0': [
    { 'lmcr-view class=previewBox': [{ 'vlm-file-image :fileId=${fullImagePreviewFileId} w=f h=f': [] }] },
  ] }] },
];

export const images = {
  schema: { componentName: 'vlm-images', propsSchema: { type: 'object', properties: {} } },
  view: {
    template: parse([{ 'lmcr-view d=h w=f h=f': [{ '$if isDesktop': [EXPLORER] }, GROUPS, DETAIL] }, ...DIALOGS]),
    refs: {
      keyboardScope: { eventListeners: { keydown: { handler: 'handleFileExplorerKeyboardScopeKeyDown' }, click: { handler: 'handleFileExplorerKeyboardScopeClick' } } },
      fileExplorer: { eventListeners: {
        'item-click': { handler: 'handleFileExplorerSelectionChanged' },
        'dblclick-item': { handler: 'handleFileExplorerDoubleClick' },
        'file-action': { handler: 'handleFileExplorerAction' },
        'target-changed': { handler: 'handleFileExplorerTargetChanged' },
        'folder-collapse-change': { handler: 'handleFileExplorerFolderCollapseChange' },
      } },
      groupview: { eventListeners: {
        'item-click': { handler: 'handleImageItemClick' },
        'item-dblclick': { handler: 'handleImageItemDoubleClick' },
        'item-preview': { handler: 'handleImageItemPreview' },
        'item-edit': { handler: 'handleImageItemEdit' },
        'item-delete': { handler: 'handleItemDelete' },
        'upload-click': { handler: 'handleUploadClick' },
        'files-dropped': { handler: 'handleFilesDropped' },
        'files-drop-rejected': { handler: 'handleFilesDropRejected' },
        'search-input': { handler: 'handleSearchInput' },
        'tag-filter-change': { handler: 'handleTagFilterChange' },
        'tag-filter-add-option-click': { handler: 'handleTagFilterAddOptionClick' },
        'group-collapse-change': { handler: 'handleCenterGroupCollapseChange' },
        'menu-click': { handler: 'handleMobileFileExplorerOpen' },
      } },
      detailHeader: { eventListeners: { click: { handler: 'handleDetailHeaderClick' } } },
      detailImage: { eventListeners: { click: { handler: 'handleDetailImageClick' } } },
      detailTags: { eventListeners: {
        'value-change': { handler: 'handleDetailTagValueChange' },
        'draft-value-change': { handler: 'handleDetailTagDraftValueChange' },
        'open-change': { handler: 'handleDetailTagOpenChange' },
        'add-option-click': { handler: 'handleDetailTagAddOptionClick' },
      } },
      editDialog: { eventListeners: { close: { handler: 'handleEditDialogClose' } } },
      editForm: { eventListeners: { 'form-action': { handler: 'handleEditFormAction' }, 'add-option-click': { handler: 'handleEditFormAddOptionClick' } } },
      editImage: { eventListeners: { click: { handler: 'handleEditDialogImageClick' } } },
      folderDialog: { eventListeners: { close: { handler: 'handleFolderNameDialogClose' } } },
      folderNameForm: { eventListeners: { 'form-action': { handler: 'handleFolderNameFormAction' } } },
      createTagDialog: { eventListeners: { close: { handler: 'handleCreateTagDialogClose' } } },
      createTagForm: { eventListeners: { 'form-action': { handler: 'handleCreateTagFormAction' } } },
      previewOverlay: { eventListeners: { click: { handler: 'handlePreviewOverlayClick' }, keydown: { handler: 'handlePreviewOverlayKeyDown' } } },
    },
    styles: {
      '.scope:focus': { outline: 'none' },
      '.overlay': { position: 'fixed', inset: '0', 'z-index': '3000', background: 'var(--background)', display: 'flex', 'align-items': 'center', 'justify-content': 'center' },
      '.overlay:focus': { outline: 'none' },
      '.previewBox': { width: '80%', height: '80%' },
    },
  },
  store: imagesStore,
  handlers,
};
