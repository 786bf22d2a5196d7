// Board geometry: a board point (bx, by) is drawn at (panX + bx * zoom, panY + by * zoom).

export const ITEM_WIDTH = 160;
export const ITEM_HEIGHT = 80;
export const GRID = 20;
export const MIN_ZOOM = 0.2;
export const MAX_ZOOM = 2;
export const ZOOM_STEPS = Object.freeze([0.2, 0.3, 0.5, 0.75, 1, 1.25, 1.5, 2]);
export const DEFAULT_VIEW = Object.freeze({ zoomLevel: 1, panX: -80, panY: -40 });
export const MINIMAP = Object.freeze({ width: 200, height: 150, margin: 30 });

export const clampZoom = (zoom) => Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, zoom));

export const toBoard = ({ zoomLevel, panX, panY }, x, y) => ({ x: (x - panX) / zoomLevel, y: (y - panY) / zoomLevel });

/** The view zoomed to `zoom` (clamped) keeping the board point under the screen point (x, y) fixed. */
export function zoomAt(view, x, y, zoom) {
  const zoomLevel = clampZoom(zoom);
  const board = toBoard(view, x, y);
  return { zoomLevel, panX: x - board.x * zoomLevel, panY: y - board.y * zoomLevel };
}

/** The next zoom step up (+1) or down (-1); from between steps, the step above or below the nearest. */
export function stepZoom(zoom, direction) {
  let nearest = 0;
  ZOOM_STEPS.forEach((step, i) => {
    if (Math.abs(step - zoom) < Math.abs(ZOOM_STEPS[nearest] - zoom)) nearest = i;
  });
  const index = Math.min(ZOOM_STEPS.length - 1, Math.max(0, nearest + direction));
  return ZOOM_STEPS[index];
}

/** The drawn grid pitch in pixels: never finer than 28 px. */
export const gridPitch = (zoom) => GRID * Math.max(1, Math.ceil(28 / (GRID * zoom))) * zoom;

/** The largest scale at which every item and the visible area fit the minimap, with its offset. */
export function minimapFit(items, visible) {
  const xs = [visible.x, visible.x + visible.width, ...items.flatMap((item) => [item.x, item.x + ITEM_WIDTH])];
  const ys = [visible.y, visible.y + visible.height, ...items.flatMap((item) => [item.y, item.y + ITEM_HEIGHT])];
  const minX = Math.min(...xs) - MINIMAP.margin;
  const minY = Math.min(...ys) - MINIMAP.margin;
  const width = Math.max(...xs) + MINIMAP.margin - minX;
  const height = Math.max(...ys) + MINIMAP.margin - minY;
  const scale = Math.min(MINIMAP.width / width, MINIMAP.height / height);
  return { scale, minX, minY };
}

/** Whether a box (with a 20-unit margin) would touch a window of the given size under the view. */
export function anyItemVisible(items, view, { width, height }) {
  return items.some((item) => {
    const left = view.panX + (item.x - GRID) * view.zoomLevel;
    const top = view.panY + (item.y - GRID) * view.zoomLevel;
    const right = view.panX + (item.x + ITEM_WIDTH + GRID) * view.zoomLevel;
    const bottom = view.panY + (item.y + ITEM_HEIGHT + GRID) * view.zoomLevel;
    return right >= 0 && bottom >= 0 && left <= width && top <= height;
  });
}

/**
 * The view during a two-finger pinch: zoomed about the fingers' first centre by the ratio of their
 * distances (clamped), then moved with the centre.
 */
export function pinchView(view, [startA, startB], [a, b]) {
  const distance = (p, q) => Math.hypot(p.x - q.x, p.y - q.y) || 1;
  const center = (p, q) => ({ x: (p.x + q.x) / 2, y: (p.y + q.y) / 2 });
  const from = center(startA, startB);
  const to = center(a, b);
  const zoomed = zoomAt(view, from.x, from.y, view.zoomLevel * (distance(a, b) / distance(startA, startB)));
  return { ...zoomed, panX: zoomed.panX + to.x - from.x, panY: zoomed.panY + to.y - from.y };
}
