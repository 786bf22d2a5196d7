// vlm-scene-editor-preview-canvas: the frame the graphics service draws the game screen into, shaped to the
// project's resolution, with the message of a failed render over it. The owner hands it the service and the
// render outcomes, so the element keeps no state of its own.
import { composite } from '../../../ui/library/composites/composite.js';

const hasSize = (size) => Number.isFinite(size?.width) && Number.isFinite(size?.height) && size.width > 0 && size.height > 0;

export const sceneEditorPreviewCanvas = composite({
  name: 'vlm-scene-editor-preview-canvas',
  methods: {
    /** Shapes the host to `resolution` ("16 / 9" without one) and starts `graphicsService` drawing into it. */
    mountCanvas({ graphicsService, resolution }) {
      const host = this.shadowRoot.querySelector('#canvasHost');
      host.style.setProperty('--scene-aspect', hasSize(resolution) ? `${resolution.width} / ${resolution.height}` : '16 / 9');
      return graphicsService.init({ canvas: host, width: resolution?.width, height: resolution?.height });
    },

    /** Shows `message` over the canvas; an empty one hides it. */
    showRenderError({ message }) {
      this.shadowRoot.querySelector('vlm-render-error-overlay').message = message;
    },
  },
  template: [{ 'div class=frame': [
    { 'div#canvasHost class=canvasHost data-testid=scene-canvas': [] },
    { 'vlm-render-error-overlay': [] },
  ] }],
  styles: {
    '.frame': { position: 'relative' },
    '.canvasHost': { width: '100%', 'aspect-ratio': 'var(--scene-aspect, 16 / 9)', background: '#000' },
  },
});
