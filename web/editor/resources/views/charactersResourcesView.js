// vlm-characters-resources-view: character cards by folder, each with its avatar and a sprites button.
import { send } from '../../../ui/library/composites/composite.js';
import { cardBase, cardFrame, cardGrid, cardLabel } from './cardGrid.js';

const characterCardView = (card, selected) => ({ ...cardBase(card, selected), avatarFileId: card.previewFileId ?? card.avatarFileId ?? null });

const CARD = cardFrame([
  { 'lmcr-view class=avatar w=f ar=1/1 bgc=mu av=c ah=c': [
    { '$if card.avatarFileId': [{ 'vlm-file-image :fileId=${card.avatarFileId} w=f h=f': [] }] },
  ] },
  cardLabel,
  { 'lmcr-view ph=sm pb=sm': [{ 'lmcr-button class=spritesButton data-id=${card.id} v=se s=sm w=f': 'Sprites' }] },
]);

export const charactersResourcesView = cardGrid({
  name: 'vlm-characters-resources-view',
  card: CARD,
  cardView: characterCardView,
  noun: 'characters',
  addText: 'Add Character',
  menuEvents: { 'delete-item': 'item-delete' },
  defaultMenu: [{ label: 'Delete', value: 'delete-item' }],
  cardWidth: 200,
  zoom: false,
  cardRefs: { '.spritesButton': { eventListeners: { click: { handler: 'handleSpritesClick', stopPropagation: true } } } },
  handlers: { handleSpritesClick: (deps, { _event }) => send(deps, 'sprites-button-click', { itemId: _event.currentTarget.dataset.id }) },
});
