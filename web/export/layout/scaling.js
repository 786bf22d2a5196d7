// Resolutions and scaling of layout sizes from one resolution to another.

export const DEFAULT_SOURCE_RESOLUTION = Object.freeze({ width: 1920, height: 1080 });
export const RESOLUTION_PRESETS = Object.freeze([Object.freeze({ value: '1920x1080', label: '1920x1080', width: 1920, height: 1080 })]);
export const CUSTOM_RESOLUTION = 'custom';

const isPositiveInteger = (value) => Number.isInteger(value) && value > 0;

/** {width, height} as numbers; throws "{label} is required ..." unless both are positive integers. */
export function requireResolution(resolution, label = 'Project resolution') {
  const width = Number(resolution?.width);
  const height = Number(resolution?.height);
  if (!isPositiveInteger(width) || !isPositiveInteger(height)) {
    throw new Error(`${label} is required and must include positive integer width and height values.`);
  }
  return { width, height };
}

/** The resolution of a picker choice: a preset value, or "custom" with its own width and height. */
export function resolutionOfChoice(choice, custom) {
  const preset = RESOLUTION_PRESETS.find((entry) => entry.value === choice);
  if (preset) return { width: preset.width, height: preset.height };
  return requireResolution(choice === CUSTOM_RESOLUTION ? custom : undefined);
}

/** Scale factors from a source to a target resolution; `uniform` is the smaller of the two. */
export function scaleFactors(target, source = DEFAULT_SOURCE_RESOLUTION) {
  const to = requireResolution(target);
  const from = requireResolution(source, 'Source project resolution');
  const x = to.width / from.width;
  const y = to.height / from.height;
  return { x, y, uniform: Math.min(x, y) };
}

/** A copy of the object with the listed numeric fields multiplied and rounded; other values stay. */
function scaleFields(object, fields, factor) {
  const copy = { ...object };
  for (const field of fields) {
    if (typeof copy[field] === 'number' && Number.isFinite(copy[field])) copy[field] = Math.round(copy[field] * factor);
  }
  return copy;
}

const TEXT_STYLE_UNIFORM_FIELDS = ['fontSize', 'strokeWidth', 'dropShadowDistance', 'padding'];

/** An element item scaled: horizontal sizes by x, vertical by y, its text style's type sizes uniformly. */
export function scaleElementItem(element, factors) {
  let scaled = scaleFields(element, ['x', 'width', 'gapX'], factors.x);
  scaled = scaleFields(scaled, ['y', 'height', 'gapY'], factors.y);
  if (scaled.textStyle && typeof scaled.textStyle === 'object') {
    const textStyle = scaleFields(scaled.textStyle, ['wordWrapWidth'], factors.x);
    scaled.textStyle = scaleFields(textStyle, TEXT_STYLE_UNIFORM_FIELDS, factors.uniform);
  }
  return scaled;
}

export const scaleTextStyleItem = (item, factors) => scaleFields(item, ['fontSize', 'strokeWidth'], factors.uniform);

export const scaleTransformItem = (item, factors) => scaleFields(scaleFields(item, ['x'], factors.x), ['y'], factors.y);
