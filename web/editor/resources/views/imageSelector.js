// vlm-image-selector: the project's images by folder under sticky headings, as 200 by 120 thumbnails; a click
// picks one ("image-selected"), a double click confirms it ("image-dblclick").
import { composite, list, send, textOf } from '../../../ui/library/composites/composite.js';
import { buildResourceGroups, isFolder } from '../engine/collection.js';

/** The groups to show: those handed over, else the repository's images by folder; filtered by name. */
export function selectorGroups(groups, images, searchQuery) {
  const source = Array.isArray(groups) ? groups : buildResourceGroups(images ?? { items: {}, tree: [] }, 'Images');
  const query = textOf(searchQuery).trim().toLowerCase();
  return source.map((group) => ({
    id: textOf(group.id),
    label: textOf(group.fullLabel ?? group.name),
    cards: list(group.children).filter((item) => !isFolder(item) && (!query || textOf(item.name).toLowerCase().includes(query)))
      .map((item) => ({ id: textOf(item.id), name: textOf(item.name), fileId: item.thumbnailFileId ?? item.fileId ?? item.previewFileId ?? null })),
  })).filter((group) => group.cards.length > 0);
}

export const imageSelector = composite({
  name: 'vlm-image-selector',
  props: ['selectedImageId', 'searchQuery', 'groups'],
  template: [{
    'lmcr-view#scroll class=scroll d=v g=md w=f h=f sv': [{ '$for group in groups': [{
      'lmcr-view class=group data-group-id=${group.id} d=v g=sm': [
        { 'lmcr-view class=heading ph=sm pv=xs bgc=bg': [{ 'lmcr-text s=sm c=mu': '${group.label}' }] },
        { 'lmcr-view d=h wrap g=sm': [{ '$for card in group.cards': [{
          'lmcr-view class=card data-id=${card.id} data-selected=${card.selected} d=v w=200 bw=xs br=md cur=pointer :bc=${card.border}': [
            { 'lmcr-view w=200 h=120 bgc=mu': [{ '$if card.fileId': [{ 'vlm-file-image :fileId=${card.fileId} w=f h=f lazy=true': [] }] }] },
            { 'lmcr-text s=sm ph=sm pv=xs class=cardName': '${card.name}' },
          ],
        }] }] },
      ],
    }] }],
  }],
  refs: {
    '.card': { eventListeners: { click: { handler: 'handleCardClick' }, dblclick: { handler: 'handleCardDoubleClick' } } },
  },
  styles: {
    '.heading': { position: 'sticky', top: '0', 'z-index': '1' },
    '.cardName': { 'white-space': 'nowrap', overflow: 'hidden', 'text-overflow': 'ellipsis' },
  },
  store: {
    createInitialState: () => ({ picked: undefined, images: undefined }),
    pick: ({ state }, { imageId }) => { state.picked = imageId; },
    setImages: ({ state }, { images }) => { state.images = images; },
    selectViewData: ({ state, props }) => {
      const selected = state.picked ?? props.selectedImageId;
      const groups = selectorGroups(props.groups, state.images, props.searchQuery).map((group) => ({
        ...group,
        cards: group.cards.map((card) => ({ ...card, selected: String(card.id === selected), border: card.id === selected ? 'pr' : 'bo' })),
      }));
      return { groups };
    },
  },
  handlers: {
    handleBeforeMount: (deps) => {
      if (!Array.isArray(deps.props.groups)) deps.store.setImages({ images: deps.projectService?.getRepositoryState?.()?.images });
    },
    // Opening shows the group of the chosen image.
    handleAfterMount: (deps) => requestAnimationFrame(() => {
      const id = deps.props.selectedImageId;
      if (!id) return;
      deps.refs.scroll?.querySelector?.(`.card[data-id="${CSS.escape(String(id))}"]`)?.closest('.group')?.scrollIntoView?.({ block: 'start' });
    }),
    handleCardClick: (deps, { _event }) => {
      const imageId = _event.currentTarget.dataset.id;
      deps.store.pick({ imageId });
      deps.render();
      send(deps, 'image-selected', { imageId });
    },
    handleCardDoubleClick: (deps, { _event }) => send(deps, 'image-dblclick', { imageId: _event.currentTarget.dataset.id }),
  },
});
