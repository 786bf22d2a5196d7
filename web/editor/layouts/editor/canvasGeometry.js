// How pointer drags and arrow keys move or resize the selected element, and from which edges it resizes.
import { getCatalogueEntryForItemType, resizeHandles } from '../../layout/index.js';

const number = (value) => (typeof value === 'number' && Number.isFinite(value) ? value : 0);

/** Edges the element can be resized from: left/right with a size, top/bottom with a size and a height. */
export function editableEdges(element) {
  const entry = getCatalogueEntryForItemType(element?.type);
  return entry ? resizeHandles(entry, element) : [];
}

function lockedSize(element, changed) {
  const lock = element.aspectRatioLock;
  if (!(lock > 0)) return {};
  return changed === 'width' ? { height: Math.round(element.width / lock) } : { width: Math.round(element.height * lock) };
}

/**
 * The element after a drag of (dx, dy) canvas pixels from `start`: `edge` undefined moves it; "left" or "top"
 * resize keeping the opposite edge in place; "right" or "bottom" keep the near edge. Sizes stay at least 1.
 */
export function draggedElement(start, { edge, dx, dy }) {
  const next = { ...start };
  if (!edge) {
    next.x = Math.round(number(start.x) + dx);
    next.y = Math.round(number(start.y) + dy);
    return next;
  }
  const horizontal = edge === 'left' || edge === 'right';
  const field = horizontal ? 'width' : 'height';
  const delta = Math.round(horizontal ? dx : dy);
  const grow = edge === 'left' || edge === 'top' ? -delta : delta;
  const size = Math.max(1, number(start[field]) + grow);
  next[field] = size;
  if (edge === 'left') next.x = Math.round(number(start.x) - (size - number(start.width)));
  if (edge === 'top') next.y = Math.round(number(start.y) - (size - number(start.height)));
  return { ...next, ...lockedSize(next, field) };
}

const ARROWS = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };

/** The element after an arrow key (1 pixel, 10 with Shift); `resize` changes the size along supported edges. */
export function arrowedElement(element, { key, shiftKey, resize }) {
  const direction = ARROWS[key];
  if (!direction || !element) return undefined;
  const step = shiftKey ? 10 : 1;
  const [dx, dy] = direction.map((unit) => unit * step);
  if (!resize) return draggedElement(element, { dx, dy });
  const edges = editableEdges(element);
  const edge = dx !== 0 ? 'right' : 'bottom';
  if (!edges.includes(edge)) return undefined;
  return draggedElement(element, { edge, dx, dy });
}
