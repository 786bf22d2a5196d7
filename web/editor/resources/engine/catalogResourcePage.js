// A catalog page (colors, text styles, variables) as a component definition: the explorer, a centre column with
// search, tag filter and one block per folder group (a card grid view, or the page's own rows), the detail column
// with the item's tags, and the folder and tag dialogs. Each page brings its cards or rows, detail slots, dialogs
// and events.
import { parse } from '../../../tovaro/index.js';
import { EXPLORER, on } from './mediaResourcePage.js';
import { TOUCH_REFS, TOUCH_STYLES, touchFrame } from './touchLayout.js';

const GRID_ATTRIBUTES = ':navTitle=${title} :groups=${groups} :selectedItemId=${selectedItemId} :searchQuery=${searchQuery} :searchPlaceholder=${searchPlaceholder} showTagFilter=true :tagFilterOptions=${tagFilterOptions} :selectedTagFilterValues=${selectedTagFilterValues} :tagFilterPlaceholder=${tagFilterPlaceholder} :showSearch=${isDesktop} :showMenuButton=${isTouchMode} :itemContextMenuItems=${centerItemContextMenuItems}';

/** A centre column drawn by the card grid element `grid` (header, search, tag filter, cards and card menu). */
export const gridCentre = (grid) => ({ 'lmcr-view class=centre d=v w=1fg h=f': [
  { 'lmcr-view w=f h=1fg overflow': [{ [`${grid}#groupview ${GRID_ATTRIBUTES}`]: [] }] },
] });

/** The grid's events every catalog page answers alike; a page adds its own card events to these. */
const GRID_EVENTS = {
  'item-click': 'handleItemClick', 'item-delete': 'handleItemDelete', 'search-input': 'handleSearchInput',
  'tag-filter-change': 'handleTagFilterChange', 'tag-filter-add-option-click': 'handleTagFilterAddOptionClick',
  'menu-click': 'handleMobileFileExplorerOpen',
};

// The selected item's name and fields: the detail column on the desktop, the bottom sheet in touch mode.
const detailBody = (tagSlot, detailSlots) => [
  { 'lmcr-view#detailHeader d=h av=c ph=md h=48 bwb=xs bc=bo cur=pointer': [{ 'lmcr-text s=lg class=detailName': '${selectedName}' }] },
  { 'lmcr-view p=md': [{ 'vlm-detail-view#detailView :fields=${detailFields}': [
    ...detailSlots,
    { [`lmcr-tag-select#detailTags slot=${tagSlot} :options=\${tagFilterOptions} :selectedValues=\${selectedItemTagIds} :draftSelectedValues=\${detailTagDraftValues} :open=\${isDetailTagSelectOpen} :addOption=\${detailTagAddOption} placeholder="Select tags"`]: [] },
  ] }] },
];

const detail = (body) => ({
  '$if isDesktop': [{ 'lmcr-view class=detail d=v w=300 h=f bwl=xs bc=bo': [
    { '$if hasSelection': body, '$else': [{ 'lmcr-view p=md': [{ 'lmcr-text c=mu': 'No selection' }] }] },
  ] }],
});

export const dialog = (flag, id, width, body) => ({ [`$if ${flag}`]: [{ [`lmcr-dialog#${id} open`]: [{ [`lmcr-view slot=content g=md w=${width}`]: body }] }] });

export const formDialog = (flag, id, formId, form, defaults, width = 420) => dialog(flag, id, width, [{ [`lmcr-form#${formId} :form=\${${form}} :defaultValues=\${${defaults}}`]: [] }]);

const DIALOGS = [
  formDialog('isFolderNameDialogOpen', 'folderDialog', 'folderNameForm', 'folderNameForm', 'folderNameDialogDefaultValues', 360),
  formDialog('isCreateTagDialogOpen', 'createTagDialog', 'createTagForm', 'createTagForm', 'createTagDefaultValues', 360),
];

export { on };

const REFS = {
  keyboardScope: on({ keydown: 'handleFileExplorerKeyboardScopeKeyDown', click: 'handleFileExplorerKeyboardScopeClick' }),
  fileExplorer: on({
    'item-click': 'handleFileExplorerSelectionChanged', 'dblclick-item': 'handleFileExplorerDoubleClick',
    'file-action': 'handleFileExplorerAction', 'target-changed': 'handleFileExplorerTargetChanged',
  }),
  search: on({ 'value-input': 'handleSearchInput' }),
  tagFilter: on({ 'value-change': 'handleTagFilterChange', 'add-option-click': 'handleTagFilterAddOptionClick' }),
  detailHeader: on({ click: 'handleDetailHeaderClick' }),
  detailTags: on({
    'value-change': 'handleDetailTagValueChange', 'draft-value-change': 'handleDetailTagDraftValueChange',
    'open-change': 'handleDetailTagOpenChange', 'add-option-click': 'handleDetailTagAddOptionClick',
  }),
  folderDialog: on({ close: 'handleFolderNameDialogClose' }),
  folderNameForm: on({ 'form-action': 'handleFolderNameFormAction' }),
  createTagDialog: on({ close: 'handleCreateTagDialogClose' }),
  createTagForm: on({ 'form-action': 'handleCreateTagFormAction' }),
};

/**
 * A catalog page definition; `centre` is its middle column, `tagSlot` names the detail's tag slot. A centre from
 * `gridCentre` takes `gridEvents`: its card events beyond the shared ones.
 */
export function catalogPage({ componentName, centre, gridEvents, tagSlot, detailSlots = [], dialogs = [], refs = {}, styles = {}, store, handlers, methods }) {
  const body = detailBody(tagSlot, detailSlots);
  const gridRefs = gridEvents ? { groupview: on({ ...GRID_EVENTS, ...gridEvents }) } : {};
  const definition = {
    schema: { componentName, propsSchema: { type: 'object', properties: {} } },
    view: {
      template: parse([
        ...touchFrame([{ '$if isDesktop': [EXPLORER] }, centre, detail(body)], EXPLORER, body),
        ...DIALOGS, ...dialogs,
      ]),
      refs: { ...REFS, ...TOUCH_REFS, ...gridRefs, ...refs },
      styles: {
        '.scope:focus': { outline: 'none' }, ...TOUCH_STYLES, ...styles,
      },
    },
    store,
    handlers,
  };
  if (methods) {
    definition.schema.methods = { type: 'object', properties: Object.fromEntries(Object.keys(methods).map((name) => [name, {}])) };
    definition.methods = methods;
  }
  return definition;
}
