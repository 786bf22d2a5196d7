// A file-backed resource page (images, sounds, videos, fonts) as a component definition: the explorer, the cards
// by folder, the detail column with the item's tags, and the edit, folder and tag dialogs. Each page adds its
// own detail slots, edit-dialog file slot, card events and overlays.
import { parse } from '../../../tovaro/index.js';
import { TOUCH_REFS, TOUCH_STYLES, touchFrame } from './touchLayout.js';

/**
 * The explorer column of every resource page: the pages of its category (its own selected), so each is one click
 * from the others, then the page title over the folder tree.
 */
export const EXPLORER = {
  'lmcr-view#keyboardScope class=scope d=v w=260 h=f bwr=xs bc=bo tabindex=0': [
    { 'lmcr-view bwb=xs bc=bo': [{ 'vlm-resource-types :resourceCategory=${resourceCategory} :selectedResourceId=${selectedResourceId}': [] }] },
    { 'lmcr-view d=h av=c ph=md h=48 bwb=xs bc=bo': [{ 'lmcr-text s=lg': '${title}' }] },
    { 'lmcr-view h=1fg sv': [{ 'vlm-base-file-explorer#fileExplorer allowDrag=true :startCollapsed=${startCollapsed} :items=${explorerItems} :folderContextMenuItems=${folderContextMenuItems} :itemContextMenuItems=${itemContextMenuItems} :emptyContextMenuItems=${emptyContextMenuItems}': [] }] },
  ],
};

const GROUP_ATTRIBUTES = ':navTitle=${title} :groups=${groups} :selectedItemId=${selectedItemId} :searchQuery=${searchQuery} :uploadText=${uploadText} :acceptedFileTypes=${acceptedFileTypes} :searchPlaceholder=${searchPlaceholder} showTagFilter=true :tagFilterOptions=${tagFilterOptions} :selectedTagFilterValues=${selectedTagFilterValues} :tagFilterPlaceholder=${tagFilterPlaceholder} :showZoomControls=${showZoomControls} zoomControlMode=columns defaultItemsPerRow=6 progressiveRender=true :showSearch=${isDesktop} :showMenuButton=${isTouchMode} :itemContextMenuItems=${centerItemContextMenuItems}';

// The centre column: the cards over an optional footer, which so sits between the explorer and the detail column.
const groups = (grid, itemsPerRowConfigKey, extraAttributes, footer) => ({
  'lmcr-view class=centre d=v w=1fg h=f': [
    { 'lmcr-view w=f h=1fg overflow': [{ [`${grid}#groupview ${GROUP_ATTRIBUTES} itemsPerRowConfigKey=${itemsPerRowConfigKey}${extraAttributes}`]: [] }] },
    ...footer,
  ],
});

// The selected item's name and fields: the detail column on the desktop, the bottom sheet in touch mode.
const detailBody = (slotPrefix, detailSlots) => [
  { 'lmcr-view#detailHeader d=h av=c ph=md h=48 bwb=xs bc=bo cur=pointer': [{ 'lmcr-text s=lg class=detailName': '${selectedName}' }] },
  { 'vlm-detail-view :fields=${detailFields}': [
    ...detailSlots,
    { [`lmcr-tag-select#detailTags slot=${slotPrefix}-tags :options=\${tagFilterOptions} :selectedValues=\${selectedItemTagIds} :draftSelectedValues=\${detailTagDraftValues} :open=\${isDetailTagSelectOpen} :addOption=\${detailTagAddOption} placeholder="Select tags"`]: [] },
  ] },
];

const detail = (body) => ({
  '$if isDesktop': [{ 'lmcr-view class=detail d=v w=300 h=f bwl=xs bc=bo': [
    { '$if hasSelection': body, '$else': [{ 'lmcr-view p=md': [{ 'lmcr-text c=mu': 'No selection' }] }] },
  ] }],
});

const UPLOAD_BOX = { 'lmcr-view wh=120 bw=xs bc=bo br=md av=c ah=c': [{ 'lmcr-text s=sm c=mu': 'Click to Upload' }] };

const dialog = (flag, id, width, body) => ({ [`$if ${flag}`]: [{ [`lmcr-dialog#${id} open`]: [{ [`lmcr-view slot=content g=md w=${width}`]: [body] }] }] });

