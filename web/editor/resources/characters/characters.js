// "vlm-characters": the story's characters by folder, with a square avatar, sprite groups edited in the
// character's dialog, tags, and a way to each character's own sprites.
import { parse } from '../../../tovaro/index.js';
import * as handlers from './charactersHandlers.js';
import { charactersStore } from './charactersStore.js';
import { EXPLORER, EXPLORER_REFS } from '../engine/mediaResourcePage.js';
import { TOUCH_REFS, TOUCH_STYLES, touchFrame } from '../engine/touchLayout.js';

const GROUPS = {
  'lmcr-view w=1fg h=f': [{
    'vlm-characters-resources-view#groupview :navTitle=${title} :groups=${groups} :selectedItemId=${selectedItemId} :searchQuery=${searchQuery} :searchPlaceholder=${searchPlaceholder} showTagFilter=true :tagFilterOptions=${tagFilterOptions} :selectedTagFilterValues=${selectedTagFilterValues} :tagFilterPlaceholder=${tagFilterPlaceholder} :showSearch=${isDesktop} :showMenuButton=${isTouchMode}': [],
  }],
};

const GROUP_CARDS = (cards, id) => ({
  [`$for group, i in ${cards}`]: [{ [`lmcr-view#${id}\${i} class=groupCard data-index=\${i} d=v p=sm bw=xs bc=bo br=md cur=pointer`]: [
    { 'lmcr-text s=sm c=mu': '${group.label}' },
    { 'lmcr-text class=groupName': '${group.name}' },
    { 'lmcr-text s=sm': '${group.tagsText}' },
  ] }],
});

// The selection's name and fields: the detail column on the desktop, the bottom sheet in touch mode.
const DETAIL_BODY = [
  { 'lmcr-view#detailHeader d=h av=c ph=md h=48 bwb=xs bc=bo cur=pointer': [{ 'lmcr-text s=lg class=detailName': '${selectedName}' }] },
  { 'vlm-detail-view :fields=${detailFields}': [
    { '$if selectedAvatarFileId': [{ 'lmcr-view slot=character-avatar': [{ 'vlm-file-image :fileId=${selectedAvatarFileId} w=160 h=160': [] }] }] },
    { 'lmcr-tag-select#detailTags slot=character-tags :options=${tagFilterOptions} :selectedValues=${selectedItemTagIds} :draftSelectedValues=${detailTagDraftValues} :open=${isDetailTagSelectOpen} :addOption=${detailTagAddOption} placeholder="Select tags"': [] },
    { 'lmcr-view slot=character-sprite-groups d=v g=sm': [GROUP_CARDS('selectedGroupCards', 'detailGroup')] },
  ] },
  { '$if isFolderSelected': [], '$else': [{ 'lmcr-view class=spritesRow p=md': [{ 'lmcr-button#spritesButton v=se data-testid=sprites-button': 'Sprites' }] }] },
];

const DETAIL = {
  '$if isDesktop': [{ 'lmcr-view class=detail d=v w=300 h=f bwl=xs bc=bo': [
    { '$if hasSelection': DETAIL_BODY, '$else': [{ 'lmcr-view p=md': [{ 'lmcr-text c=mu': 'No selection' }] }] },
  ] }],
};

const AVATAR = (id) => ({ [`lmcr-view#${id} slot=avatar-slot cur=pointer data-testid=avatar-slot`]: [
  { '$if dialogAvatarFileId': { 'vlm-file-image :fileId=${dialogAvatarFileId} w=120 h=120': [] },
    '$else': { 'lmcr-view wh=120 bw=xs bc=bo br=md av=c ah=c': [{ 'lmcr-text s=sm c=mu': 'Click to Upload' }] } },
] });

const DIALOGS = [
  { '$if isAddDialogOpen': [{ 'lmcr-dialog#addDialog open': [{ 'lmcr-view slot=content g=md w=420': [
    { 'lmcr-form#addForm :form=${addForm} :defaultValues=${addDefaultValues}': [AVATAR('addAvatar')] },
  ] }] }] },
  { '$if isEditDialogOpen': [{ 'lmcr-dialog#editDialog open': [{ 'lmcr-view slot=content g=md w=460': [
    { 'lmcr-form#editForm :form=${editForm} :defaultValues=${editDefaultValues}': [
      AVATAR('editAvatar'),
      { 'lmcr-view slot=sprite-groups-slot d=v g=sm': [
        GROUP_CARDS('editGroupCards', 'editGroup'),
        { 'lmcr-button#groupAdd v=se data-testid=group-add': 'Add Group' },
      ] },
    ] },
  ] }] }] },
  { '$if groupDialogOpen': [{ 'lmcr-dialog#groupDialog open': [{ 'lmcr-view slot=content g=md w=360': [
    { 'lmcr-form#groupForm :form=${groupForm} :defaultValues=${groupDefaults}': [] },
  ] }] }] },
  { '$if groupMenuOpen': [{ 'lmcr-dropdown-menu#groupMenu open :items=${groupMenuItems} :x=${groupMenuX} :y=${groupMenuY}': [] }] },
  { 'vlm-square-image-crop-dialog#cropDialog :open=${cropOpen} :file=${cropFile}': [] },
  { '$if isFolderNameDialogOpen': [{ 'lmcr-dialog#folderDialog open': [{ 'lmcr-view slot=content g=md w=360': [
    { 'lmcr-form#folderNameForm :form=${folderNameForm} :defaultValues=${folderNameDialogDefaultValues}': [] },
  ] }] }] },
  { '$if isCreateTagDialogOpen': [{ 'lmcr-dialog#createTagDialog open': [{ 'lmcr-view slot=content g=md w=360': [
    { 'lmcr-form#createTagForm :form=${createTagForm} :defaultValues=${createTagDefaultValues}': [] },
  ] }] }] },
];

