import { deepCopy, isNonEmptyText, isObject, itemsOf } from './values.js';

export const BUILT_IN_SHAPES = new Set(['circle', 'snowflake', 'raindrop']);

/** An image item of the images collection (character sprites do not count). */
export function findImageItem(images, id) {
  const items = itemsOf(images);
  if (typeof id !== 'string' || !Object.hasOwn(items, id)) return undefined;
  const item = items[id];
  return isObject(item) && (item.type === 'image' || item.type === undefined) ? item : undefined;
}

/** The file id behind a texture text: a built-in shape stays, an image id becomes its file, else null. */
function resolveTextureSource(source, images) {
  if (BUILT_IN_SHAPES.has(source)) return source;
  const image = findImageItem(images, source);
  return image && isNonEmptyText(String(image.fileId ?? '')) ? String(image.fileId) : null;
}

function resolveTexture(texture, images) {
  if (typeof texture === 'string') return resolveTextureSource(texture, images);
  if (!isObject(texture) || !Array.isArray(texture.items)) return texture;
  const items = [];
  for (const entry of texture.items) {
    if (typeof entry?.src !== 'string') items.push(entry);
    else {
      const src = resolveTextureSource(entry.src, images);
      if (src !== null) items.push({ ...entry, src });
    }
  }
  return items.length > 0 ? { ...texture, items } : null;
}

/** A deep copy of a particle item with `modules.appearance.texture` turned into file ids. */
export function withResolvedTexture(particle, images) {
  const copy = deepCopy(particle);
  const appearance = copy?.modules?.appearance;
  if (!isObject(appearance) || !Object.hasOwn(appearance, 'texture')) return copy;
  const texture = resolveTexture(appearance.texture, images);
  if (texture === null) delete appearance.texture;
  else appearance.texture = texture;
  return copy;
}

/** Ids of the image items that a particle's texture names. */
export function textureImageIds(particle, images) {
  const texture = particle?.modules?.appearance?.texture;
  const sources = typeof texture === 'string' ? [texture] : (Array.isArray(texture?.items) ? texture.items.map((entry) => entry?.src) : []);
  return sources.filter((source) => typeof source === 'string' && !BUILT_IN_SHAPES.has(source) && findImageItem(images, source));
}
