// Transform items to the form's values and back, the project resolution the form and preview use, and the form.
import { TAG_FIELD } from '../tags/tagState.js';

const DEFAULT_RESOLUTION = { width: 1920, height: 1080 };

export const ANCHOR_OPTIONS = Object.freeze([
  ['tl', 'Top Left', 0, 0], ['tc', 'Top Center', 0.5, 0], ['tr', 'Top Right', 1, 0],
  ['cl', 'Center Left', 0, 0.5], ['cc', 'Center Center', 0.5, 0.5], ['cr', 'Center Right', 1, 0.5],
  ['bl', 'Bottom Left', 0, 1], ['bc', 'Bottom Center', 0.5, 1], ['br', 'Bottom Right', 1, 1],
].map(([id, label, anchorX, anchorY]) => Object.freeze({ id, label, value: Object.freeze({ anchorX, anchorY }) })));

const isPositiveInteger = (value) => Number.isInteger(value) && value > 0;

/** The project's resolution; a project without one gets the default, a malformed one is refused. */
export function projectResolution(project, label = 'Project resolution') {
  const resolution = project?.resolution;
  if (resolution === undefined) return { ...DEFAULT_RESOLUTION };
  if (!isPositiveInteger(resolution?.width) || !isPositiveInteger(resolution?.height)) {
    throw new Error(`${label} is required and must include positive integer width and height values.`);
  }
  return { width: resolution.width, height: resolution.height };
}

export const previewAspectRatio = ({ width, height }) => `${width} / ${height}`;

const numberText = (value, fallback) => String(typeof value === 'number' && Number.isFinite(value) ? value : fallback);

/**
 * Form values of an item (a new one when absent). The rotation has no field of its own: it rides along in the
 * values so that an edit keeps it and the preview draws it.
 */
export function transformToFormValues(item = {}) {
  return {
    name: item.name ?? '', description: item.description ?? '', tagIds: [...(item.tagIds ?? [])],
    x: numberText(item.x, 0), y: numberText(item.y, 0), scaleX: numberText(item.scaleX, 1), scaleY: numberText(item.scaleY, 1),
    anchor: { anchorX: item.anchorX ?? 0, anchorY: item.anchorY ?? 0 }, rotation: numberText(item.rotation, 0),
  };
}

const wholeOr = (value, fallback) => {
  const parsed = Number.parseInt(String(value ?? ''), 10);
  return Number.isNaN(parsed) ? fallback : parsed;
};
const numberOr = (value, fallback) => {
  const parsed = Number(value);
  return value === '' || value === null || value === undefined || Number.isNaN(parsed) ? fallback : parsed;
};

/** The item fields of form values. */
export function formValuesToTransform(values) {
  return {
    name: String(values.name ?? '').trim(),
    description: values.description ?? '',
    tagIds: [...(values.tagIds ?? [])],
    x: wholeOr(values.x, 0), y: wholeOr(values.y, 0),
    scaleX: numberOr(values.scaleX, 1), scaleY: numberOr(values.scaleY, 1),
    anchorX: numberOr(values.anchor?.anchorX, 0), anchorY: numberOr(values.anchor?.anchorY, 0),
    rotation: wholeOr(values.rotation, 0),
  };
}

/** The transform form for a resolution. */
export function buildTransformForm({ editMode, resolution }) {
  const slider = (name, label, min, max, step) => ({ name, label, type: 'slider-with-input', min, max, step, required: true });
  return {
    title: editMode ? 'Edit Transform' : 'Add Transform',
    fields: [
      { name: 'name', label: 'Name', type: 'input-text', required: true },
      { name: 'description', label: 'Description', type: 'input-textarea' },
      TAG_FIELD,
      slider('x', 'Position X', 0, resolution.width, 1),
      slider('y', 'Position Y', 0, resolution.height, 1),
      slider('scaleX', 'Scale X', 0.1, 3, 0.1),
      slider('scaleY', 'Scale Y', 0.1, 3, 0.1),
      { name: 'anchor', label: 'Anchor', type: 'select', required: true, placeholder: 'Choose an anchor', options: ANCHOR_OPTIONS.map(({ id, label, value }) => ({ id, label, value })) },
    ],
    actions: { buttons: [{ id: 'submit', label: editMode ? 'Update Transform' : 'Add Transform', validate: true }] },
  };
}
