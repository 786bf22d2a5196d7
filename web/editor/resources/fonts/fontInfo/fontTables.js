// The font's container: its format from the first bytes, and the table directory of the face it holds.
import { byteWindow, FontDataError } from './boundedBytes.js';

const SIGNATURES = [['wOF2', 'WOFF2'], ['wOFF', 'WOFF'], ['OTTO', 'OTF'], ['ttcf', 'TTC'], ['true', 'TTF'], ['typ1', 'TTF']];

export function detectFormat(bytes) {
  if (bytes.length < 4) return 'Unknown';
  if (bytes[0] === 0 && bytes[1] === 1 && bytes[2] === 0 && bytes[3] === 0) return 'TTF';
  const head = String.fromCharCode(...bytes.subarray(0, 4));
  return SIGNATURES.find(([signature]) => signature === head)?.[1] ?? 'Unknown';
}

const NOTES = {
  TTC: 'Preview samples use the first face in this TTC collection.',
  WOFF: 'Script-aware preview is unavailable for WOFF files yet.',
  WOFF2: 'Script-aware preview is unavailable for WOFF2 files yet.',
  Unknown: 'Script-aware preview is unavailable for this font format.',
};

/** Tag -> bounded window of each table; a directory or table that does not lie inside the file fails. */
function readDirectory(file, at) {
  const count = file.u16(at + 4);
  if (file.fitting(at + 12, 16) < count) throw new FontDataError('Invalid font table directory.');
  const tables = new Map();
  for (let index = 0; index < count; index += 1) {
    const record = at + 12 + index * 16;
    const offset = file.u32(record + 8);
    const length = file.u32(record + 12);
    if (offset + length > file.length) throw new FontDataError('Font table lies outside the file.');
    const tag = file.tag(record);
    if (!tables.has(tag)) tables.set(tag, file.sub(offset, length));
  }
  return tables;
}

/** {format, tables, note}: tables only for the formats whose directory is read here. */
export function readFontTables(bytes) {
  const format = detectFormat(bytes);
  const file = byteWindow(bytes);
  if (format === 'TTF' || format === 'OTF') return { format, tables: readDirectory(file, 0), note: '' };
  if (format === 'TTC') {
    if (bytes.length < 16) throw new FontDataError('Invalid TTC header.');
    const at = file.u32(12);
    if (at > bytes.length - 12) throw new FontDataError('Invalid TTC header.');
    return { format, tables: readDirectory(file, at), note: NOTES.TTC };
  }
  return { format, tables: new Map(), note: NOTES[format] };
}
