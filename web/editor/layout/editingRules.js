// Field rules the element catalogue carries for the layout editor.
import { isObject, itemsOf } from '../../export/values.js';
import { getCatalogueEntryForItemType } from './catalogue.js';
import { sheetAnimationFps } from '../../export/layout/mediaElements.js';
import { idsInTreeOrder } from '../../export/layout/tree.js';

const isEmptyValue = (value) => value === null || value === '';

/** {clear: true} when an empty value clears the field for this item type, else {value} (defaults applied). */
export function normalizeElementField(itemType, field, value) {
  const rules = getCatalogueEntryForItemType(itemType)?.typeRules;
  if (!rules || !isEmptyValue(value)) return { value };
  if (rules.clearOnEmpty.includes(field)) return { clear: true };
  if (Object.hasOwn(rules.defaultsOnEmpty, field)) return { value: rules.defaultsOnEmpty[field] };
  return { value };
}

/** Fields to set when an image is chosen for a sprite without a size: the image's size and its aspect ratio. */
export function sizeFromImage(element, image) {
  const sized = element.width !== 0 && element.height !== 0;
  if (sized || !(image?.width > 0) || !(image?.height > 0)) return {};
  return { width: image.width, height: image.height, aspectRatioLock: image.width / image.height };
}

const SLIDER_IMAGE_FIELDS = ['barImageId', 'hoverBarImageId', 'thumbImageId', 'hoverThumbImageId'];
const DEFAULT_SLIDER_IMAGES = {
  horizontal: { barImageId: 'slider_bar', hoverBarImageId: 'slider_bar_hover', thumbImageId: 'slider_thumb', hoverThumbImageId: 'slider_thumb_hover' },
  vertical: { barImageId: 'slider_bar_vertical', hoverBarImageId: 'slider_bar_vertical_hover', thumbImageId: 'slider_thumb', hoverThumbImageId: 'slider_thumb_hover' },
};
const savedKey = (direction) => `_saved ${direction === 'vertical' ? 'Vertical' : 'Horizontal'}`;

function imageIdByName(images, name) {
  return Object.entries(itemsOf(images)).find(([, item]) => item?.type === 'image' && item.name === name)?.[0];
}

/**
 * The fields that change when a slider turns to the other direction: its images
 * and size are saved under the old direction and the set saved for the new one
 * comes back; without one, the project's standard slider images are taken where
 * they exist and width and height swap.
 */
export function switchSliderDirection(element, direction, images) {
  const from = element.direction || 'horizontal';
  if (from === direction) return {};
  const current = { width: element.width, height: element.height };
  for (const field of SLIDER_IMAGE_FIELDS) current[field] = element[field];
  const update = { direction, [savedKey(from)]: current };
  const saved = element[savedKey(direction)];
  if (isObject(saved)) return { ...update, ...saved };
  for (const [field, name] of Object.entries(DEFAULT_SLIDER_IMAGES[direction] ?? {})) {
    const id = imageIdByName(images, name);
    if (id !== undefined) update[field] = id;
  }
  return { ...update, width: element.height, height: element.width };
}

/** Choices of sheet animations: "{sheet name} / {animation}" with the value "{sheetId}::{animation}". */
export function spritesheetAnimationChoices(spritesheets) {
  const items = itemsOf(spritesheets);
  return idsInTreeOrder(spritesheets)
    .filter((id) => items[id].type === 'spritesheet')
    .flatMap((id) => Object.keys(isObject(items[id].animations) ? items[id].animations : {})
      .map((animation) => ({ label: `${items[id].name} / ${animation}`, value: `${id}::${animation}` })));
}

/** A sheet whose animations carry `fps` (from `animationSpeed` when needed) and no `animationSpeed`. */
export function normalizeSheetFps(sheet) {
  const animations = {};
  for (const [name, animation] of Object.entries(isObject(sheet.animations) ? sheet.animations : {})) {
    const { animationSpeed: _speed, ...rest } = animation;
    animations[name] = { ...rest, fps: sheetAnimationFps(animation) };
  }
  return { ...sheet, animations };
}

/** The text style pickers start with: the first in tree order, else the first found. */
export function defaultTextStyleId(textStyles) {
  const items = itemsOf(textStyles);
  const isStyle = (id) => items[id]?.type !== 'folder';
  return idsInTreeOrder(textStyles).find(isStyle) ?? Object.keys(items).find(isStyle);
}

/** A copy of an element collection in which every item has a new id, the tree rewritten with the same mapping. */
export function copyElements(elements, generateId) {
  const mapping = new Map(Object.keys(itemsOf(elements)).map((id) => [id, generateId()]));
  const items = {};
  for (const [id, item] of Object.entries(itemsOf(elements))) items[mapping.get(id)] = { ...structuredClone(item), id: mapping.get(id) };
  const rewrite = (entries) => entries.filter((entry) => mapping.has(entry?.id)).map((entry) => ({
    ...entry, id: mapping.get(entry.id), ...(Array.isArray(entry.children) ? { children: rewrite(entry.children) } : {}),
  }));
  return { items, tree: rewrite(Array.isArray(elements?.tree) ? elements.tree : []) };
}
