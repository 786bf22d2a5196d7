// vlm-resources: the older page listing every resource category's pages as buttons; no route shows it.
import { composite } from '../../ui/library/composites/composite.js';
import { RESOURCE_CATEGORIES } from './categories.js';
import { matchRoute } from './routes.js';

/** The address of the resource page `id`, or null when no entry has it or no route shows its path. */
export function resourceRoute(id) {
  const item = Object.values(RESOURCE_CATEGORIES).flatMap((category) => category.entries).find((entry) => entry.id === id);
  return item && matchRoute(item.path) ? item.path : null;
}

export const resources = composite({
  name: 'vlm-resources',
  template: [{
    'lmcr-view class=page d=v g=md p=lg': [
      { 'lmcr-text s=lg': 'Resources' },
      { '$for category in categories': [{
        'lmcr-view class=category d=v g=sm': [
          { 'lmcr-text s=sm c=mu': '${category.label}' },
          { 'lmcr-view d=h g=sm wrap': [
            { '$for item in category.entries': [{ 'lmcr-button class=entry v=se data-resource-id=${item.id} data-testid=resource-${item.id}': '${item.name}' }] },
          ] },
        ],
      }] },
    ],
  }],
  refs: { '.entry': { eventListeners: { click: { handler: 'handleEntryClick' } } } },
  store: { selectViewData: () => ({ categories: Object.values(RESOURCE_CATEGORIES) }) },
  handlers: {
    handleEntryClick: (deps, { _event }) => {
      const id = _event.currentTarget.dataset.resourceId;
      const route = resourceRoute(id);
      if (!route) {
        console.warn('[resources] Missing route for resource id:', id);
        return;
      }
      deps.appService.navigate(route, deps.appService.getPayload());
    },
  },
});
