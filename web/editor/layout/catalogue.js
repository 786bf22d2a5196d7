// The element types the layout editor creates: creation templates, families,
// capabilities and panels.
import { familyOf, TEXT_BINDINGS } from '../../export/layout/elementTypes.js';
import { DEFAULT_SOURCE_RESOLUTION, scaleElementItem, scaleFactors } from '../../export/layout/scaling.js';

const TRANSFORM = { x: 0, y: 0, anchorX: 0, anchorY: 0, scaleX: 1, scaleY: 1, rotation: 0 };
const SLIDER_VALUES = { direction: 'horizontal', min: 0, max: 100, step: 1, initialValue: 0 };
const REF_TEXT = { text: 'text', textStyle: { wordWrapWidth: 300, align: 'left' } };
const CONFIRM = { direction: 'absolute', width: 160, height: 64 };

// [create type, item type, name, defaults, fields scaled to the project resolution]
const CREATE_TYPES = [
  ['container', 'container', 'Container', { direction: 'absolute', gapX: 0, gapY: 0 }],
  ['sprite', 'sprite', 'Sprite', { aspectRatioLock: 1, width: 0, height: 0 }],
  ['particle', 'particle', 'Particle', { width: 0, height: 0 }],
  ['spritesheet-animation', 'spritesheet-animation', 'Spritesheet Animation', { width: 0, height: 0 }],
  ['text', 'text', 'Text', { text: 'text', textStyle: { align: 'left' } }],
  ['slider', 'slider', 'Slider', { width: 400, height: 20, ...SLIDER_VALUES }],
  ['slider-horizontal', 'slider', 'Slider', { width: 400, height: 20, ...SLIDER_VALUES }],
  ['slider-vertical', 'slider', 'Slider', { width: 20, height: 400, ...SLIDER_VALUES, direction: 'vertical' }],
  ['fragment-ref', 'fragment-ref', 'Fragment', {}],
  ['text-dialogue-content', 'text-revealing-ref-dialogue-content', 'Text (Dialogue Content)', REF_TEXT],
  ['text-character-name', 'text-ref-character-name', 'Text (Character Name)', REF_TEXT],
  ['container-dialogue-line', 'container-ref-dialogue-line', 'Container (Dialogue Line)', { direction: 'absolute', width: 1640, height: 120 }, ['width', 'height']],
  ['text-dialogue-line-character-name', 'text-ref-dialogue-line-character-name', 'Text (Line Character Name)', { $when: 'line.characterName', width: 280, height: 40, ...REF_TEXT }, ['width', 'height']],
  ['text-dialogue-line-content', 'text-revealing', 'Text (Line Content)', { x: 0, y: 44, width: 1640, height: 72, text: '${line.content[0].text}' }, ['x', 'y', 'width', 'height']],
  ['container-history-line', 'container-ref-history-line', 'Container (History Item)', { width: 920, gapX: 5, gapY: 5, direction: 'vertical' }, ['width', 'gapX', 'gapY']],
  ['text-history-line-character-name', 'text-ref-history-line-character-name', 'Text (History Character Name)', { $when: 'item.characterName', width: 920, height: 40, text: 'text' }, ['width', 'height']],
  ['text-history-line-content', 'text-ref-history-line-content', 'Text (History Line Content)', { width: 920, height: 72, text: 'text' }, ['width', 'height']],
  ['container-choice-item', 'container-ref-choice-item', 'Container (Choice Item)', { direction: 'absolute' }],
  ['container-save-load-slot', 'container-ref-save-load-slot', 'Container (Save/Load Slot)', { direction: 'absolute', paginationMode: 'continuous', paginationSize: 3 }],
  ['container-confirm-dialog-ok', 'container-ref-confirm-dialog-ok', 'Container (Confirm OK)', CONFIRM],
  ['container-confirm-dialog-cancel', 'container-ref-confirm-dialog-cancel', 'Container (Confirm Cancel)', CONFIRM],
  ['sprite-save-load-slot-image', 'sprite-ref-save-load-slot-image', 'Sprite (Save Image)', { aspectRatioLock: 320 / 180, width: 320, height: 180 }, ['width', 'height']],
  ['text-save-load-slot-date', 'text-ref-save-load-slot-date', 'Text (Save Date)', { y: 192, text: 'text', textStyle: { wordWrapWidth: 320, align: 'left' } }, ['y']],
  ['text-choice-item-content', 'text-ref-choice-item-content', 'Text (Choice Item Content)', { x: 960, y: 24, anchorX: 0.5, text: 'text', textStyle: { wordWrapWidth: 300, align: 'center' } }, ['x', 'y']],
  ['rect', 'rect', 'Rect', { x: 0, y: 0, width: 100, height: 100 }],
];

