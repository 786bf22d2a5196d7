// A catalog page (colors, text styles, variables) as a component definition: the explorer, a centre column with
// search, tag filter and one block per folder group, the detail column with the item's tags, and the folder and
// tag dialogs. Each page brings its own cards or rows, detail slots, dialogs and events.
import { parse } from '../../../tovaro/index.js';
import { EXPLORER, on } from './mediaResourcePage.js';
import { EXPLORER_BUTTON, TOUCH_REFS, TOUCH_STYLES, touchFrame } from './touchLayout.js';

const TOOLBAR = { 'lmcr-view d=h wrap av=c g=sm ph=md pv=sm bwb=xs bc=bo': [
  EXPLORER_BUTTON,
  { 'lmcr-text s=lg': '${title}' },
  { 'lmcr-view w=1fg': [] },
  { '$if isDesktop': [{ 'lmcr-input#search w=180 :value=${searchQuery} :placeholder=${searchPlaceholder}': [] }] },
  { 'lmcr-tag-select#tagFilter w=180 :options=${tagFilterOptions} :selectedValues=${selectedTagFilterValues} :placeholder=${tagFilterPlaceholder} :addOption=${detailTagAddOption}': [] },
] };

/** A centre column of folder groups: `groupBody` draws one group's items (the group is `group`). */
export const groupedCentre = (groupBody) => ({ 'lmcr-view d=v w=1fg h=f': [TOOLBAR, { 'lmcr-view#scroll d=v g=lg p=md h=1fg sv': [
  { '$if noGroups': [{ 'lmcr-view p=lg av=c ah=c': [{ 'lmcr-text c=mu class=emptyText': '${emptyText}' }] }] },
  { '$for group in catalogGroups': [{ 'lmcr-view class=group data-group-id=${group.id} d=v g=sm': [
    { 'lmcr-view d=h av=c g=sm': [
      { 'lmcr-text s=md class=groupName': '${group.fullLabel}' },
      { 'lmcr-view w=1fg': [] },
      { 'lmcr-button class=addButton data-group-id=${group.id} v=se s=sm': '${uploadText}' },
    ] },
    groupBody,
  ] }] },
] }] });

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

export const CARD_MENU = { '$if cardMenu.open': [{ 'lmcr-dropdown-menu#cardMenu open :items=${cardMenu.items} :x=${cardMenu.x} :y=${cardMenu.y}': [] }] };

export { on };

/** A card's click, double click and context menu (the browser's own menu held back). */
export const cardEvents = (click, doubleClick) => ({ eventListeners: {
  click: { handler: click }, dblclick: { handler: doubleClick }, contextmenu: { handler: 'handleCardContextMenu', preventDefault: true },
} });

const REFS = {
  scroll: {},
  keyboardScope: on({ keydown: 'handleFileExplorerKeyboardScopeKeyDown', click: 'handleFileExplorerKeyboardScopeClick' }),
  fileExplorer: on({
    'item-click': 'handleFileExplorerSelectionChanged', 'dblclick-item': 'handleFileExplorerDoubleClick',
    'file-action': 'handleFileExplorerAction', 'target-changed': 'handleFileExplorerTargetChanged',
  }),
  search: on({ 'value-input': 'handleSearchInput' }),
  tagFilter: on({ 'value-change': 'handleTagFilterChange', 'add-option-click': 'handleTagFilterAddOptionClick' }),
  '.addButton': on({ click: 'handleAddClick' }),
  detailHeader: on({ click: 'handleDetailHeaderClick' }),
  detailTags: on({
    'value-change': 'handleDetailTagValueChange', 'draft-value-change': 'handleDetailTagDraftValueChange',
    'open-change': 'handleDetailTagOpenChange', 'add-option-click': 'handleDetailTagAddOptionClick',
  }),
  folderDialog: on({ close: 'handleFolderNameDialogClose' }),
  folderNameForm: on({ 'form-action': 'handleFolderNameFormAction' }),
  createTagDialog: on({ close: 'handleCreateTagDialogClose' }),
  createTagForm: on({ 'form-action': 'handleCreateTagFormAction' }),
  cardMenu: on({ close: 'handleCardMenuClose', 'item-click': 'handleCardMenuItemClick' }),
};

/** A catalog page definition; `centre` is its middle column, `tagSlot` names the detail's tag slot. */
export function catalogPage({ componentName, centre, tagSlot, detailSlots = [], dialogs = [], refs = {}, styles = {}, store, handlers, methods }) {
  const body = detailBody(tagSlot, detailSlots);
  const definition = {
    schema: { componentName, propsSchema: { type: 'object', properties: {} } },
    view: {
      template: parse([
        ...touchFrame([{ '$if isDesktop': [EXPLORER] }, centre, detail(body)], EXPLORER, body),
        ...DIALOGS, ...dialogs, CARD_MENU,
      ]),
      refs: { ...REFS, ...TOUCH_REFS, ...refs },
      styles: {
        '.scope:focus': { outline: 'none' }, '.cardName': { 'white-space': 'nowrap', overflow: 'hidden', 'text-overflow': 'ellipsis' },
        ...TOUCH_STYLES, ...styles,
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
