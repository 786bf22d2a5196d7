// vlm-stacked-file-images: several project files drawn over one another in the same box (a character's layered
// sprite, say), each filling it.
import { composite, flag, list, textOf } from '../../../ui/library/composites/composite.js';

const sizeOf = (value, fallback) => (Number.isFinite(Number(value)) && Number(value) > 0 ? String(Number(value)) : fallback);

export const stackedFileImages = composite({
  name: 'vlm-stacked-file-images',
  props: ['fileIds', 'w', 'h', 'br', 'lazy'],
  template: [{
    'lmcr-view class=stack :w=${w} :h=${h} :br=${br} overflow': [{ '$for layer in layers': [
      { 'lmcr-view class=layer': [{ 'vlm-file-image :fileId=${layer.fileId} w=f h=f :lazy=${lazy}': [] }] },
    ] }],
  }],
  styles: {
    '.stack': { position: 'relative' },
    '.layer': { position: 'absolute', inset: '0' },
  },
  store: {
    selectViewData: ({ props }) => ({
      layers: list(props.fileIds).filter(Boolean).map((fileId) => ({ fileId: textOf(fileId) })),
      w: sizeOf(props.w, '200'), h: sizeOf(props.h, '120'), br: textOf(props.br) || 'sm', lazy: String(flag(props.lazy)),
    }),
  },
});
