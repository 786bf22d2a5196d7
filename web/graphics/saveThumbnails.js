// Save thumbnails: the story layer as a JPEG that fits 400 x 225, never enlarged, and made available to
// layouts at once so a slot shows its image in the render that follows the save.
import { dataUrlMimeType, dataUrlToArrayBuffer } from '../media/dataUrls.js';
import { thumbnailSize } from '../runtime/index.js';

async function storyImage(renderer) {
  for (const label of ['story', undefined]) {
    try {
      const image = await renderer.extractBase64(label);
      if (typeof image === 'string' && image !== '') return image;
    } catch {
      // The story layer may be missing: the whole stage (then the canvas) stands in for it.
    }
  }
  return renderer.canvas.toDataURL();
}

async function scaleToJpeg(dataUrl) {
  const image = new Image();
  await new Promise((resolve, reject) => {
    image.onload = resolve;
    image.onerror = () => reject(new Error('Failed to read the story image.'));
    image.src = dataUrl;
  });
  const size = thumbnailSize(image.naturalWidth, image.naturalHeight);
  const canvas = document.createElement('canvas');
  canvas.width = size.width;
  canvas.height = size.height;
  const context = canvas.getContext('2d');
  context.imageSmoothingEnabled = true;
  context.imageSmoothingQuality = 'high';
  context.drawImage(image, 0, 0, size.width, size.height);
  return canvas.toDataURL('image/jpeg', 0.75);
}

export async function captureSaveThumbnail(renderer) {
  const image = await storyImage(renderer);
  try {
    return await scaleToJpeg(image);
  } catch {
    return image;
  }
}

/** Loads each image data URL into the renderer once, under the URL itself. */
export function createImagePreloader(renderer) {
  const loaded = new Set();
  return async (url) => {
    if (loaded.has(url)) return;
    const type = dataUrlMimeType(url) ?? 'image/jpeg';
    await renderer.loadAssets({ [url]: { buffer: dataUrlToArrayBuffer(url), type, source: 'buffer' } });
    loaded.add(url);
  };
}
