// Rebuilding diced images in the page: each atlas is decoded once (the cache holds the pending decoding), the
// image is redrawn from its triangles and encoded as a PNG object URL.
import { rasterizeDicedImage } from './dicedRaster.js';

function makeCanvas(width, height) {
  if (typeof OffscreenCanvas === 'function') return new OffscreenCanvas(width, height);
  if (typeof document === 'undefined') throw new Error('Canvas APIs are unavailable for diced image reconstruction.');
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  return canvas;
}

async function loadImageElement(blob) {
  const url = URL.createObjectURL(blob);
  try {
    const image = new Image();
    await new Promise((resolve, reject) => {
      image.onload = resolve;
      image.onerror = () => reject(new Error('Failed to decode atlas image.'));
      image.src = url;
    });
    return image;
  } finally {
    URL.revokeObjectURL(url);
  }
}

async function decodeAtlas(entry) {
  const blob = new Blob([entry.buffer], { type: entry.mime || 'image/png' });
  let image;
  if (typeof createImageBitmap === 'function') image = await createImageBitmap(blob);
  else if (typeof Image === 'function') image = await loadImageElement(blob);
  else throw new Error('Image decoding APIs are unavailable.');
  try {
    const canvas = makeCanvas(image.width, image.height);
    const context = canvas.getContext('2d', { willReadFrequently: true });
    if (!context) throw new Error('Failed to acquire a 2D canvas context.');
    context.drawImage(image, 0, 0);
    return { width: image.width, height: image.height, pixels: context.getImageData(0, 0, image.width, image.height).data };
  } finally {
    image.close?.();
  }
}

async function encodePng(pixels, width, height) {
  const canvas = makeCanvas(width, height);
  const context = canvas.getContext('2d');
  if (!context) throw new Error('Failed to acquire a 2D canvas context.');
  context.putImageData(new ImageData(pixels, width, height), 0, 0);
  const blob = canvas.convertToBlob
    ? await canvas.convertToBlob({ type: 'image/png' })
    : await new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
  if (!blob) throw new Error('Failed to encode diced image as PNG.');
  return blob;
}

export async function rebuildDicedImage({ asset, atlases, atlasCache }) {
  if (!asset.atlasId) throw new Error('Diced image asset is missing atlasId.');
  if (!Object.hasOwn(atlases, asset.atlasId)) throw new Error(`Missing diced atlas payload: ${asset.atlasId}`);
  if (!atlasCache.has(asset.atlasId)) atlasCache.set(asset.atlasId, decodeAtlas(atlases[asset.atlasId]));
  const atlas = await atlasCache.get(asset.atlasId);
  const pixels = rasterizeDicedImage(asset, atlas);
  const png = await encodePng(pixels, asset.width, asset.height);
  return { url: URL.createObjectURL(png), type: 'image/png', size: pixels.length };
}
