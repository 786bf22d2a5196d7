// vlm-scene-editor-preview-canvas: the frame the graphics service draws the game screen into, shaped to the
// project's resolution. The owner hands it the service, so the element keeps no state of its own.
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
  },
  template: [{ 'div#canvasHost class=canvasHost data-testid=scene-canvas': [] }],
  styles: { '.canvasHost': { width: '100%', 'aspect-ratio': 'var(--scene-aspect, 16 / 9)', background: '#000' } },
});
