// The transform preview drawn on the graphics service and captured as the full preview and a thumbnail.
import { thumbnailSize } from '../../../runtime/saveLoadPreparation.js';
import { previewChoice, transformPreviewElements } from './transformPreview.js';

const state = (id, elements) => ({ id, elements, animations: [], audio: [], audioEffects: [], global: {} });

/** Draws the preview; `images` are the chosen {background, target} image records with their file ids. */
export async function drawTransformPreview({ graphicsService, canvas, transform, resolution, images = {}, assetUrls = {} }) {
  graphicsService.attachCanvas(canvas);
  if (Object.keys(assetUrls).length > 0) await graphicsService.loadAssets(assetUrls);
  graphicsService.render(state('transform-preview-empty', []));
  graphicsService.render(state('transform-preview', transformPreviewElements(transform, resolution, images)));
}

async function scaledDataUrl(dataUrl, width, height) {
  const image = new Image();
  image.src = dataUrl;
  await image.decode();
  const size = thumbnailSize(width, height);
  const canvas = document.createElement('canvas');
  canvas.width = size.width;
  canvas.height = size.height;
  canvas.getContext('2d').drawImage(image, 0, 0, size.width, size.height);
  return canvas.toDataURL('image/png');
}

/** {preview, thumbnail} as data URLs; throws with the user's text when a capture gives nothing. */
export async function captureTransformPreview({ graphicsService, canvas, resolution }) {
  if (!graphicsService || !canvas) throw new Error('Failed to capture transform thumbnail.');
  await new Promise((resolve) => { requestAnimationFrame(resolve); });
  const full = await graphicsService.extractBase64();
  if (!full) throw new Error('Failed to capture transform preview.');
  const thumbnail = await scaledDataUrl(full, resolution.width, resolution.height).catch((error) => {
    console.error('[transforms] Failed to scale the captured preview', error);
    return null;
  });
  if (!thumbnail) throw new Error('Failed to capture transform thumbnail.');
  return { preview: full, thumbnail };
}

/** The saved item's fields beyond the form: the stored captures and, only with a chosen image, `preview`. */
export function transformSaveFields({ previewFileId, thumbnailFileId, backgroundImageId, targetImageId }) {
  const preview = previewChoice({ backgroundImageId, targetImageId });
  return { previewFileId, thumbnailFileId, ...(preview ? { preview } : {}) };
}
