// What kind of media a chosen file is, and the MIME type of a font from its leading bytes.

import { FONT_TYPE_ALIASES } from '../../export/fontTypes.js';

const IMAGE_TYPES = ['image/jpeg', 'image/png', 'image/webp'];
const IMAGE_EXTENSIONS = ['jpg', 'jpeg', 'png', 'webp'];
const AUDIO_TYPES = ['audio/mpeg', 'audio/x-mpeg', 'audio/mp3', 'audio/wav', 'audio/x-wav', 'audio/wave', 'audio/ogg'];
const KIND_BY_EXTENSION = {
  ttf: 'font', otf: 'font', woff: 'font', woff2: 'font', ttc: 'font',
  jpg: 'image', jpeg: 'image', png: 'image', webp: 'image',
  mp3: 'audio', wav: 'audio', ogg: 'audio',
  mp4: 'video',
};

export const FONT_MIME_TYPES = ['font/ttf', 'font/otf', 'font/woff', 'font/woff2', 'font/ttc', 'font/eot'];
const FONT_SIGNATURES = new Map([
  [0x00010000, 'font/ttf'], [0x74727565, 'font/ttf'], [0x4f54544f, 'font/otf'], [0x774f4646, 'font/woff'],
  [0x774f4632, 'font/woff2'], [0x74746366, 'font/ttc'], [0x02000100, 'font/eot'], [0x01000200, 'font/eot'], [0x00010002, 'font/eot'],
]);

/** The lower-cased text after the last "." of the name; empty when there is none. */
export function extensionOf(name) {
  const text = String(name ?? '');
  const dot = text.lastIndexOf('.');
  return dot === -1 ? '' : text.slice(dot + 1).toLowerCase();
}

/** The file name without its last extension. */
export function displayNameOf(name) {
  const text = String(name ?? '');
  const dot = text.lastIndexOf('.');
  return dot <= 0 ? text : text.slice(0, dot);
}

/** "image", "audio", "video", "font" or "generic". */
export function detectFileType(file) {
  const type = file?.type ?? '';
  const ext = extensionOf(file?.name);
  if (type === 'video/mp4') return 'video';
  if (IMAGE_TYPES.includes(type) || (type.startsWith('image/') && IMAGE_EXTENSIONS.includes(ext))) return 'image';
  if (AUDIO_TYPES.includes(type)) return 'audio';
  return KIND_BY_EXTENSION[ext] ?? 'generic';
}

/** The font MIME type from the first four bytes, else from the declared type or the name's extension. */
export function detectFontMimeType(bytes, declaredType, name) {
  if (bytes?.byteLength >= 4) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, 4);
    const found = FONT_SIGNATURES.get(view.getUint32(0, false));
    if (found) return found;
  }
  const type = declaredType ?? '';
  if (FONT_MIME_TYPES.includes(type)) return type;
  if (Object.hasOwn(FONT_TYPE_ALIASES, type)) return FONT_TYPE_ALIASES[type];
  if (FONT_MIME_TYPES.includes(`font/${type}`)) return `font/${type}`;
  const ext = extensionOf(name);
  if (FONT_MIME_TYPES.includes(`font/${ext}`)) return `font/${ext}`;
  throw new Error('Unknown file type');
}

/** The MIME type a file record carries. */
export function recordMimeType(kind, bytes, file) {
  if (kind !== 'font') return file?.type || 'application/octet-stream';
  try {
    return detectFontMimeType(bytes, file?.type, file?.name);
  } catch {
    return file?.type || 'application/octet-stream';
  }
}

/** A font's family: the file name without a final font extension, any case. */
export function fontFamilyFromName(name) {
  return String(name ?? '').replace(/\.(ttf|otf|woff2?|ttc)$/i, '');
}

const FILE_ID = /^[A-Za-z0-9_-]{1,128}$/;

/** Throws "{label} is invalid." unless the trimmed id is 1 to 128 of A-Z, a-z, 0-9, "_" and "-". */
export function assertProjectFileId(fileId, label = 'Project file id') {
  const trimmed = typeof fileId === 'string' ? fileId.trim() : '';
  if (!FILE_ID.test(trimmed)) throw new Error(`${label} is invalid.`);
  return trimmed;
}
