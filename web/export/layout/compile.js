import { isObject, itemOfType, itemsOf, pick } from '../values.js';
import { compileRect, compileSlider } from './controlElements.js';
import {
  CLICK_BINDINGS, CONTAINER_TYPES, DIALOGUE_LINE_CONTAINER, EACH_BINDINGS, INSTANCE_SUFFIX,
  SAVE_SLOT_CONTAINER, SPRITE_TYPES, TEXT_TYPES,
} from './elementTypes.js';
import { compileEvents, extendEvent, mergeClick } from './events.js';
import { compileParticle, compileSprite, compileSpritesheetAnimation } from './mediaElements.js';
import { compileOverrides } from './overrides.js';
import { compileResources } from './resources.js';
import { compileText } from './textElement.js';
import { createTextStyleResolver } from './textStyleResolver.js';
import { nestedNodes, orderForRenderer, schemaVersionOf } from './tree.js';
import { elementWhen } from './visibility.js';

const TRANSFORM_DEFAULTS = { anchorX: 0, anchorY: 0, scaleX: 1, scaleY: 1, rotation: 0 };

function baseElement(node, id) {
  const element = { id, type: node.type, ...pick(node, ['x', 'y', 'width', 'height']) };
  for (const [field, fallback] of Object.entries(TRANSFORM_DEFAULTS)) element[field] = node[field] ?? fallback;
  if (node.opacity !== undefined) element.alpha = node.opacity;
  return element;
}

function compileContainer(node, element, place) {
  element.type = 'container';
  if (node.direction) element.direction = node.direction;
  element.gapX = node.gapX ?? 0;
  element.gapY = node.gapY ?? 0;
  if (node.containerType !== undefined) element.containerType = node.containerType;
  if (typeof node.scroll === 'boolean') element.scroll = node.scroll;
  const hasDialogueLine = (node.children ?? []).some((child) => child.type === DIALOGUE_LINE_CONTAINER);
  if (node.anchorToBottom === true || hasDialogueLine) element.anchorToBottom = true;
  if (Object.hasOwn(EACH_BINDINGS, node.type)) {
    element.$each = EACH_BINDINGS[node.type];
    element.id = place.prefix + node.id + place.suffix + INSTANCE_SUFFIX;
  }
  if (Object.hasOwn(CLICK_BINDINGS, node.type)) element.click = mergeClick(element.click, CLICK_BINDINGS[node.type]);
}

function compileSounds(node, element, context) {
  for (const [state, field] of [['hover', 'hoverSoundId'], ['click', 'clickSoundId']]) {
    const fileId = itemOfType(context.sounds, node[field], 'sound')?.fileId;
    if (fileId === undefined || fileId === null || fileId === '') continue;
    const mimeType = itemsOf(context.files)[fileId]?.mimeType;
    extendEvent(element, state, { soundSrc: String(fileId), ...(mimeType ? { soundFileType: mimeType } : {}) });
  }
}

/** The inlined fragment layout of a fragment-ref, or null when it cannot be inlined. */
function fragmentOf(node, context) {
  const layout = itemOfType(context.layouts, node.fragmentLayoutId, 'layout');
  if (!layout || layout.isFragment !== true || context.fragmentStack.includes(node.fragmentLayoutId)) return null;
  return layout;
}

function compileChildren(node, element, context, place) {
  if (node.type === 'fragment-ref') {
    const fragment = fragmentOf(node, context);
    if (!fragment) return [];
    const inner = { ...context, layoutId: node.fragmentLayoutId, fragmentStack: [...context.fragmentStack, node.fragmentLayoutId] };
    const nodes = orderForRenderer(nestedNodes(fragment.elements), schemaVersionOf(fragment.layoutSchemaVersion));
    return compileList(nodes, inner, { ...place, prefix: `${place.prefix}${node.id}--` });
  }
  const suffix = Object.hasOwn(EACH_BINDINGS, node.type) ? place.suffix + INSTANCE_SUFFIX : place.suffix;
  return compileList(node.children ?? [], context, { ...place, suffix, inSaveSlot: place.inSaveSlot || node.type === SAVE_SLOT_CONTAINER });
}

function compileNode(node, context, place) {
  const element = baseElement(node, place.prefix + node.id + place.suffix);
  compileEvents(node, element, place.inSaveSlot || node.type === SAVE_SLOT_CONTAINER);
  const when = elementWhen(node);
  if (when !== '') element.$when = when;
  if (node.$each !== undefined) element.$each = node.$each;
  if (TEXT_TYPES.has(node.type)) compileText(node, element, context);
  else if (SPRITE_TYPES.has(node.type)) compileSprite(node, element);
  else if (node.type === 'particle') compileParticle(node, element, context);
  else if (node.type === 'spritesheet-animation') compileSpritesheetAnimation(node, element, context);
  else if (node.type === 'rect') compileRect(node, element);
  else if (node.type === 'slider') compileSlider(node, element, context);
  else if (CONTAINER_TYPES.has(node.type) || node.type === 'folder') compileContainer(node, element, place);
  compileSounds(node, element, context);
  compileOverrides(node, element, context);
  if (element.type === 'container' && !element.children) element.children = compileChildren(node, element, context, place);
  return element;
}

function compileList(nodes, context, place) {
  return nodes.filter(isObject).map((node) => compileNode(node, context, place));
}

/**
 * Compiles the element tree of one layout or control (nodes nested in tree order)
 * into runtime elements, with the resources those need.
 */
export function compile(nodes, images, textStyles, colors, fonts, options = {}) {
  const layoutId = options.layoutId ?? 'preview';
  const context = {
    layoutId,
    images,
    files: options.filesData,
    sounds: options.soundsData,
    particles: options.particlesData,
    spritesheets: options.spritesheetsData,
    layouts: options.layoutsData,
    fragmentStack: [...(options.fragmentStack ?? []), layoutId],
    styles: createTextStyleResolver(textStyles),
  };
  const ordered = orderForRenderer(Array.isArray(nodes) ? nodes : [], schemaVersionOf(options.layoutSchemaVersion));
  const elements = compileList(ordered, context, { prefix: '', suffix: '', inSaveSlot: false });
  return { elements, resources: compileResources({ images, colors, fonts, files: options.filesData, styles: context.styles }) };
}
