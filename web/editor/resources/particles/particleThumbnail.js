// A particle effect's thumbnail: the effect drawn once at its own size on the graphics service and captured,
// each stage named so a failure says where it stopped.
import { withResolvedTexture } from '../../../export/particles.js';
import { capturedImageFile } from '../transforms/transformPreview.js';
import { runThumbnailStages } from './thumbnailStages.js';

// The live preview redraws every frame, at a cost that grows with its canvas pixels (a full-HD canvas drew a few
// frames a second in a software renderer, and input waited between them). Past a 640 by 360 canvas it draws at
// a lower pixel density instead; the saved thumbnail keeps the effect's full size.
const PREVIEW_PIXELS = 640 * 360;

/** The preview's pixel scale for an effect of `width` by `height`: 1, or less for a large effect. */
export const previewPixelScale = (width, height) => Math.min(1, Math.sqrt(PREVIEW_PIXELS / (width * height)));

const emptyState = (id, elements) => ({ id, elements, animations: [], audio: [], audioEffects: [], global: {} });

/**
 * The preview's elements: the backdrop (the `background` image record centred and filling the canvas, else
 * black), then the particles when they have a texture.
 */
export function particlePreviewElements(particle, background) {
  const { width, height } = particle;
  const backdrop = background?.fileId
    ? { id: 'particle-preview-bg', type: 'sprite', src: background.fileId, x: Math.round(width / 2), y: Math.round(height / 2), anchorX: 0.5, anchorY: 0.5, width, height }
    : { id: 'particle-preview-bg', type: 'rect', x: 0, y: 0, width, height, fill: '#000000' };
  if (!particle.modules?.appearance?.texture) return [backdrop];
  return [backdrop, {
    id: 'particle-preview', type: 'particles', x: 0, y: 0, width: particle.width, height: particle.height,
    modules: particle.modules, ...(typeof particle.seed === 'number' ? { seed: particle.seed } : {}),
  }];
}

/**
 * Renders and stores the thumbnail. `textureUrls(particle)` gives the asset map of the resolved textures;
 * `storeFile({bytes, mimeType})` stores the image and resolves to its file result.
 */
export function renderParticleThumbnail({ graphicsService, canvas, particle, images, textureUrls, storeFile }) {
  const step = (run) => ({ required: true, run });
  return runThumbnailStages({
    prepare: step(() => withResolvedTexture(particle, images)),
    setup: step(async ({ prepare }) => {
      await graphicsService.init({ canvas, width: prepare.width, height: prepare.height });
      return true;
    }),
    canvas: step(() => canvas ?? null),
    state: step(({ prepare }) => emptyState('particle-thumbnail', particlePreviewElements(prepare))),
    textures: step(async ({ prepare }) => {
      await graphicsService.loadAssets(await textureUrls(prepare));
      return true;
    }),
    render: step(({ state }) => {
      graphicsService.render(state);
      return true;
    }),
    capture: step(() => graphicsService.extractBase64()),
    convert: step(({ capture }) => capturedImageFile(capture)),
    store: step(({ convert }) => storeFile(convert)),
  });
}