const dialogs = (slotPrefix, editFileContent) => [
  dialog('isEditDialogOpen', 'editDialog', 420, { 'lmcr-form#editForm :form=${editForm} :defaultValues=${editDefaultValues}': [
    { [`lmcr-view#editFile slot=${slotPrefix}-slot cur=pointer`]: [editFileContent ?? UPLOAD_BOX] },
  ] }),
  dialog('isFolderNameDialogOpen', 'folderDialog', 360, { 'lmcr-form#folderNameForm :form=${folderNameForm} :defaultValues=${folderNameDialogDefaultValues}': [] }),
  dialog('isCreateTagDialogOpen', 'createTagDialog', 360, { 'lmcr-form#createTagForm :form=${createTagForm} :defaultValues=${createTagDefaultValues}': [] }),
];

export const on = (pairs) => ({ eventListeners: Object.fromEntries(Object.entries(pairs).map(([event, handler]) => [event, { handler }])) });

/** The explorer column's listeners, the same on every resource page. */
export const EXPLORER_REFS = {
  keyboardScope: on({ keydown: 'handleFileExplorerKeyboardScopeKeyDown', click: 'handleFileExplorerKeyboardScopeClick' }),
  fileExplorer: on({
    'item-click': 'handleFileExplorerSelectionChanged', 'dblclick-item': 'handleFileExplorerDoubleClick', 'file-action': 'handleFileExplorerAction',
    'target-changed': 'handleFileExplorerTargetChanged', 'folder-collapse-change': 'handleFileExplorerFolderCollapseChange',
  }),
};

const REFS = {
  ...EXPLORER_REFS,
  detailHeader: on({ click: 'handleDetailHeaderClick' }),
  detailTags: on({
    'value-change': 'handleDetailTagValueChange', 'draft-value-change': 'handleDetailTagDraftValueChange',
    'open-change': 'handleDetailTagOpenChange', 'add-option-click': 'handleDetailTagAddOptionClick',
  }),
  editDialog: on({ close: 'handleEditDialogClose' }),
  editForm: on({ 'form-action': 'handleEditFormAction', 'add-option-click': 'handleEditFormAddOptionClick' }),
  editFile: on({ click: 'handleEditDialogFileClick' }),
  folderDialog: on({ close: 'handleFolderNameDialogClose' }),
  folderNameForm: on({ 'form-action': 'handleFolderNameFormAction' }),
  createTagDialog: on({ close: 'handleCreateTagDialogClose' }),
  createTagForm: on({ 'form-action': 'handleCreateTagFormAction' }),
};

const CARD_EVENTS = {
  'item-click': 'handleItemClick', 'item-edit': 'handleItemEdit', 'item-delete': 'handleItemDelete', 'upload-click': 'handleUploadClick',
  'files-dropped': 'handleFilesDropped', 'files-drop-rejected': 'handleFilesDropRejected', 'search-input': 'handleSearchInput',
  'tag-filter-change': 'handleTagFilterChange', 'tag-filter-add-option-click': 'handleTagFilterAddOptionClick',
  'group-collapse-change': 'handleCenterGroupCollapseChange', 'menu-click': 'handleMobileFileExplorerOpen',
};

/**
 * `slotPrefix` names the detail tag slot (`<prefix>-tags`) and the edit dialog's file slot (`<prefix>-slot`);
 * `grid` is the card view's element; `groupAttributes` is appended to its attributes; `centreFooter` goes below
 * the cards; `cardEvents`, `refs` and `styles` add to the defaults.
 */
export function mediaResourcePage({
  componentName, slotPrefix, itemsPerRowConfigKey, store, handlers, grid = 'vlm-media-resources-view', groupAttributes = '', detailSlots = [],
  editFileContent, centreFooter = [], overlays = [], cardEvents = {}, refs = {}, styles = {},
}) {
  const body = detailBody(slotPrefix, detailSlots);
  return {
    schema: { componentName, propsSchema: { type: 'object', properties: {} } },
    view: {
      template: parse([
        ...touchFrame([{ '$if isDesktop': [EXPLORER] }, groups(grid, itemsPerRowConfigKey, groupAttributes, centreFooter), detail(body)], EXPLORER, body),
        ...dialogs(slotPrefix, editFileContent),
        ...overlays,
      ]),
      refs: { ...REFS, ...TOUCH_REFS, groupview: on({ ...CARD_EVENTS, ...cardEvents }), ...refs },
      styles: { '.scope:focus': { outline: 'none' }, ...TOUCH_STYLES, ...styles },
    },
    store,
    handlers,
  };
}
