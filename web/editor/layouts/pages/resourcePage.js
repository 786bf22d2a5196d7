// The layouts or controls page as a component definition: explorer, cards by folder, the detail column with
// open, duplicate and delete buttons (and a control's key bindings with their menu), and the dialogs.
import { parse } from '../../../tovaro/index.js';
import { EXPLORER, on } from '../../resources/engine/mediaResourcePage.js';
import { TOUCH_REFS, TOUCH_STYLES, touchFrame } from '../../resources/engine/touchLayout.js';
import { createPageHandlers } from './pageHandlers.js';
import { createPageStore } from './pageStore.js';

const GROUPS = {
  'lmcr-view w=1fg h=f': [{
    'vlm-catalog-resources-view#groupview :navTitle=${title} :groups=${groups} :selectedItemId=${selectedItemId} :searchQuery=${searchQuery} :addText=${uploadText} :searchPlaceholder=${searchPlaceholder} showTagFilter=true :tagFilterOptions=${tagFilterOptions} :selectedTagFilterValues=${selectedTagFilterValues} :tagFilterPlaceholder=${tagFilterPlaceholder} :showZoomControls=${showZoomControls} :showSearch=${isDesktop} :showMenuButton=${isTouchMode} :itemContextMenuItems=${centerItemContextMenuItems}': [],
  }],
};

const KEY_BINDINGS = { '$for group in bindingLists': [{ 'lmcr-view d=v g=xs class=bindingList data-list=${group.list}': [
  { 'lmcr-view d=h av=c': [
    { 'lmcr-text s=sm w=1fg': '${group.title}' },
    { 'lmcr-button class=keyAdd v=gh s=sm data-list=${group.list}': '+' },
  ] },
  { '$if group.empty': [{ 'lmcr-text s=sm c=mu': '${group.emptyText}' }] },
  { '$for row in group.rows': [{ 'lmcr-view class=keyRow d=h g=sm cur=pointer data-list=${group.list} data-key=${row.key}': [
    { 'lmcr-text s=sm class=keyLabel': '${row.label}' }, { 'lmcr-text s=sm c=mu class=keyActions': '${row.actionsText}' },
  ] }] },
] }] };

// The selection's name and fields: the detail column on the desktop, the bottom sheet in touch mode.
const DETAIL_BODY = [
  { 'lmcr-view#detailHeader d=h av=c ph=md h=48 bwb=xs bc=bo cur=pointer': [{ 'lmcr-text s=lg class=detailName': '${selectedName}' }] },
  { '$if !isFolderSelected': [{ 'lmcr-view d=h g=sm p=md': [
    { 'lmcr-button#openEditor s=sm': 'Open' },
    { '$if !isControlPage': [{ 'lmcr-button#duplicate v=ol s=sm': 'Duplicate' }] },
    { 'lmcr-button#deleteItem v=ol s=sm': 'Delete' },
  ] }] },
  { 'vlm-detail-view :fields=${detailFields}': [
    { 'lmcr-tag-select#detailTags slot=item-tags :options=${tagFilterOptions} :selectedValues=${selectedItemTagIds} :draftSelectedValues=${detailTagDraftValues} :open=${isDetailTagSelectOpen} :addOption=${detailTagAddOption} placeholder="Select tags"': [] },
    { '$if isControlPage': [{ 'lmcr-view slot=key-bindings d=v g=md': [KEY_BINDINGS] }] },
  ] },
];

const DETAIL = {
  '$if isDesktop': [{ 'lmcr-view class=detail d=v w=300 h=f bwl=xs bc=bo': [
    { '$if hasSelection': DETAIL_BODY, '$else': [{ 'lmcr-view p=md': [{ 'lmcr-text c=mu': 'No selection' }] }] },
  ] }],
};

const dialog = (flag, id, body) => ({ [`$if ${flag}`]: [{ [`lmcr-dialog#${id} open`]: [{ 'lmcr-view slot=content g=md w=420': [body] }] }] });

