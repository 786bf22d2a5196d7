// Which dropped or picked files a drop area takes: by extension, MIME pattern or exact MIME, font files also by
// their MIME types, and the warning text listing what was refused.
import { matchesType } from './mediaGrid.js';

const FONT_EXTENSIONS = new Set(['.ttf', '.otf', '.woff', '.woff2', '.ttc', '.eot']);
const FONT_MIMES = new Set([
  'font/ttf', 'font/otf', 'font/woff', 'font/woff2', 'font/ttc', 'font/eot', 'font/sfnt', 'application/font-woff',
  'application/x-font-woff', 'application/font-sfnt', 'application/x-font-truetype', 'application/x-truetype-font',
  'application/vnd.ms-fontobject', 'application/x-font-eot',
]);

const typesOf = (accepted) => (Array.isArray(accepted) ? accepted : String(accepted ?? '').split(','))
  .map((entry) => String(entry).trim().toLowerCase()).filter(Boolean);

/** The files an area accepting `accepted` takes; an empty list takes everything. */
export function acceptedFiles(files, accepted) {
  const types = typesOf(accepted);
  if (types.length === 0) return [...files];
  const takesFonts = types.some((type) => FONT_EXTENSIONS.has(type));
  return [...files].filter((file) => types.some((type) => matchesType(file, type))
    || (takesFonts && FONT_MIMES.has(String(file?.type ?? '').toLowerCase())));
}

export const imageFilesOf = (files) => [...files].filter((file) => String(file?.type ?? '').startsWith('image/'));

/** The warning for a drop none of whose files is accepted. */
export function refusalText(files, accepted) {
  const kinds = [...files].map((file) => file?.type || 'Unknown file type');
  return `No files match the accepted file types: ${typesOf(accepted).join(', ')} (got ${kinds.join(', ')})`;
}
