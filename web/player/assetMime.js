// The type an asset is loaded with: the manifest's own type when it says something, else what its leading
// bytes say.
import { isFontMimeType, normalizeFontMimeType } from '../export/fontTypes.js';

const GENERIC = 'application/octet-stream';

export function resolveAssetMime({ bundleMime, detectedMime }) {
  const stated = typeof bundleMime === 'string' && bundleMime !== '' && bundleMime !== GENERIC ? bundleMime : '';
  const statedFont = stated !== '' && isFontMimeType(stated);
  if (stated !== '') {
    if (!statedFont) return stated;
    const font = normalizeFontMimeType(stated);
    if (font !== '') return font;
  }
  if (detectedMime) return detectedMime;
  if (statedFont) return GENERIC;
  return stated || GENERIC;
}