const FAMILY_FLAGS = {
  container: { supportsSize: false, supportsAnchor: true, supportsDirection: true, supportsScroll: true, supportsChildInteractionInheritance: true, supportsActions: true },
  fragment: { supportsSize: false, supportsHeight: false, supportsAnchor: true },
  sprite: { supportsAnchor: true, supportsSpriteImages: true, supportsActions: true },
  particle: { supportsAnchor: true, supportsParticleSelection: true, supportsActions: true },
  spritesheetAnimation: { supportsAnchor: true, supportsSpritesheetAnimation: true, supportsActions: true },
  text: { supportsHeight: false, supportsAnchor: true, supportsTextStyles: true, supportsSoundSelection: true, supportsTextAlignment: true },
  slider: { supportsSliderImages: true, supportsSliderValues: true, supportsActions: true },
  rect: { supportsActions: true },
};

const TYPE_FLAGS = {
  text: { supportsTextEditing: true, supportsActions: true },
  'text-revealing': { supportsTextEditing: true, supportsTextRevealEffect: true, supportsActions: true },
  'text-revealing-ref-dialogue-content': { supportsTextRevealEffect: true, supportsTextAlignment: false },
};

const NO_CAPABILITIES = Object.fromEntries([
  'supportsAnchor', 'supportsDirection', 'supportsScroll', 'supportsChildInteractionInheritance', 'supportsActions',
  'supportsSpriteImages', 'supportsParticleSelection', 'supportsSpritesheetAnimation', 'supportsTextStyles',
  'supportsSoundSelection', 'supportsTextAlignment', 'supportsTextEditing', 'supportsTextRevealEffect',
  'supportsSliderImages', 'supportsSliderValues',
].map((flag) => [flag, false]));

const ACTIONS_CHILDREN = ['actions', 'childInteraction'];
const PANELS = {
  container: ['actions', 'childInteraction', 'scroll'],
  'container-ref-choice-item': ACTIONS_CHILDREN,
  'container-ref-dialogue-line': ACTIONS_CHILDREN,
  'container-ref-history-line': ACTIONS_CHILDREN,
  'container-ref-save-load-slot': ['actions', 'pagination', 'childInteraction'],
  'container-ref-confirm-dialog-ok': ['actions'],
  'container-ref-confirm-dialog-cancel': ['actions'],
  sprite: ['images', 'actions'],
  'sprite-ref-save-load-slot-image': ['images'],
  particle: ['particle', 'actions'],
  'spritesheet-animation': ['spritesheet', 'actions'],
  text: ['text', 'textStyles', 'actions'],
  'text-revealing': ['text', 'textStyles', 'revealEffect', 'actions'],
  'text-revealing-ref-dialogue-content': ['text', 'textStyles', 'revealEffect'],
  slider: ['slider', 'actions'],
  rect: ['actions'],
  'fragment-ref': ['fragmentRef'],
  ...Object.fromEntries(Object.keys(TEXT_BINDINGS).filter((type) => type !== 'text-revealing-ref-dialogue-content').map((type) => [type, ['textStyles']])),
};

const PREVIEW_DEPENDENCIES = {
  'fragment-ref': 'fragments',
  'container-ref-choice-item': 'choice',
  'text-ref-choice-item-content': 'choice',
  'container-ref-save-load-slot': 'saveLoad',
  'sprite-ref-save-load-slot-image': 'saveLoad',
  'text-ref-save-load-slot-date': 'saveLoad',
  'text-revealing': 'dialogue',
  'text-revealing-ref-dialogue-content': 'dialogue',
  'text-ref-character-name': 'dialogue',
  'container-ref-dialogue-line': 'dialogue',
  'text-ref-dialogue-line-character-name': 'dialogue',
  'text-ref-dialogue-line-content': 'dialogue',
  'container-ref-history-line': 'historyDialogue',
  'text-ref-history-line-character-name': 'historyDialogue',
  'text-ref-history-line-content': 'historyDialogue',
  'container-ref-confirm-dialog-ok': 'confirmDialog',
  'container-ref-confirm-dialog-cancel': 'confirmDialog',
};

