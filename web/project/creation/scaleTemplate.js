// A template state scaled from its authoring resolution to a project's.
import { requireResolution, scaleElementItem, scaleFactors, scaleTextStyleItem, scaleTransformItem } from '../../export/layout/scaling.js';
import { deepCopy, isObject } from '../../store/model/values.js';

export const DEFAULT_TEMPLATE_RESOLUTION = Object.freeze({ width: 1920, height: 1080 });

const isPositiveInteger = (value) => Number.isInteger(value) && value > 0;

function hasResolution(resolution) {
  return isObject(resolution) && isPositiveInteger(resolution.width) && isPositiveInteger(resolution.height);
}

/** The template's own resolution when it has one, else 1920 x 1080. */
export function templateResolution(template) {
  const resolution = template?.project?.resolution;
  return hasResolution(resolution) ? { width: resolution.width, height: resolution.height } : { ...DEFAULT_TEMPLATE_RESOLUTION };
}

/** The chosen resolution: each side from the request or else the template; both positive integers, or 1920 x 1080. */
export function chooseProjectResolution(requested, template) {
  const own = template?.project?.resolution;
  const chosen = { width: requested?.width ?? own?.width, height: requested?.height ?? own?.height };
  return hasResolution(chosen) ? chosen : { ...DEFAULT_TEMPLATE_RESOLUTION };
}

function mapItems(collection, type, scale) {
  if (!isObject(collection?.items)) return;
  for (const id of Object.keys(collection.items)) {
    const item = collection.items[id];
    if (item?.type === type) collection.items[id] = scale(item);
  }
}

function scaleElements(factors) {
  return (item) => {
    if (!isObject(item.elements?.items)) return item;
    const items = {};
    for (const id of Object.keys(item.elements.items)) items[id] = scaleElementItem(item.elements.items[id], factors);
    return { ...item, elements: { ...item.elements, items } };
  };
}

export function scaleTemplateToResolution(template, resolution) {
  const target = requireResolution(resolution, 'Project resolution');
  const factors = scaleFactors(target, templateResolution(template));
  const state = deepCopy(template);
  state.project = { ...(isObject(state.project) ? state.project : {}), resolution: target };
  mapItems(state.transforms, 'transform', (item) => scaleTransformItem(item, factors));
  mapItems(state.layouts, 'layout', scaleElements(factors));
  mapItems(state.controls, 'control', scaleElements(factors));
  mapItems(state.textStyles, 'textStyle', (item) => scaleTextStyleItem(item, factors));
  return state;
}
