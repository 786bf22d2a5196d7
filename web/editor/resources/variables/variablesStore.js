// The variables page store: the catalog page store configured for variables, with each group's rows.
import { createCatalogResourcePageStore } from '../engine/catalogPageStore.js';
import { defaultMatchesSearch } from '../engine/mediaPageStore.js';
import { variableDetailFields, variableRow } from './variableForm.js';

const ITEM_MENU = [{ label: 'Edit', value: 'edit-item' }, { label: 'Rename', value: 'rename-item' }, { label: 'Delete', value: 'delete-item' }];

export const variablesStore = createCatalogResourcePageStore({
  itemType: 'variable', resourceType: 'variables', title: 'Variables', resourceCategory: 'systemConfig',
  matchesSearch: defaultMatchesSearch, buildCatalogItem: variableRow,
  buildDetailFields: variableDetailFields, tagging: { scopeKey: 'variables', tagFilterPlaceholder: 'Filter tags' },
  extendViewData: (state, view) => ({
    itemContextMenuItems: ITEM_MENU,
    variableGroups: view.groups.map((group) => ({ ...group, rows: group.children })),
    variableItems: state.data.items ?? {},
  }),
});
