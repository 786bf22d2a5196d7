// Layout elements name text styles, colors and images by id; after templating these ids become the values
// the renderer draws. Inline values are refused so that every look comes from the project's resources.
import { isPlainObject, ownValue } from './ownKeys.js';

const STATES = ['hover', 'click', 'rightClick'];
const SPRITE_INLINE = [
  ['url', 'imageId'], ['src', 'imageId'], ['hoverUrl', 'hoverImageId'], ['hoverSrc', 'hoverImageId'],
  ['clickUrl', 'clickImageId'], ['clickSrc', 'clickImageId'],
];

function requireId(value, key, path) {
  if (typeof value !== 'string' || value === '') throw new Error(`${key} at "${path}" must resolve to a non-empty string`);
  return value;
}

/** "#rrggbb" from a hex text of three or six digits. */
function hexColor(hex, label) {
  const match = typeof hex === 'string' ? /^#?([0-9a-fA-F]{3}|[0-9a-fA-F]{6})$/.exec(hex.trim()) : null;
  if (!match) throw new Error(`${label} must resolve to a hex color`);
  const digits = match[1].length === 3 ? [...match[1]].map((digit) => digit + digit).join('') : match[1];
  return `#${digits.toLowerCase()}`;
}

function withAlpha(hex, alpha) {
  if (alpha === undefined || alpha >= 1) return hex;
  const [r, g, b] = [1, 3, 5].map((at) => parseInt(hex.slice(at, at + 2), 16));
  return `rgba(${r}, ${g}, ${b}, ${alpha})`;
}

function checkAlpha(style, key, id) {
  const alpha = style[key];
  if (alpha === undefined) return undefined;
  if (typeof alpha !== 'number' || !(alpha >= 0 && alpha <= 1)) throw new Error(`${key} for text style "${id}" must be a number between 0 and 1`);
  return alpha;
}

function buildTextStyle(resources, id) {
  const style = ownValue(resources.textStyles, id);
  if (!style) throw new Error(`Text style "${id}" not found`);
  const font = ownValue(resources.fonts, style.fontId);
  if (!font) throw new Error(`Font "${style.fontId}" not found for text style "${id}"`);
  const color = ownValue(resources.colors, style.colorId);
  if (!color) throw new Error(`Color "${style.colorId}" not found for text style "${id}"`);
  const colorAlpha = checkAlpha(style, 'colorAlpha', id);
  const strokeAlpha = checkAlpha(style, 'strokeAlpha', id);
  const resolved = {
    fontFamily: String(font.fileId),
    fontSize: style.fontSize ?? 16,
    fontWeight: style.fontWeight ?? '400',
    fontStyle: style.fontStyle ?? 'normal',
    lineHeight: style.lineHeight ?? 1.2,
    fill: withAlpha(hexColor(color.hex, `Color "${style.colorId}"`), colorAlpha),
  };
  for (const key of ['align', 'wordWrap', 'breakWords', 'wordWrapWidth', 'strokeWidth']) {
    if (style[key] !== undefined) resolved[key] = style[key];
  }
  if (style.strokeColorId !== undefined) {
    const stroke = ownValue(resources.colors, style.strokeColorId);
    if (!stroke) throw new Error(`Stroke color "${style.strokeColorId}" not found for text style "${id}"`);
    resolved.strokeColor = withAlpha(hexColor(stroke.hex, `Stroke color "${style.strokeColorId}"`), strokeAlpha);
  } else if (strokeAlpha !== undefined) {
    throw new Error(`strokeAlpha for text style "${id}" requires strokeColorId`);
  }
  return Object.freeze(resolved);
}

const stylesByResources = new WeakMap();

/** The renderer's text style for a text-style id; built once per project resources and shared (frozen). */
export function resolveTextStyle(resources, id) {
  let cache = stylesByResources.get(resources);
  if (!cache) {
    cache = new Map();
    stylesByResources.set(resources, cache);
  }
  if (!cache.has(id)) cache.set(id, buildTextStyle(resources, id));
  return cache.get(id);
}

