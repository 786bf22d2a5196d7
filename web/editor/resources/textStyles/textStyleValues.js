// A text style's form values, checks, stored data and preview look.
import { TAG_FIELD } from '../tags/tagState.js';

export const ADD_COLOR = '__add-color__';
export const ADD_FONT = '__add-font__';

export const DEFAULT_VALUES = Object.freeze({
  name: '', description: '', tagIds: [], fontColor: '', strokeColor: '', fontStyle: '', fontSize: 16, lineHeight: 1.5,
  fontWeight: '400', strokeWidth: 0, previewText: '',
});

const WEIGHT_NAMES = ['Thin', 'Extra Light', 'Light', 'Normal', 'Medium', 'Semi Bold', 'Bold', 'Extra Bold', 'Black'];
export const WEIGHT_OPTIONS = WEIGHT_NAMES.map((name, index) => ({ value: String((index + 1) * 100), label: `${(index + 1) * 100} - ${name}` }));

const itemsOfType = (collection, type) => Object.values(collection?.items ?? {}).filter((item) => item?.type === type);

/** Select options of the colors (by name) or fonts (by family), with the entry that opens the add dialog last. */
export const colorOptions = (colors) => [...itemsOfType(colors, 'color').map((item) => ({ value: item.id, label: String(item.name ?? '') })), { value: ADD_COLOR, label: 'Add new color' }];
export const fontOptions = (fonts) => [...itemsOfType(fonts, 'font').map((item) => ({ value: item.id, label: String(item.fontFamily ?? item.name ?? '') })), { value: ADD_FONT, label: 'Add new font' }];

/** The add or edit form; the color, outline and font selects end with their add entry. */
export function textStyleForm(mode, colors, fonts) {
  const words = mode === 'edit' ? 'Edit Text Style' : 'Add Text Style';
  const colorSelect = (name, label, placeholder, required) => ({ name, type: 'select', label, placeholder, options: colorOptions(colors), ...(required ? { required: true } : {}) });
  return {
    title: words,
    fields: [
      { name: 'name', type: 'input-text', label: 'Name', required: true },
      { name: 'description', type: 'input-textarea', label: 'Description' },
      TAG_FIELD,
      colorSelect('fontColor', 'Color', 'Choose a color', true),
      colorSelect('strokeColor', 'Outline Color', 'Choose an outline color', false),
      { name: 'strokeWidth', type: 'slider-with-input', label: 'Outline Thickness', min: 0, max: 12, step: 0.5, unit: 'px' },
      { name: 'fontStyle', type: 'select', label: 'Font Style', placeholder: 'Choose a font', options: fontOptions(fonts), required: true },
      { name: 'fontSize', type: 'slider-with-input', label: 'Font Size', min: 8, max: 72, step: 1, unit: 'px', required: true },
      { name: 'lineHeight', type: 'slider-with-input', label: 'Line Height', min: 0.8, max: 3, step: 0.1, required: true },
      { name: 'fontWeight', type: 'select', label: 'Font Weight', placeholder: 'Choose font weight', options: WEIGHT_OPTIONS, required: true },
    ],
    actions: { buttons: [{ id: 'submit', label: mode === 'edit' ? 'Update Text Style' : 'Add Text Style', validate: true }] },
  };
}

/** The form values of a stored style. */
export const formValuesOf = (item) => ({
  name: item.name ?? '', description: item.description ?? '', tagIds: item.tagIds ?? [], fontColor: item.colorId ?? '',
  strokeColor: item.strokeColorId ?? '', fontStyle: item.fontId ?? '', fontSize: item.fontSize ?? 16, lineHeight: item.lineHeight ?? 1.5,
  fontWeight: item.fontWeight ?? '400', strokeWidth: item.strokeWidth ?? 0, previewText: item.previewText ?? '',
});

const blank = (value) => value === undefined || value === null || String(value).trim() === '';

/** The first warning of a submit, or null. */
export function submitWarning(values) {
  if (['name', 'fontSize', 'fontColor', 'fontStyle', 'fontWeight'].some((key) => blank(values[key]))) return 'Please fill in all required fields';
  const size = Number(values.fontSize);
  if (!Number.isFinite(size) || size <= 0) return 'Please enter a valid font size (positive number)';
  const thickness = blank(values.strokeWidth) ? 0 : Number(values.strokeWidth);
  if (!Number.isFinite(thickness) || thickness < 0) return 'Please enter a valid outline thickness (0 or greater)';
  return null;
}

const numberOr = (value, fallback) => (blank(value) || !Number.isFinite(Number(value)) ? fallback : Number(value));

/**
 * The stored data of a submitted form. Without an outline color the thickness is 0; an update without one sends
 * `strokeColorId: null`, which removes a stored outline.
 */
export function textStyleData(values, mode) {
  const outline = !blank(values.strokeColor);
  const data = {
    name: String(values.name).trim(), description: values.description ?? '', fontSize: numberOr(values.fontSize, 16),
    lineHeight: numberOr(values.lineHeight, 1.5), colorId: values.fontColor, fontId: values.fontStyle,
    fontWeight: blank(values.fontWeight) ? '400' : String(values.fontWeight), previewText: values.previewText ?? '',
    strokeWidth: outline ? numberOr(values.strokeWidth, 0) : 0,
  };
  if (outline) data.strokeColorId = values.strokeColor;
  else if (mode === 'edit') data.strokeColorId = null;
  return data;
}

/** A style's preview text: its own when not blank, else its name. */
export const previewTextOf = (item) => (blank(item.previewText) ? String(item.name ?? '') : String(item.previewText));

/** What the preview painter needs as data attributes (texts only; the painter checks each). */
export function previewLook(values, { colors, fonts }) {
  const font = fonts?.items?.[values.fontStyle];
  const outline = colors?.items?.[values.strokeColor]?.hex;
  return {
    fontFileId: font?.fileId ?? '', color: colors?.items?.[values.fontColor]?.hex ?? '', stroke: outline ?? '',
    strokeWidth: String(outline ? numberOr(values.strokeWidth, 0) : 0), size: String(numberOr(values.fontSize, 16)),
    lineHeight: String(numberOr(values.lineHeight, 1.5)), weight: String(values.fontWeight ?? '400'),
  };
}
