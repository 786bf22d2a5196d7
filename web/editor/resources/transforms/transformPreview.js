// The preview scene of a transform: background, the target at the transform, and a marker on its position.
const TARGET_FALLBACK_SIZE = 200;
const sizeOr = (value) => (typeof value === 'number' && value > 0 ? value : TARGET_FALLBACK_SIZE);

/** Render-state elements; images are {id, fileId, width, height} or undefined. */
export function transformPreviewElements(transform, resolution, { background, target } = {}) {
  const { width, height } = resolution;
  const bg = background
    ? { id: 'bg', type: 'sprite', src: background.fileId, x: Math.round(width / 2), y: Math.round(height / 2), anchorX: 0.5, anchorY: 0.5, width, height }
    : { id: 'bg', type: 'rect', x: 0, y: 0, width, height, fill: '#4a4a4a' };
  const placement = {
    x: transform.x, y: transform.y, rotation: transform.rotation ?? 0,
    scaleX: transform.scaleX, scaleY: transform.scaleY, anchorX: transform.anchorX, anchorY: transform.anchorY,
  };
  const targetElement = target
    ? { id: 'id0', type: 'sprite', src: target.fileId, width: sizeOr(target.width), height: sizeOr(target.height), ...placement }
    : { id: 'id0', type: 'rect', width: TARGET_FALLBACK_SIZE, height: TARGET_FALLBACK_SIZE, fill: '#ffffff', ...placement };
  const marker = { id: 'id1', type: 'rect', x: transform.x - 15, y: transform.y - 15, width: 31, height: 31, fill: '#ff0000' };
  return [bg, targetElement, marker];
}

/** The stored `preview` of the chosen images, or undefined when none is chosen. */
export function previewChoice({ backgroundImageId, targetImageId }) {
  const preview = {
    ...(backgroundImageId ? { background: { imageId: backgroundImageId } } : {}),
    ...(targetImageId ? { target: { imageId: targetImageId } } : {}),
  };
  return Object.keys(preview).length > 0 ? preview : undefined;
}

/** A captured image's data URL as {bytes, mimeType}; the messages are the user's. */
export function capturedImageFile(dataUrl) {
  if (typeof dataUrl !== 'string' || dataUrl === '') throw new Error('Thumbnail image is missing');
  const comma = dataUrl.indexOf(',');
  const header = comma < 0 ? '' : dataUrl.slice(0, comma);
  const match = /^data:([^;,]*)((?:;[^;,]*)*)$/.exec(header);
  if (!match) throw new Error('Thumbnail image is not a valid data URL');
  const payload = dataUrl.slice(comma + 1);
  const mimeType = match[1] || 'application/octet-stream';
  if (!match[2].split(';').includes('base64')) return { bytes: new TextEncoder().encode(decodeURIComponent(payload)), mimeType };
  let binary;
  try {
    binary = atob(payload);
  } catch {
    throw new Error('Thumbnail image is not a valid data URL');
  }
  return { bytes: Uint8Array.from(binary, (char) => char.charCodeAt(0)), mimeType };
}