const DIALOGS = [
  dialog('isEditDialogOpen', 'editDialog', { 'lmcr-form#editForm :form=${editForm} :defaultValues=${editDefaultValues}': [] }),
  dialog('isFolderNameDialogOpen', 'folderDialog', { 'lmcr-form#folderNameForm :form=${folderNameForm} :defaultValues=${folderNameDialogDefaultValues}': [] }),
  dialog('isCreateTagDialogOpen', 'createTagDialog', { 'lmcr-form#createTagForm :form=${createTagForm} :defaultValues=${createTagDefaultValues}': [] }),
  dialog('keyDialogOpen', 'keyDialog', { 'lmcr-form#keyForm :form=${keyForm} :defaultValues=${keyDefaults}': [] }),
  { '$if isControlPage': [{ 'vlm-system-actions#keyActions actionsType=system': [] }] },
  { '$if keyMenu.open': [{ 'lmcr-dropdown-menu#keyMenu open :items=${keyMenuItems} :x=${keyMenu.x} :y=${keyMenu.y}': [] }] },
];

export function resourcePage(kind, componentName) {
  return {
    schema: { componentName, propsSchema: { type: 'object', properties: {} } },
    view: {
      template: parse([...touchFrame([{ '$if isDesktop': [EXPLORER] }, GROUPS, DETAIL], EXPLORER, DETAIL_BODY), ...DIALOGS]),
      refs: {
        ...TOUCH_REFS,
        keyboardScope: on({ keydown: 'handleFileExplorerKeyboardScopeKeyDown', click: 'handleFileExplorerKeyboardScopeClick' }),
        fileExplorer: on({
          'item-click': 'handleFileExplorerSelectionChanged', 'dblclick-item': 'handleFileExplorerDoubleClick',
          'file-action': 'handleFileExplorerAction', 'target-changed': 'handleFileExplorerTargetChanged',
        }),
        groupview: on({
          'item-click': 'handleCardClick', 'item-dblclick': 'handleCardDoubleClick', 'item-edit': 'handleCardEdit',
          'item-delete': 'handleCardDelete', 'item-duplicate': 'handleCardDuplicate', 'add-click': 'handleAddClick', 'search-input': 'handleSearchInput',
          'tag-filter-change': 'handleTagFilterChange', 'tag-filter-add-option-click': 'handleTagFilterAddOptionClick',
          'menu-click': 'handleMobileFileExplorerOpen',
        }),
        detailHeader: on({ click: 'handleDetailHeaderClick' }),
        openEditor: on({ click: 'handleOpenEditorClick' }),
        duplicate: on({ click: 'handleDuplicateClick' }),
        deleteItem: on({ click: 'handleDetailDeleteClick' }),
        detailTags: on({
          'value-change': 'handleDetailTagValueChange', 'draft-value-change': 'handleDetailTagDraftValueChange',
          'open-change': 'handleDetailTagOpenChange', 'add-option-click': 'handleDetailTagAddOptionClick',
        }),
        editDialog: on({ close: 'handleEditDialogClose' }),
        editForm: on({ 'form-action': 'handleEditFormAction', 'add-option-click': 'handleEditFormAddOptionClick' }),
        folderDialog: on({ close: 'handleFolderNameDialogClose' }),
        folderNameForm: on({ 'form-action': 'handleFolderNameFormAction' }),
        createTagDialog: on({ close: 'handleCreateTagDialogClose' }),
        createTagForm: on({ 'form-action': 'handleCreateTagFormAction' }),
        keyDialog: on({ close: 'handleKeyDialogClose' }),
        keyForm: on({ 'form-action': 'handleKeyFormAction' }),
        '.keyAdd': on({ click: 'handleKeyAddClick' }),
        '.keyRow': on({ click: 'handleKeyRowClick', contextmenu: 'handleKeyRowMenu' }),
        keyMenu: on({ close: 'handleKeyMenuClose', 'item-click': 'handleKeyMenuItemClick' }),
        keyActions: on({ 'actions-change': 'handleKeyActionsChange', 'action-delete': 'handleKeyActionDelete' }),
      },
      styles: { '.scope:focus': { outline: 'none' }, ...TOUCH_STYLES },
    },
    store: createPageStore(kind),
    handlers: createPageHandlers(kind),
  };
}

export const layouts = resourcePage('layout', 'vlm-layouts');
export const controls = resourcePage('control', 'vlm-controls');
export const animations = resourcePage('animation', 'vlm-animations');