function colorFill(resources, id) {
  const color = ownValue(resources.colors, id);
  if (!color) throw new Error(`Color "${id}" not found`);
  return hexColor(color.hex, `Color "${id}"`);
}

function imageSource(resources, id) {
  const image = ownValue(resources.images, id);
  return { src: image ? String(image.fileId) : id, image };
}

// The id keys each kind resolves; they do not reach the renderer.
const ID_KEYS = {
  rect: new Set(['textStyleId', 'colorId']),
  sprite: new Set(['textStyleId', 'imageId', 'hoverImageId', 'clickImageId']),
};
const TEXT_ID_KEYS = new Set(['textStyleId']);

function resolveStateStyles(element, resources, path) {
  for (const state of STATES) {
    const config = element[state];
    if (!isPlainObject(config) || config.textStyleId === undefined) continue;
    const { textStyleId, ...rest } = config;
    element[state] = { ...rest, textStyle: resolveTextStyle(resources, requireId(textStyleId, 'textStyleId', `${path}.${state}`)) };
  }
}

function resolveRect(source, element, resources, path) {
  if (source.fill !== undefined) throw new Error(`Inline fill is not allowed in rect layout elements at "${path}". Use colorId instead`);
  if (source.colorId !== undefined) element.fill = colorFill(resources, requireId(source.colorId, 'colorId', path));
  for (const state of STATES) {
    const config = element[state];
    if (!isPlainObject(config)) continue;
    if (config.fill !== undefined) {
      throw new Error(`Inline ${state}.fill is not allowed in rect layout elements at "${path}". Use ${state}.colorId instead`);
    }
    if (config.colorId === undefined) continue;
    const { colorId, ...rest } = config;
    element[state] = { ...rest, fill: colorFill(resources, requireId(colorId, 'colorId', `${path}.${state}`)) };
  }
}

function resolveSprite(source, element, resources, path) {
  for (const [key, idKey] of SPRITE_INLINE) {
    if (source[key] !== undefined) throw new Error(`Inline ${key} is not allowed in sprite layout elements at "${path}". Use ${idKey} instead`);
  }
  for (const [state, idKey] of [['hover', 'hoverImageId'], ['click', 'clickImageId']]) {
    if (source[state]?.src !== undefined) throw new Error(`Inline ${state}.src is not allowed in sprite layout elements at "${path}". Use ${idKey} instead`);
  }
  if (source.imageId !== undefined) {
    const { src, image } = imageSource(resources, requireId(source.imageId, 'imageId', path));
    element.src = src;
    if (element.width === undefined && image?.width !== undefined) element.width = image.width;
    if (element.height === undefined && image?.height !== undefined) element.height = image.height;
  }
  for (const [state, idKey] of [['hover', 'hoverImageId'], ['click', 'clickImageId']]) {
    if (source[idKey] === undefined) continue;
    element[state] = { ...(element[state] ?? {}), src: imageSource(resources, requireId(source[idKey], idKey, path)).src };
  }
}

function resolveElement(source, resources, path) {
  if (!isPlainObject(source)) return source;
  if (source.textStyle !== undefined) throw new Error(`Inline textStyle is not allowed in layout elements at "${path}". Use textStyleId instead`);
  const idKeys = ID_KEYS[source.type] ?? TEXT_ID_KEYS;
  const element = {};
  for (const key of Object.keys(source)) if (!idKeys.has(key)) element[key] = source[key];
  if (source.textStyleId !== undefined) element.textStyle = resolveTextStyle(resources, requireId(source.textStyleId, 'textStyleId', path));
  resolveStateStyles(element, resources, path);
  if (source.type === 'rect') resolveRect(source, element, resources, path);
  if (source.type === 'sprite') resolveSprite(source, element, resources, path);
  if (Array.isArray(source.children)) element.children = resolveElements(source.children, resources, `${path}.children`);
  return element;
}

/** Templated layout elements with their style, color and image ids resolved; `path` names the list. */
export function resolveElements(elements, resources, path = 'children') {
  return elements.map((element, i) => resolveElement(element, resources, `${path}[${i}]`));
}
