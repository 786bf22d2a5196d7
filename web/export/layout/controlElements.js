import { deepCopy, isNonEmptyText, isObject } from '../values.js';
import { extendEvent } from './events.js';
import { imageFileId } from './mediaElements.js';

const SLIDER_DEFAULTS = { min: 0, max: 100, step: 1, initialValue: 0 };
const SLIDER_IMAGES = ['thumbImageId', 'barImageId', 'hoverThumbImageId', 'hoverBarImageId'];

export function compileRect(node, element) {
  if (isNonEmptyText(node.colorId)) element.colorId = node.colorId;
  if (node.border !== undefined) element.border = deepCopy(node.border);
}

const alphanumeric = (text) => String(text ?? '').replace(/[^A-Za-z0-9]/g, '');

/** The change payload, with an `updateVariable` id made acceptable to the runtime (letters and digits). */
function sliderChange(node) {
  const change = deepCopy(node.change);
  const update = change?.payload?.actions?.updateVariable;
  if (isObject(update)) update.id = alphanumeric(update.id) || alphanumeric(`slider${node.id}update`);
  return change;
}

export function compileSlider(node, element, context) {
  element.direction = node.direction || 'horizontal';
  for (const [field, fallback] of Object.entries(SLIDER_DEFAULTS)) element[field] = node[field] ?? fallback;
  for (const field of SLIDER_IMAGES) if (node[field] !== undefined) element[field] = node[field];
  const thumbSrc = imageFileId(context.images, node.thumbImageId);
  const barSrc = imageFileId(context.images, node.barImageId);
  if (thumbSrc !== undefined) element.thumbSrc = thumbSrc;
  if (barSrc !== undefined) element.barSrc = barSrc;
  const hover = {};
  const hoverThumbSrc = imageFileId(context.images, node.hoverThumbImageId);
  const hoverBarSrc = imageFileId(context.images, node.hoverBarImageId);
  if (hoverThumbSrc !== undefined) hover.thumbSrc = hoverThumbSrc;
  if (hoverBarSrc !== undefined) hover.barSrc = hoverBarSrc;
  if (Object.keys(hover).length > 0) extendEvent(element, 'hover', hover);
  if (isObject(node.change)) element.change = sliderChange(node);
}
