// The store of a catalog page (colors, text styles, variables, transforms, particles): the media page store
// without uploads or file types, with a card menu, an empty text and the groups with their cards as `catalogGroups`.
import { createMediaResourcePageStore } from './mediaPageStore.js';

export const CATALOG_CARD_MENU = [{ label: 'Delete', value: 'delete-item' }];

/** Plain substring search on the name: the query is never a pattern. */
export const nameMatchesSearch = (item, query) => String(item.name ?? '').toLowerCase().includes(query);

const cardView = (card, selectedItemId) => ({ ...card, selected: String(card.id === selectedItemId), borderColor: card.id === selectedItemId ? 'pr' : 'bo' });

function catalogViewData(state, view, emptyMessage) {
  const query = state.searchQuery.trim();
  const emptyText = query ? `${emptyMessage} matching "${query}"` : emptyMessage;
  const catalogGroups = view.groups.map((group) => ({ ...group, cards: group.children.map((card) => cardView(card, state.selectedItemId)) }));
  return { catalogGroups, noGroups: catalogGroups.length === 0, emptyText };
}

export function createCatalogResourcePageStore(config) {
  const {
    addText = 'Add', emptyMessage = 'No items found', buildCatalogItem = (item) => item, extendViewData = () => ({}),
    extraState = () => ({}), extraActions = {}, ...rest
  } = config;
  return createMediaResourcePageStore({
    resourceCategory: 'userInterface', matchesSearch: nameMatchesSearch, centerItemContextMenuItems: CATALOG_CARD_MENU, ...rest,
    uploadText: addText, acceptedFileTypes: [], previewMenuLabel: null, buildMediaItem: buildCatalogItem, keepGroupsNamedBySearch: true,
    extraState, extraActions,
    extendViewData: (state, view) => {
      const catalog = catalogViewData(state, view, emptyMessage);
      return { ...catalog, ...extendViewData(state, { ...view, ...catalog }) };
    },
  });
}
