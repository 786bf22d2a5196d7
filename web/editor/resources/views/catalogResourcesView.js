// vlm-catalog-resources-view: colour, transform, layout and animation cards (and plain named items) by folder.
// A layout card carries an Open button, which goes out as "item-edit": opening a layout is editing it.
import { send, textOf } from '../../../ui/library/composites/composite.js';
import { cardBase, cardFrame, cardGrid } from './cardGrid.js';

const HEX = /^#(?:[0-9a-f]{3}|[0-9a-f]{4}|[0-9a-f]{6}|[0-9a-f]{8})$/i;

// Only a checked hex reaches the swatch's gradient.
const swatchOf = (hex) => {
  const color = HEX.test(textOf(hex)) ? hex : '#ffffff';
  return `linear-gradient(${color}, ${color})`;
};

const propertiesText = (count) => (count === 1 ? '1 property' : `${count} properties`);

function catalogCardView(card, selected) {
  const kind = textOf(card.cardKind);
  return {
    ...cardBase(card, selected), kind,
    swatch: kind === 'color' ? swatchOf(card.hex ?? card.swatchHex) : '',
    transform: kind === 'transform' ? card.transform ?? card.item ?? {} : null,
    resolution: kind === 'transform' ? card.resolution : undefined,
    fileId: kind === 'layout' ? card.previewFileId ?? null : null,
    typeLabel: textOf(card.layoutTypeLabel ?? card.animationTypeLabel), fragment: card.isFragment === true,
    properties: propertiesText(Number(card.propertyCount) || 0), duration: textOf(card.durationText),
  };
}

const CARD = cardFrame([
  { '$if card.kind == "color"': [{ 'lmcr-view class=swatch w=f ar=16/9 :bgi=${card.swatch}': [] }],
    '$elif card.kind == "transform"': [{ 'lmcr-view class=preview w=f av=c ah=c bgc=mu': [{ 'vlm-transform-thumbnail :item=${card.transform} :resolution=${card.resolution} w=193 h=109': [] }] }],
    '$elif card.kind == "layout"': [{ 'lmcr-view class=preview w=f ar=16/9 bgc=mu av=c ah=c': [
      { '$if card.fileId': [{ 'vlm-file-image :fileId=${card.fileId} w=f h=f': [] }] },
    ] }],
    '$elif card.kind == "animation"': [{ 'lmcr-view class=animationFigures w=f ar=16/9 bgc=mu d=v g=xs av=c ah=c': [
      { 'lmcr-text s=md class=animationType': '${card.typeLabel}' },
      { 'lmcr-text s=sm c=mu class=animationProperties': '${card.properties}' },
      { 'lmcr-text s=sm c=mu class=animationDuration': '${card.duration}' },
    ] }] },
  { 'lmcr-view ph=sm pv=xs': [
    { 'lmcr-view d=h av=c g=xs': [
      { 'lmcr-text s=sm w=1fg class=cardName': '${card.name}' },
      { '$if card.fragment': [{ 'lmcr-tag class=fragmentMark': 'Fragment' }] },
    ] },
    { '$if card.caption': [{ 'lmcr-text s=xs c=mu class=cardCaption': '${card.caption}' }] },
    { '$if card.kind == "layout"': [{ 'lmcr-view d=h av=c g=xs': [
      { 'lmcr-text s=xs c=mu w=1fg class=layoutType': '${card.typeLabel}' },
      { '$if card.interactive': [{ 'lmcr-button class=openButton data-id=${card.id} v=ol s=sm': 'Open' }] },
    ] }] },
  ] },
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
  cardRefs: { '.openButton': { eventListeners: { click: { handler: 'handleOpenButton', stopPropagation: true } } } },
  handlers: { handleOpenButton: (deps, { _event }) => send(deps, 'item-edit', { itemId: _event.currentTarget.dataset.id }) },
});
