// Edit panel input turned into the field changes it makes ({field, value} in order; a null value clears).
// Most inputs set one field; size modes, the anchor, the aspect mode, sheet animations, image slots, a
// slider's initial value source and the visibility condition compute theirs from the element.
import { itemsOf } from '../../../export/values.js';
import { sizeFromImage } from '../../layout/index.js';
import { SYSTEM_VARIABLE_GROUPS } from '../../../runtime/systemVariables.js';
import { conditionTargets, defaultValueOf, typedValue, visibilityOf, withVisibility } from './conditionTargets.js';

export const NUMBER_FIELDS = ['x', 'y', 'width', 'height', 'opacity', 'gapX', 'gapY', 'min', 'max', 'step', 'initialValue', 'paginationSize', 'textStyle.wordWrapWidth'];
const WHEEL_STEPS = { x: 1, y: 1, width: 1, height: 1, gapX: 1, gapY: 1, opacity: 0.01 };
const FLOW = ['horizontal', 'vertical'];

/** The numeric runtime settings a slider's initial value can follow. */
export const NUMERIC_RUNTIME_SETTINGS = SYSTEM_VARIABLE_GROUPS.flatMap((group) => group.fields).filter((field) => field.type === 'number');
const RUNTIME_BINDING = /^\$\{runtime\.([A-Za-z_$][\w$]*)\}$/;

/** The runtime setting id a slider's initial value is bound to, or null for a number. */
export const initialValueBinding = (element) => RUNTIME_BINDING.exec(String(element?.initialValue ?? ''))?.[1] ?? null;

export const sizeMode = (value) => (typeof value === 'number' && value > 0 ? 'fixed' : 'auto');

function fixedSize(element, dimension, { state, metrics, resolution }) {
  const measured = metrics?.id === element.id ? (dimension === 'width' ? metrics.measuredWidth ?? metrics.width : metrics.height) : undefined;
  if (measured > 0) return Math.round(measured);
  if (element[dimension] > 0) return element[dimension];
  if (dimension === 'width' && element.type?.includes('text')) {
    const wrap = element.textStyle?.wordWrapWidth ?? itemsOf(state?.textStyles)[element.textStyleId]?.wordWrapWidth;
    return wrap > 0 ? wrap : Math.min(resolution?.width > 0 ? resolution.width : 300, 300);
  }
  return 100;
}

// "auto" lets a text wrap by its style and a flow container size to its children.
const autoSize = (element) => (FLOW.includes(element.direction) ? 0 : null);

function initialValueChanges(element, source) {
  const setting = NUMERIC_RUNTIME_SETTINGS.find((field) => field.id === source);
  if (!setting) return [{ field: 'initialValue', value: Number.isFinite(element.min) ? element.min : 0 }];
  const changes = [{ field: 'initialValue', value: `\${runtime.${setting.id}}` }];
  if (!(element.min <= setting.default)) changes.push({ field: 'min', value: setting.default });
  if (!(element.max >= setting.default)) changes.push({ field: 'max', value: setting.default });
  return changes;
}

function visibilityChanges(element, part, raw, state) {
  const targets = conditionTargets(state);
  const current = visibilityOf(element.$when);
  const characters = Object.keys(itemsOf(state?.characters));
  let condition = null;
  if (part === 'target' && raw) {
    const target = targets.find((entry) => entry.value === raw);
    condition = { target: raw, op: 'eq', value: defaultValueOf(target?.valueType ?? 'text', characters) };
  }
  if (part === 'value' && current) {
    const target = targets.find((entry) => entry.value === current.target);
    condition = { ...current, value: typedValue(target?.valueType ?? 'text', raw) };
  }
  return [{ field: '$when', value: withVisibility(element.$when, condition) }];
}

/** The changes an edit panel control makes: `field` is its data-field, `raw` the value it gives. */
export function changesOf(element, field, raw, context = {}) {
  const empty = raw === '' || raw === null || raw === undefined;
  switch (field) {
    case 'anchor': {
      const [x, y] = String(raw).split(',').map(Number);
      return [{ field: 'anchor', value: { x, y } }];
    }
    case 'widthMode':
    case 'heightMode': {
      const dimension = field === 'widthMode' ? 'width' : 'height';
      return [{ field: dimension, value: raw === 'fixed' ? fixedSize(element, dimension, context) : autoSize(element) }];
    }
    case 'aspectMode':
      return [{ field: 'aspectRatioLock', value: raw === 'fixed' && element.width > 0 && element.height > 0 ? element.width / element.height : null }];
    case 'spritesheetAnimation': {
      const [resourceId, animationName] = empty ? [] : String(raw).split('::');
      return [{ field: 'resourceId', value: resourceId ?? null }, { field: 'animationName', value: animationName ?? null }];
    }
    case 'initialValueSource':
      return initialValueChanges(element, raw);
    case 'visibility.target':
    case 'visibility.value':
      return visibilityChanges(element, field.slice('visibility.'.length), raw, context.state);
    default:
      if (NUMBER_FIELDS.includes(field)) return [{ field, value: empty || !Number.isFinite(Number(raw)) ? null : Number(raw) }];
      return [{ field, value: empty ? null : raw }];
  }
}

/** Choosing an image: a sprite without a size takes the image's size and ratio. */
export function imageChanges(element, field, imageId, images) {
  const changes = [{ field, value: imageId }];
  if (field !== 'imageId') return changes;
  const { aspectRatioLock, width, height } = sizeFromImage(element, itemsOf(images)[imageId]);
  if (!aspectRatioLock) return changes;
  // The new ratio first, so that the lock keeps each side as the image has it.
  return [...changes, { field: 'aspectRatioLock', value: aspectRatioLock }, { field: 'width', value: width }, { field: 'height', value: height }];
}

/** Removing an image: a slider's bar takes its thumb and hover images along, its thumb the hover thumb. */
export function imageRemovalChanges(element, field) {
  const cascade = element.type !== 'slider' ? [field]
    : field === 'barImageId' ? ['barImageId', 'hoverBarImageId', 'thumbImageId', 'hoverThumbImageId']
      : field === 'thumbImageId' ? ['thumbImageId', 'hoverThumbImageId'] : [field];
  return cascade.map((name) => ({ field: name, value: null }));
}

/**
 * The value a wheel step gives a field, or undefined for a field that does not step: by 1 (10 with Shift)
 * for positions, sizes and gaps, by 0.01 (0.1) for opacity, clamped to 0..1 and rounded to two decimals.
 */
export function wheelValue(field, current, { deltaY, shiftKey }) {
  const step = WHEEL_STEPS[field];
  if (!step || !deltaY) return undefined;
  const start = Number.isFinite(Number(current)) && current !== '' && current !== null ? Number(current) : field === 'opacity' ? 1 : 0;
  const next = start + (deltaY < 0 ? 1 : -1) * step * (shiftKey ? 10 : 1);
  if (field !== 'opacity') return Math.round(next);
  return Math.round(Math.min(1, Math.max(0, next)) * 100) / 100;
}
