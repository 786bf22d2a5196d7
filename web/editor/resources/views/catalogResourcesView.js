// vlm-catalog-resources-view: colour, transform and layout cards (and plain named items) by folder.
import { textOf } from '../../../ui/library/composites/composite.js';
import { cardBase, cardFrame, cardGrid, cardLabel } from './cardGrid.js';

const HEX = /^#(?:[0-9a-f]{3}|[0-9a-f]{4}|[0-9a-f]{6}|[0-9a-f]{8})$/i;

// Only a checked hex reaches the swatch's gradient.
const swatchOf = (hex) => {
  const color = HEX.test(textOf(hex)) ? hex : '#ffffff';
  return `linear-gradient(${color}, ${color})`;
};

function catalogCardView(card, selected) {
  const kind = textOf(card.cardKind);
  return {
    ...cardBase(card, selected), kind,
    swatch: kind === 'color' ? swatchOf(card.hex ?? card.swatchHex) : '',
    transform: kind === 'transform' ? card.transform ?? card.item ?? {} : null,
    resolution: kind === 'transform' ? card.resolution : undefined,
    fileId: kind === 'layout' ? card.previewFileId ?? null : null,
  };
}

const CARD = cardFrame([
  { '$if card.kind == "color"': [{ 'lmcr-view class=swatch w=f ar=16/9 :bgi=${card.swatch}': [] }],
    '$elif card.kind == "transform"': [{ 'lmcr-view class=preview w=f av=c ah=c bgc=mu': [{ 'vlm-transform-thumbnail :item=${card.transform} :resolution=${card.resolution} w=193 h=109': [] }] }],
    '$elif card.kind == "layout"': [{ 'lmcr-view class=preview w=f ar=16/9 bgc=mu av=c ah=c': [
      { '$if card.fileId': [{ 'vlm-file-image :fileId=${card.fileId} w=f h=f': [] }] },
    ] }] },
  cardLabel,
]);

export const catalogResourcesView = cardGrid({
  name: 'vlm-catalog-resources-view',
  card: CARD,
  cardView: catalogCardView,
  noun: 'items',
  addText: 'Add',
  menuEvents: { 'edit-item': 'item-edit', 'delete-item': 'item-delete', 'duplicate-item': 'item-duplicate' },
  defaultMenu: [{ label: 'Edit', value: 'edit-item' }, { label: 'Duplicate', value: 'duplicate-item' }, { label: 'Delete', value: 'delete-item' }],
  cardWidth: 225,
  zoom: true,
});
