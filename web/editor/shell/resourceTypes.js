// The side lists of one category's resource pages: vlm-resource-types (desktop) and
// vlm-images-mobile-resource-types (touch, without the desktop-only categories; with `tabs` a row of tabs).
import { composite, flag } from '../../ui/library/composites/composite.js';
import { categoryOf, selectedEntryId } from './categories.js';

function resourceList(name, mobile) {
  return composite({
    name,
    props: ['resourceCategory', 'selectedResourceId', 'tabs'],
    template: [{
      'lmcr-view class=list g=xs p=sm data-tabs=${tabs}': [
        { '$if showLabel': [{ 'lmcr-text s=sm c=mu ph=sm': '${label}' }] },
        { '$for item in entries': [{
          'lmcr-view class=entry d=h av=c ph=sm h=36 br=md cur=pointer data-path=${item.path} data-testid=resource-type-${item.id} data-selected=${item.selected} :bgc=${item.background}': [
            { 'lmcr-text s=sm': '${item.name}' },
          ],
        }] },
      ],
    }],
    refs: { '.entry': { eventListeners: { click: { handler: 'handleEntryClick' } } } },
    styles: {
      '.list[data-tabs="true"]': { 'flex-direction': 'row', 'overflow-x': 'auto', 'border-bottom': '1px solid var(--border)' },
      '.list[data-tabs="true"] .entry': { 'flex-shrink': '0' },
    },
    store: {
      selectViewData: ({ props }) => {
        const category = categoryOf(props.resourceCategory, { mobile });
        const selected = selectedEntryId(props.selectedResourceId);
        const tabs = flag(props.tabs);
        return {
          tabs: String(tabs),
          showLabel: Boolean(category.label) && !tabs,
          label: category.label,
          entries: category.entries.map((item) => ({ ...item, selected: String(item.id === selected), background: item.id === selected ? 'ac' : null })),
        };
      },
    },
    handlers: {
      handleEntryClick: (deps, { _event }) => deps.appService.navigate(_event.currentTarget.dataset.path, deps.appService.getPayload()),
    },
  });
}

export const resourceTypes = resourceList('vlm-resource-types', false);
export const imagesMobileResourceTypes = resourceList('vlm-images-mobile-resource-types', true);