const groupCardListeners = { click: { handler: 'handleSpriteGroupCardClick' }, contextmenu: { handler: 'handleSpriteGroupContextMenu' } };

export const characters = {
  schema: { componentName: 'vlm-characters', propsSchema: { type: 'object', properties: {} } },
  view: {
    template: parse([...touchFrame([{ '$if isDesktop': [EXPLORER] }, GROUPS, DETAIL], EXPLORER, DETAIL_BODY), ...DIALOGS]),
    refs: {
      ...TOUCH_REFS,
      ...EXPLORER_REFS,
      groupview: { eventListeners: {
        'item-click': { handler: 'handleCharacterItemClick' },
        'item-dblclick': { handler: 'handleCharacterItemDoubleClick' },
        'item-delete': { handler: 'handleItemDelete' },
        'add-click': { handler: 'handleAddCharacterClick' },
        'sprites-button-click': { handler: 'handleSpritesButtonClick' },
        'search-input': { handler: 'handleSearchInput' },
        'tag-filter-change': { handler: 'handleTagFilterChange' },
        'menu-click': { handler: 'handleMobileFileExplorerOpen' },
      } },
      detailHeader: { eventListeners: { click: { handler: 'handleDetailHeaderClick' } } },
      detailTags: { eventListeners: {
        'value-change': { handler: 'handleDetailTagValueChange' },
        'draft-value-change': { handler: 'handleDetailTagDraftValueChange' },
        'open-change': { handler: 'handleDetailTagOpenChange' },
        'add-option-click': { handler: 'handleDetailTagAddOptionClick' },
      } },
      spritesButton: { eventListeners: { click: { handler: 'handleSpritesButtonClick' } } },
      addDialog: { eventListeners: { close: { handler: 'handleAddDialogClose' } } },
      addForm: { eventListeners: { 'form-action': { handler: 'handleDialogFormActionClick' }, 'add-option-click': { handler: 'handleAddFormAddOptionClick' } } },
      addAvatar: { eventListeners: { click: { handler: 'handleDialogAvatarClick' } } },
      editDialog: { eventListeners: { close: { handler: 'handleEditDialogClose' } } },
      editForm: { eventListeners: { 'form-action': { handler: 'handleEditFormAction' }, 'add-option-click': { handler: 'handleEditFormAddOptionClick' } } },
      editAvatar: { eventListeners: { click: { handler: 'handleEditDialogAvatarClick' } } },
      'editGroup*': { eventListeners: groupCardListeners },
      groupAdd: { eventListeners: { click: { handler: 'handleSpriteGroupAddClick' } } },
      groupDialog: { eventListeners: { close: { handler: 'handleSpriteGroupDialogClose' } } },
      groupForm: { eventListeners: { 'form-action': { handler: 'handleSpriteGroupFormAction' } } },
      groupMenu: { eventListeners: { close: { handler: 'handleSpriteGroupDropdownMenuClose' }, 'item-click': { handler: 'handleSpriteGroupDropdownMenuItemClick' } } },
      cropDialog: { eventListeners: { confirm: { handler: 'handleAvatarCropDialogConfirm' }, close: { handler: 'handleAvatarCropDialogClose' } } },
      folderDialog: { eventListeners: { close: { handler: 'handleFolderNameDialogClose' } } },
      folderNameForm: { eventListeners: { 'form-action': { handler: 'handleFolderNameFormAction' } } },
      createTagDialog: { eventListeners: { close: { handler: 'handleCreateTagDialogClose' } } },
      createTagForm: { eventListeners: { 'form-action': { handler: 'handleCreateTagFormAction' } } },
    },
    styles: {
      ...TOUCH_STYLES,
      '.scope:focus': { outline: 'none' },
      '.spritesRow': { 'margin-bottom': 'var(--vlm-help-clearance, 0px)' },
    },
  },
  store: charactersStore,
  handlers,
};
