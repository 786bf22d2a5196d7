// The rows of vlm-detail-panel from its editable fields, and the small forms its popovers and dialogs show.
import { list, textOf } from '../../../ui/library/composites/composite.js';

export const FONT_ACCEPT = '.ttf,.otf,.woff,.woff2,.ttc';
const HEX = /^#(?:[0-9a-f]{3}|[0-9a-f]{6}|[0-9a-f]{8})$/i;
const KINDS = new Set(['image', 'text', 'number', 'select', 'color', 'font', 'textStyle', 'image-selector', 'sounds']);

/** A stored hex as a swatch background; anything else is drawn white, so no other text reaches the style. */
export const swatchOf = (hex) => {
  const colour = HEX.test(String(hex ?? '')) ? hex : '#ffffff';
  return `linear-gradient(${colour}, ${colour})`;
};

const sizeOf = (value, fallback) => (Number.isFinite(Number(value)) && Number(value) > 0 ? String(Number(value)) : fallback);

/** The image an image-selector field shows: the chosen image's file when `images` (the collection) is given. */
function selectorFileId(field, images) {
  if (!field.value) return null;
  if (!images) return textOf(field.fileId) || null;
  const image = images.items?.[field.value];
  return image ? textOf(image.thumbnailFileId ?? image.fileId) || null : null;
}

/** One row per shown field, keeping each field's index in `fields`. */
export function panelRows(fields, images) {
  return list(fields).flatMap((field, index) => {
    if (!field || field.show === false || !KINDS.has(field.type)) return [];
    const row = {
      index: String(index), kind: field.type, label: textOf(field.label), value: textOf(field.value), editable: field.editable === true,
      name: textOf(field.name),
    };
    switch (field.type) {
      case 'image':
        return [{ ...row, fileId: field.fileId ?? null, w: sizeOf(field.width, '200'), h: sizeOf(field.height, '150') }];
      case 'text':
        return [{ ...row, size: textOf(field.size) || 'sm' }];
      case 'select':
      case 'textStyle':
        return [{ ...row, options: list(field.options), selected: field.value }];
      case 'color':
        return [{ ...row, swatch: swatchOf(field.value) }];
      case 'font':
        return [{ ...row, fontFamily: textOf(field.fontFamily), previewText: textOf(field.previewText) || 'Aa' }];
      case 'image-selector':
        return [{ ...row, fileId: selectorFileId(field, images) }];
      case 'sounds':
        return [{ ...row, waveformDataFileId: field.waveformDataFileId ?? null }];
      default:
        return [row];
    }
  });
}

/** The popover form of an editable text or number field. */
export function popoverFormOf(field) {
  const name = textOf(field.name);
  const buttons = [{ id: 'submit', label: 'Submit', variant: 'pr', validate: true }];
  if (field.type === 'number') {
    const number = (value, fallback) => (Number.isFinite(Number(value)) && value !== null && value !== '' ? Number(value) : fallback);
    return {
      form: {
        fields: [{
          name, type: 'slider-with-input', label: textOf(field.label), description: textOf(field.description) || 'Adjust the value',
          min: number(field.min, 0), max: number(field.max, 100), step: number(field.step, 1),
        }],
        actions: { buttons },
      },
      values: { [name]: number(field.value, 0) },
    };
  }
  return {
    form: {
      fields: [{ name, type: 'input-text', label: textOf(field.label), description: 'Enter new name', placeholder: textOf(field.value) }],
      actions: { buttons },
    },
    values: { [name]: '' },
  };
}

export const COLOR_FORM = {
  title: 'Edit Color',
  description: 'Edit the color',
  fields: [{
    name: 'hex', type: 'color-picker', label: 'Hex Value', description: 'Enter the hex color value (e.g., #ff0000)', required: true,
  }],
  actions: { buttons: [{ id: 'submit', label: 'Update Color', variant: 'pr', validate: true }] },
};

/** The text style dialog's form over the page's colour and font choices. */
export function textStyleFormOf({ colorOptions, fontOptions }) {
  const select = (name, label, description, placeholder, options) => ({ name, type: 'select', label, description, placeholder, options: list(options), required: true });
  return {
    title: 'Edit Text Style',
    description: 'Edit the text style',
    fields: [
      select('fontColor', 'Font Color', 'Select a font color', 'Choose a color', colorOptions),
      select('fontStyle', 'Font Style', 'Select a font style', 'Choose a font', fontOptions),
      { name: 'fontSize', type: 'input-text', label: 'Font Size', description: 'Enter the font size (e.g., 16, 18, 24)', required: true },
      { name: 'fontWeight', type: 'input-text', label: 'Font Weight', description: 'Enter the font weight (e.g., normal, bold, 400, 700)', required: true },
      { name: 'previewText', type: 'input-text', label: 'Preview Text', description: 'Text to display in the text style preview' },
    ],
    actions: { buttons: [{ id: 'submit', label: 'Update Text Style', variant: 'pr', validate: true }] },
  };
}

export const TEXT_STYLE_DEFAULTS = Object.freeze({ fontColor: '', fontStyle: '', fontSize: '16', fontWeight: 'normal', previewText: '' });
