// The arithmetic of the square cropper: a 320-pixel viewport the picture always covers.

export const VIEWPORT = 320;
export const ZOOM_STEP = 0.1;
const MIN_OUTPUT = 64;
const MAX_OUTPUT = 512;
const MAX_ZOOM = 4;

/** Zoom from 1 to min(shorter side / 64, 4), never under 1; 4 while no picture is loaded. */
export function maxZoom(width, height) {
  if (!(width > 0 && height > 0)) return MAX_ZOOM;
  return Math.min(MAX_ZOOM, Math.max(1, Math.min(width, height) / MIN_OUTPUT));
}

export const clampZoom = (zoom, width, height) => Math.min(Math.max(zoom, 1), maxZoom(width, height));

export const scaleAt = (zoom, width, height) => Math.max(VIEWPORT / width, VIEWPORT / height) * zoom;

export function displayedSize(zoom, width, height) {
  const scale = scaleAt(zoom, width, height);
  return { width: width * scale, height: height * scale };
}

const clampAxis = (offset, size) => Math.min(0, Math.max(Math.min(0, VIEWPORT - size), offset));

/** An offset kept so that the viewport never shows anything outside the picture. */
export function clampOffset({ x, y }, zoom, width, height) {
  const size = displayedSize(zoom, width, height);
  return { x: clampAxis(x, size.width), y: clampAxis(y, size.height) };
}

export function centredOffset(width, height) {
  const size = displayedSize(1, width, height);
  return clampOffset({ x: (VIEWPORT - size.width) / 2, y: (VIEWPORT - size.height) / 2 }, 1, width, height);
}

/** The offset at a new zoom that keeps the picture's point under the viewport's centre there. */
export function zoomAround({ x, y }, fromZoom, toZoom, width, height) {
  const before = displayedSize(fromZoom, width, height);
  const after = displayedSize(toZoom, width, height);
  const centre = VIEWPORT / 2;
  const next = {
    x: centre - ((centre - x) / before.width) * after.width,
    y: centre - ((centre - y) / before.height) * after.height,
  };
  return clampOffset(next, toZoom, width, height);
}

/** The source square in picture pixels and the output side. */
export function cropSelection({ zoom, offset, width, height }) {
  const scale = scaleAt(clampZoom(zoom, width, height), width, height);
  const side = Math.min(width, height, VIEWPORT / scale);
  const within = (value, limit) => Math.min(Math.max(value, 0), Math.max(0, limit - side));
  return {
    x: within(-offset.x / scale, width),
    y: within(-offset.y / scale, height),
    side,
    output: Math.min(MAX_OUTPUT, Math.max(MIN_OUTPUT, Math.round(side))),
  };
}

/** The cropped file's name: the picked name without its extension (or "cropped-image") plus ".png". */
export function croppedName(name) {
  const base = String(name ?? '').replace(/\.[^./\\]*$/, '');
  return `${base || 'cropped-image'}.png`;
}