const EVENT_FIELDS = ['click', 'rightClick', 'scrollUp', 'scrollDown', 'change'];

function immediatePersistFields(itemType, family) {
  const fields = [...EVENT_FIELDS];
  if (family === 'sprite' || family === 'text') fields.push('conditionalOverrides');
  if (itemType === 'container-ref-save-load-slot') fields.push('paginationMode', 'paginationSize');
  return fields;
}

/** Fields whose empty value (null or "") clears them, and fields given a default instead. */
function typeRules(itemType, family) {
  const clearOnEmpty = [];
  if (family === 'container' || family === 'slider') clearOnEmpty.push('direction');
  if (family === 'fragment') clearOnEmpty.push('fragmentLayoutId');
  if (family === 'particle') clearOnEmpty.push('particleId');
  if (family === 'spritesheetAnimation') clearOnEmpty.push('resourceId', 'animationName');
  const defaultsOnEmpty = itemType === 'container-ref-save-load-slot' ? { paginationMode: 'continuous' } : {};
  return { clearOnEmpty, defaultsOnEmpty, sizeFromImage: family === 'sprite', swapsSliderDirection: family === 'slider' };
}

function templateOf(itemType, name, defaults, scaled, resolution) {
  const base = itemType === 'rect' ? { type: itemType, name } : { type: itemType, name, ...TRANSFORM };
  const template = structuredClone({ ...base, ...defaults });
  if (!resolution || scaled.length === 0) return template;
  const factors = scaleFactors(resolution, DEFAULT_SOURCE_RESOLUTION);
  const scaledTemplate = scaleElementItem(template, factors);
  const kept = Object.keys(template).filter((field) => !scaled.includes(field));
  for (const field of kept) scaledTemplate[field] = template[field];
  return scaledTemplate;
}

/**
 * The catalogue entry of a create type; with a resolution, the template's
 * starred sizes are scaled from 1920 x 1080 to it. Undefined for an unknown type.
 */
export function getElementCatalogueEntry(createType, resolution) {
  const row = CREATE_TYPES.find(([type]) => type === createType);
  return row ? entryOf(row, resolution) : undefined;
}

function entryOf([createType, itemType, name, defaults, scaled = []], resolution) {
  const family = familyOf(itemType);
  return {
    createType,
    template: templateOf(itemType, name, defaults, scaled, resolution),
    itemType,
    type: family,
    capabilities: { supportsSize: true, supportsHeight: true, ...NO_CAPABILITIES, ...FAMILY_FLAGS[family], ...TYPE_FLAGS[itemType] },
    typeRules: typeRules(itemType, family),
    panelFeatures: ['layout', 'appearance', 'visibility', ...(PANELS[itemType] ?? [])],
    previewDependencies: PREVIEW_DEPENDENCIES[itemType] ? [PREVIEW_DEPENDENCIES[itemType]] : [],
    immediatePersistFields: immediatePersistFields(itemType, family),
    isContainer: family === 'container',
    isText: family === 'text',
  };
}

export const ELEMENT_CREATE_TYPES = Object.freeze(CREATE_TYPES.map(([type]) => type));

/** The catalogue entry of an element item's type (its first create type). */
export function getCatalogueEntryForItemType(itemType) {
  const row = CREATE_TYPES.find(([, type]) => type === itemType);
  if (row) return entryOf(row);
  // A bound text type no create type makes (the NVL line content of older layouts) is still a text.
  return TEXT_BINDINGS[itemType] ? entryOf([itemType, itemType, 'Text', {}]) : undefined;
}

/** Resize handles an element offers: widths when its size is editable (text only once it has a width), heights when height is too. */
export function resizeHandles(entry, element) {
  const { supportsSize, supportsHeight } = entry.capabilities;
  const widthEditable = supportsSize && (!entry.isText || typeof element?.width === 'number');
  return [...(widthEditable ? ['left', 'right'] : []), ...(supportsSize && supportsHeight ? ['top', 'bottom'] : [])];
}
