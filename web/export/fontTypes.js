// Font MIME types as files, releases and the player name them: one canonical "font/..." type per format.

const CANONICAL = new Set(['font/ttf', 'font/otf', 'font/woff', 'font/woff2', 'font/ttc', 'font/eot']);
export const FONT_TYPE_ALIASES = {
  'application/font-woff': 'font/woff',
  'application/x-font-woff': 'font/woff',
  'application/font-sfnt': 'font/ttf',
  'application/x-font-truetype': 'font/ttf',
  'application/x-truetype-font': 'font/ttf',
  'font/sfnt': 'font/ttf',
  'application/vnd.ms-fontobject': 'font/eot',
  'application/x-font-eot': 'font/eot',
};
const EXTENSIONS = new Set(['ttf', 'otf', 'woff', 'woff2', 'ttc', 'eot']);

/** True for the type texts that name fonts: "font/...", "application/font..." and "application/x-font...". */
export function isFontMimeType(type) {
  return typeof type === 'string'
    && ['font/', 'application/font', 'application/x-font'].some((prefix) => type.startsWith(prefix));
}

/** The canonical font type of `type`, or the empty text when it names no known font format. */
export function normalizeFontMimeType(type) {
  if (typeof type !== 'string') return '';
  const text = type.trim().toLowerCase();
  if (CANONICAL.has(text)) return text;
  if (Object.hasOwn(FONT_TYPE_ALIASES, text)) return FONT_TYPE_ALIASES[text];
  if (EXTENSIONS.has(text)) return `font/${text}`;
  return '';
}
