import { BlurFilter } from 'pixi.js';
import { isFiniteNumber, isObject } from './values.js';

const KERNEL_SIZES = new Set([5, 7, 9, 11, 13, 15]);

function numberField(element, field, fallback, required) {
  const value = element[field];
  if (value === undefined && !required) return fallback;
  if (!isFiniteNumber(value)) {
    throw new Error(`Input Error: ${element.type}.${field} must be a finite number (id: ${element.id}).`);
  }
  return value;
}

function parseBlur(element) {
  const blur = element.blur;
  if (blur === undefined || blur === null) return undefined;
  const where = `(id: ${element.id})`;
  if (!isObject(blur)) throw new Error(`Input Error: blur must be an object ${where}.`);
  for (const axis of ['x', 'y']) {
    if (!isFiniteNumber(blur[axis]) || blur[axis] < 0) throw new Error(`Input Error: blur.${axis} must be a finite number of at least 0 ${where}.`);
  }
  const quality = blur.quality ?? 4;
  if (!isFiniteNumber(quality) || quality < 1) throw new Error(`Input Error: blur.quality must be at least 1 ${where}.`);
  const kernelSize = blur.kernelSize ?? 5;
  if (!KERNEL_SIZES.has(kernelSize)) throw new Error(`Input Error: blur.kernelSize must be 5, 7, 9, 11, 13 or 15 ${where}.`);
  return { x: blur.x, y: blur.y, quality, kernelSize, repeatEdgePixels: blur.repeatEdgePixels === true };
}

/**
 * The fields every element shares. `sizeRequired` is false for kinds that can take their size from their
 * content (containers and texts).
 */
export function parseCommon(element, { sizeRequired = true } = {}) {
  if (typeof element.id !== 'string' || element.id === '') {
    throw new Error(`Input Error: element id must be a non-empty string (type: ${element.type}).`);
  }
  return {
    id: element.id,
    type: element.type,
    x: numberField(element, 'x', 0, false),
    y: numberField(element, 'y', 0, false),
    width: numberField(element, 'width', undefined, sizeRequired),
    height: numberField(element, 'height', undefined, sizeRequired),
    anchorX: numberField(element, 'anchorX', 0, false),
    anchorY: numberField(element, 'anchorY', 0, false),
    scaleX: numberField(element, 'scaleX', 1, false),
    scaleY: numberField(element, 'scaleY', 1, false),
    rotation: numberField(element, 'rotation', 0, false),
    alpha: numberField(element, 'alpha', 1, false),
    blur: parseBlur(element),
  };
}

/** Position, origin, scale, rotation (degrees), alpha and blur of an element's display object. */
export function applyTransform(display, element, size = element) {
  display.label = element.id;
  display.position.set(Math.round(element.x), Math.round(element.y));
  display.pivot.set(Math.round((size.width ?? 0) * element.anchorX), Math.round((size.height ?? 0) * element.anchorY));
  display.scale.set(element.scaleX, element.scaleY);
  display.angle = element.rotation;
  display.alpha = element.alpha;
  setBlur(display, element.blur?.x ?? 0, element.blur?.y ?? 0, element.blur);
}

/** Drives the element's blur filter, created on demand; strengths never go below 0. */
export function setBlur(display, x, y, options = {}) {
  let filter = display.vlmBlur;
  if (!filter) {
    if (x <= 0 && y <= 0) return;
    filter = new BlurFilter({ quality: options.quality ?? 4, kernelSize: options.kernelSize ?? 5 });
    filter.repeatEdgePixels = options.repeatEdgePixels === true;
    display.vlmBlur = filter;
    display.filters = [...(display.filters ?? []), filter];
  }
  filter.strengthX = Math.max(0, x);
  filter.strengthY = Math.max(0, y);
}

/** Reads and writes the animatable properties of a display object. */
export const PROPERTY_ACCESS = {
  x: { get: (d) => d.x, set: (d, v) => { d.x = v; }, target: (e) => e.x },
  y: { get: (d) => d.y, set: (d, v) => { d.y = v; }, target: (e) => e.y },
  alpha: { get: (d) => d.alpha, set: (d, v) => { d.alpha = v; }, target: (e) => e.alpha },
  scaleX: { get: (d) => d.scale.x, set: (d, v) => { d.scale.x = v; }, target: (e) => e.scaleX },
  scaleY: { get: (d) => d.scale.y, set: (d, v) => { d.scale.y = v; }, target: (e) => e.scaleY },
  rotation: { get: (d) => d.angle, set: (d, v) => { d.angle = v; }, target: (e) => e.rotation },
  blurX: {
    get: (d) => d.vlmBlur?.strengthX ?? 0,
    set: (d, v) => setBlur(d, v, d.vlmBlur?.strengthY ?? 0),
    target: (e) => e.blur?.x ?? 0,
  },
  blurY: {
    get: (d) => d.vlmBlur?.strengthY ?? 0,
    set: (d, v) => setBlur(d, d.vlmBlur?.strengthX ?? 0, v),
    target: (e) => e.blur?.y ?? 0,
  },
};
