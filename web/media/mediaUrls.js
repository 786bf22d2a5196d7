// Media URLs: images and videos that the renderer draws are loaded from the project media server (or, without
// one, from the project-file scheme) instead of the file-serving scheme, so they stream with byte ranges.

export const ASSET_URL_PREFIXES = Object.freeze(['http://asset.localhost/', 'asset://localhost/']);

export const MEDIA_EXTENSION_BY_MIME = Object.freeze({
  'image/png': 'png',
  'image/jpeg': 'jpg',
  'image/webp': 'webp',
  'video/mp4': 'mp4',
});

const FALLBACK_ORIGINS = Object.freeze({
  'http://asset.localhost/': 'http://project-file.localhost',
  'asset://localhost/': 'project-file://localhost',
});

const DRIVE_PATH = /^\/[A-Za-z]:[/\\]/;

const prefixOf = (url) => (typeof url === 'string' ? ASSET_URL_PREFIXES.find((prefix) => url.startsWith(prefix)) : undefined);

const extensionOf = (type) => (Object.hasOwn(MEDIA_EXTENSION_BY_MIME, type) ? MEDIA_EXTENSION_BY_MIME[type] : undefined);

export function isAssetUrl(url) {
  return prefixOf(url) !== undefined;
}

export function fallbackMediaOrigin(url) {
  const prefix = prefixOf(url);
  return prefix === undefined ? undefined : FALLBACK_ORIGINS[prefix];
}

export function assetUrlToPath(url) {
  const prefix = prefixOf(url);
  if (prefix === undefined) return undefined;
  let path;
  try {
    path = decodeURIComponent(url.slice(prefix.length));
  } catch {
    return undefined;
  }
  return DRIVE_PATH.test(path) ? path.slice(1) : path;
}

export function toMediaServerUrl(asset, options = {}) {
  const extension = extensionOf(asset?.type);
  const configured = options.projectMediaOrigin;
  const origin = typeof configured === 'string' && configured !== '' ? configured : fallbackMediaOrigin(asset?.url);
  const path = assetUrlToPath(asset?.url);
  if (!extension || !origin || !path) return asset?.url;
  return `${origin}/pixi-asset.${extension}?path=${encodeURIComponent(path)}`;
}

export function rewriteAssetForRenderer(asset, options = {}) {
  const type = typeof asset?.type === 'string' ? asset.type : '';
  const drawn = type.startsWith('image/') || type.startsWith('video/');
  if (!drawn || !isAssetUrl(asset.url) || extensionOf(type) === undefined) return asset;
  return { ...asset, url: toMediaServerUrl(asset, options) };
}
