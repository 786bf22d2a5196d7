// Widths of the resizable side panel: pixels, a percentage of the parent or "vw" of the window.

export const DEFAULT_MIN_WIDTH = 200;
export const DEFAULT_MAX_WIDTH = 600;

/** A width text as pixels, or null when it cannot be read. */
export function widthInPixels(value, { parentWidth, windowWidth }) {
  const match = /^\s*(-?\d+(?:\.\d+)?)\s*(px|%|vw)?\s*$/.exec(String(value ?? ''));
  if (!match) return null;
  const number = Number(match[1]);
  if (match[2] === '%') return (number / 100) * parentWidth;
  if (match[2] === 'vw') return (number / 100) * windowWidth;
  return number;
}

/** The limits of a panel; unreadable ones fall back to 200 and 600. */
export function panelLimits(minText, maxText, sizes) {
  return {
    min: widthInPixels(minText, sizes) ?? DEFAULT_MIN_WIDTH,
    max: widthInPixels(maxText, sizes) ?? DEFAULT_MAX_WIDTH,
  };
}

export const clampWidth = (width, { min, max }) => Math.min(Math.max(width, min), Math.max(min, max));

const PLAIN_NUMBER = /^\s*\d+(?:\.\d+)?\s*(px)?\s*$/;

/** The first width: the stored one when `w` is a plain number and the stored value is finite; else `w`. */
export function initialWidth(w, stored, sizes) {
  if (PLAIN_NUMBER.test(String(w ?? '')) && typeof stored === 'number' && Number.isFinite(stored)) return stored;
  return widthInPixels(w, sizes) ?? 280;
}

/** The settings path of a panel type: "resizablePanel.fileExplorerWidth" for "file-explorer". */
export function widthSettingPath(panelType) {
  const camel = String(panelType ?? 'file-explorer').replace(/-([a-z])/g, (_, letter) => letter.toUpperCase());
  return `resizablePanel.${camel}Width`;
}
