// "vlm-variables": the project's story variables by folder as rows in vlm-group-variables-view, whose events
// become project commands here.
import { catalogPage, on } from '../engine/catalogResourcePage.js';
import { variablesHandlers } from './variablesHandlers.js';
import { variablesStore } from './variablesStore.js';

const CENTRE = { 'lmcr-view d=v w=1fg h=f': [{
  'vlm-group-variables-view#groupView :groups=${variableGroups} :items=${variableItems} :selectedItemId=${selectedItemId} :selectedFolderId=${selectedFolderId} :tagFilterOptions=${tagFilterOptions} :selectedTagFilterValues=${selectedTagFilterValues} :tagFilterPlaceholder=${tagFilterPlaceholder}': [],
}] };

export const variables = catalogPage({
  componentName: 'vlm-variables',
  centre: CENTRE,
  tagSlot: 'variable-tags',
  refs: {
    groupView: on({
      'variable-item-click': 'handleVariableItemClick', 'variable-created': 'handleVariableCreated',
      'variable-updated': 'handleVariableUpdated', 'variable-delete': 'handleVariableDelete',
      'tag-filter-change': 'handleVariableTagFilterChange', 'form-add-option-click': 'handleVariableFormAddOptionClick',
    }),
  },
  store: variablesStore,
  handlers: variablesHandlers,
});
