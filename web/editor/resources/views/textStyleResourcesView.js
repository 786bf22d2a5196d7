// vlm-text-style-resources-view: text style cards by folder, each showing its preview text in the style.
import { textOf } from '../../../ui/library/composites/composite.js';
import { cardBase, cardFrame, cardGrid, cardLabel } from './cardGrid.js';

const textStyleCardView = (card, selected) => ({
  ...cardBase(card, selected),
  preview: {
    text: textOf(card.previewText ?? card.name), fontFamily: textOf(card.fontFamily), fileId: card.fontFileId ?? null,
    size: textOf(card.fontSize ?? '24'), lineHeight: textOf(card.lineHeight ?? '1.5'), weight: textOf(card.fontWeight ?? 'normal'), color: textOf(card.fontColor ?? card.color ?? 'currentColor'),
    strokeColor: textOf(card.strokeColor ?? 'transparent'), strokeWidth: textOf(card.strokeWidth ?? '0'),
  },
});

const CARD = cardFrame([
  { 'lmcr-view class=preview ph=md pt=md': [
    { 'vlm-font-preview :previewText=${card.preview.text} :fontFamily=${card.preview.fontFamily} :fileId=${card.preview.fileId} :fontSize=${card.preview.size} :lineHeight=${card.preview.lineHeight} :fontWeight=${card.preview.weight} :color=${card.preview.color} :strokeColor=${card.preview.strokeColor} :strokeWidth=${card.preview.strokeWidth} width=f height=120 showBorder=false': [] },
  ] },
  cardLabel,
]);

export const textStyleResourcesView = cardGrid({
  name: 'vlm-text-style-resources-view',
  card: CARD,
  cardView: textStyleCardView,
  noun: 'text styles',
  addText: 'Add Text Style',
  menuEvents: { 'duplicate-item': 'item-duplicate', 'delete-item': 'item-delete' },
  defaultMenu: [{ label: 'Duplicate', value: 'duplicate-item' }, { label: 'Delete', value: 'delete-item' }],
  cardWidth: 360,
  zoom: true,
  styles: { '.card[data-selected="true"]': { outline: '2px solid var(--primary)', 'outline-offset': '2px' } },
});
