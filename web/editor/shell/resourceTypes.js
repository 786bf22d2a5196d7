// The side lists of one category's resource pages: vlm-resource-types (desktop) and
// vlm-images-mobile-resource-types (touch, without the desktop-only categories).
import { composite } from '../../ui/library/composites/composite.js';
import { categoryOf, selectedEntryId } from './categories.js';

function resourceList(name, mobile) {
  return composite({
    name,
    props: ['resourceCategory', 'selectedResourceId'],
    template: [{
      'lmcr-view class=list g=xs p=sm': [
        { '$if label': [{ 'lmcr-text s=sm c=mu ph=sm': '${label}' }] },
        { '$for item in entries': [{
          'lmcr-view class=entry d=h av=c ph=sm h=36 br=md cur=pointer data-path=${item.path} data-testid=resource-type-${item.id} data-selected=${item.selected} :bgc=${item.background}': [
            { 'lmcr-text s=sm': '${item.name}' },
          ],
        }] },
      ],
    }],
    refs: { '.entry': { eventListeners: { click: { handler: 'handleEntryClick' } } } },
    store: {
      selectViewData: ({ props }) => {
        const category = categoryOf(props.resourceCategory, { mobile });
        const selected = selectedEntryId(props.selectedResourceId);
        return {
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
