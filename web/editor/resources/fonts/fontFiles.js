// What the fonts page accepts and how a font is shown: cards, detail fields with the analysis, the edit form.
// Embedded OpenType (.eot) is not offered: the file service stores it as a generic file, not a font.
import { formatFileSize } from '../images/imageFiles.js';
import { TAG_FIELD } from '../tags/tagState.js';

export const ACCEPTED_FONT_TYPES = ['.ttf', '.otf', '.woff', '.woff2', '.ttc'];
export const WRONG_FONT_MESSAGE = 'Invalid file format. Please upload a font file (.ttf, .otf, .woff, .woff2, or .ttc)';

export const buildFontCard = (item) => ({
  id: item.id, name: item.name, cardKind: 'font', fontFamily: item.fontFamily || 'sans-serif', previewText: 'Aa',
  fontFileId: item.fileId, caption: item.fontFamily || 'sans-serif', canPreview: false, tagIds: item.tagIds,
});

export const buildPendingFontCard = (entry) => ({ id: entry.id, name: entry.name, cardKind: 'font', isProcessing: true, isInteractive: false, canPreview: false });

const extensionType = (name) => /\.([a-z0-9]+)$/i.exec(name ?? '')?.[1]?.toUpperCase();

export function buildFontDetailFields(item, state) {
  const info = state?.fontInfoById?.[item.id];
  const fields = [
    { type: 'description', value: item.description ?? '' },
    { type: 'slot', slot: 'font-tags', label: 'Tags' },
    { type: 'text', label: 'File Type', value: item.fileType ?? extensionType(item.name) ?? info?.format ?? 'Unknown' },
    { type: 'text', label: 'File Size', value: formatFileSize(item.fileSize) ?? '' },
  ];
  if (!info) return fields;
  const metadata = [
    { type: 'text', label: 'Weight', value: info.weightClass },
    { type: 'text', label: 'Variable Font', value: info.isVariableFont },
    { type: 'text', label: 'Supports Italics', value: info.supportsItalics },
    { type: 'text', label: 'Glyph Count', value: String(info.glyphCount) },
    { type: 'text', label: 'Supported Scripts', value: info.languageSupport },
  ];
  if (info.previewNote) metadata.push({ type: 'text', label: 'Preview Note', value: info.previewNote });
  if (info.error) metadata.push({ type: 'text', label: 'Metadata Error', value: info.error });
  return [...fields, { type: 'section', label: 'Metadata', fields: metadata }];
}

export const FONT_EDIT_FORM = {
  title: 'Edit Font',
  fields: [
    { name: 'name', type: 'input-text', label: 'Name', required: true },
    { name: 'description', type: 'input-textarea', label: 'Description' },
    TAG_FIELD,
    { name: 'font-slot', type: 'slot', slot: 'font-slot', label: 'Font' },
  ],
  actions: { buttons: [{ id: 'submit', label: 'Update Font', validate: true }] },
};
