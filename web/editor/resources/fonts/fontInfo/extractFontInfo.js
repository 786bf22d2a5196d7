// The font information the fonts page shows: format, weight, italics, glyph count and the writing systems
// the font covers, with preview material. Any failure yields one failure record with its text.
import { cmapCoverage } from './cmapCoverage.js';
import { detectFormat, readFontTables } from './fontTables.js';
import { fallbackPreview, previewFontSize, previewMaterial } from './previewMaterial.js';

const WEIGHT_NAMES = {
  100: 'Thin', 200: 'Extra Light', 300: 'Light', 400: 'Normal', 500: 'Medium',
  600: 'Semi Bold', 700: 'Bold', 800: 'Extra Bold', 900: 'Black',
};

export const weightName = (weight) => WEIGHT_NAMES[weight] ?? String(weight);
const yesNo = (flag) => (flag ? 'Yes' : 'No');

function metrics(tables) {
  const os2 = tables.get('OS/2');
  const maxp = tables.get('maxp');
  return {
    weight: os2 && os2.length >= 6 ? weightName(os2.u16(4)) : 'Normal',
    italic: Boolean(os2 && os2.length >= 64 && (os2.u16(62) & 1)),
    glyphCount: maxp && maxp.length >= 6 ? maxp.u16(4) : 0,
    variable: tables.has('fvar'),
  };
}

/** The analysis of the bytes alone; `face` (style and weight of the loaded face) completes it when given. */
export function analyzeFontBytes(bytes, face = null) {
  const { format, tables, note } = readFontTables(bytes);
  const found = metrics(tables);
  const faceStyle = String(face?.style ?? '').toLowerCase();
  const faceWeight = String(face?.weight ?? '').toLowerCase();
  const weight = found.weight === 'Normal' && faceWeight && faceWeight !== 'normal' && faceWeight !== '400'
    ? weightName(faceWeight === 'bold' ? 700 : faceWeight) : found.weight;
  return {
    format,
    weightClass: weight,
    isVariableFont: yesNo(found.variable),
    supportsItalics: yesNo(found.italic || faceStyle.includes('italic') || faceStyle.includes('oblique')),
    glyphCount: found.glyphCount,
    previewNote: note,
    ...previewMaterial(cmapCoverage(tables.get('cmap'))),
  };
}

export function failureRecord(bytes, error) {
  const preview = fallbackPreview();
  return {
    format: bytes ? detectFormat(bytes) : 'Unknown',
    weightClass: 'Unknown',
    isVariableFont: 'Unknown',
    supportsItalics: 'Unknown',
    glyphCount: 0,
    languageSupport: 'Unknown',
    ...preview,
    detailPreviewFontSize: previewFontSize(preview.primaryPreviewText),
    previewNote: '',
    error: error?.message || String(error),
  };
}

/** Each file previews in a face of its own, so two files of one family never share a face. */
export const previewFamilyOf = (fileId) => `vlm-font-preview-${fileId}`;

/**
 * `getFileUrl(fileId)` gives the file's address, `loadFont(family, url)` registers a face and returns it,
 * `fetchBytes(url)` gives the file's bytes.
 */
export async function extractFontInfo(item, { getFileUrl, loadFont, fetchBytes }) {
  const fontFamily = item.fontFamily || 'sans-serif';
  const base = { itemId: item.id, fontFamily, fileId: item.fileId, fileName: item.name || `${fontFamily}.ttf` };
  let bytes = null;
  try {
    const url = await getFileUrl(item.fileId);
    if (!url) throw new Error('Could not get font file URL.');
    const face = await loadFont(previewFamilyOf(item.fileId), url);
    bytes = await fetchBytes(url);
    return { ...base, fileSize: `${Math.round(bytes.length / 1024)} KB`, ...analyzeFontBytes(bytes, face), error: '' };
  } catch (error) {
    return { ...base, fileSize: '0 KB', ...failureRecord(bytes, error) };
  }
}
