// Paints text style previews: elements marked `data-paint` carry the look as data attributes, and a mutation
// observer on the page's shadow root sets each checked value through the style object whenever they change.
import { previewFamilyOf } from '../fonts/fontInfo/extractFontInfo.js';
import { fontFamilyValue, fontWeightValue } from '../fonts/fontCss.js';

const HEX = /^#[0-9a-f]{6}$/i;
const LOOK_ATTRIBUTES = ['data-font-file-id', 'data-color', 'data-stroke', 'data-stroke-width', 'data-size', 'data-line-height', 'data-weight'];

const numberIn = (text, min, max) => {
  if (text === undefined || String(text).trim() === '') return null;
  const number = Number(text);
  return Number.isFinite(number) ? Math.min(max, Math.max(min, number)) : null;
};

function setOrRemove(style, property, value) {
  if (value === null) style.removeProperty(property);
  else style.setProperty(property, value);
}

export function paintElement(element) {
  const { fontFileId, color, stroke, strokeWidth, size, lineHeight, weight } = element.dataset;
  const { style } = element;
  setOrRemove(style, 'font-family', fontFileId ? fontFamilyValue(previewFamilyOf(fontFileId)) : null);
  setOrRemove(style, 'color', HEX.test(color ?? '') ? color : null);
  const width = numberIn(strokeWidth, 0, 100);
  // The outline lies under the fill, as the renderer draws it: only its outer half shows.
  const outlined = HEX.test(stroke ?? '') && width > 0;
  setOrRemove(style, '-webkit-text-stroke', outlined ? `${width}px ${stroke}` : null);
  setOrRemove(style, 'paint-order', outlined ? 'stroke fill' : null);
  const pixels = numberIn(size, 1, 400);
  setOrRemove(style, 'font-size', pixels === null ? null : `${pixels}px`);
  const lines = numberIn(lineHeight, 0.1, 10);
  setOrRemove(style, 'line-height', lines === null ? null : String(lines));
  style.setProperty('font-weight', fontWeightValue(weight));
}

/** A template entry of `text` painted with the look found at the view data path `path`. */
export const paintedText = (classes, path, text) => ({
  [`div class=${classes} data-paint=1 data-font-file-id=\${${path}.fontFileId} data-color=\${${path}.color} data-stroke=\${${path}.stroke} data-stroke-width=\${${path}.strokeWidth} data-size=\${${path}.size} data-line-height=\${${path}.lineHeight} data-weight=\${${path}.weight}`]: text,
});

const paintAll = (root) => root.querySelectorAll('[data-paint]').forEach(paintElement);

/** Keeps every marked element under `root` painted; returns the stop function. */
export function watchPreviews(root) {
  paintAll(root);
  const observer = new MutationObserver(() => paintAll(root));
  observer.observe(root, { subtree: true, childList: true, attributes: true, attributeFilter: LOOK_ATTRIBUTES });
  return () => observer.disconnect();
}

const painters = new WeakMap(); // page store -> stop painting

/** A page's handlers that keep its previews painted from mount to unmount; `anchor` is a ref inside its root. */
export function withPreviewPainter(handlers, anchor) {
  return {
    ...handlers,
    handleBeforeMount(deps) {
      const unmount = handlers.handleBeforeMount?.(deps);
      return () => {
        unmount?.();
        painters.get(deps.store)?.();
      };
    },
    handleAfterMount(deps) {
      handlers.handleAfterMount?.(deps);
      const root = deps.refs[anchor]?.getRootNode?.();
      if (root) painters.set(deps.store, watchPreviews(root));
    },
  };
}

/** Registers each font's face under its file's preview family; a face that fails is left out. */
export async function loadFontFaces(deps, fonts) {
  const files = Object.values(fonts?.items ?? {}).filter((item) => item?.type === 'font' && item.fileId).map((item) => item.fileId);
  await Promise.all([...new Set(files)].map(async (fileId) => {
    try {
      const url = (await deps.projectService.getFileContent(fileId))?.url;
      if (url) await deps.appService.loadFont(previewFamilyOf(fileId), url);
    } catch (error) {
      console.error('Failed to load a font for the text style previews:', error);
    }
  }));
}
