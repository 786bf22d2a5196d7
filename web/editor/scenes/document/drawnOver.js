// What the page draws on top at a point, looking into shadow roots, so that a key handler can tell whether
// something (a dialog, a menu, a dimming panel) lies over its element and should take the key first.

/** The innermost element drawn at the viewport point (x, y), inside shadow roots too. */
export function topElementAt(x, y) {
  let hit = document.elementFromPoint(x, y);
  for (let inner = hit?.shadowRoot?.elementFromPoint(x, y); inner && inner !== hit; inner = hit.shadowRoot?.elementFromPoint(x, y)) hit = inner;
  return hit;
}

/** `node` and its ancestors up through shadow hosts. */
export function* ancestorsOf(node) {
  for (let at = node; at; at = at.parentNode ?? at.host) yield at;
}

/** The point at the middle of the visible part of `element`, or null when nothing of it is visible. */
export function visibleMiddleOf(element) {
  const rect = element.getBoundingClientRect();
  const [left, right] = [Math.max(rect.left, 0), Math.min(rect.right, window.innerWidth)];
  const [top, bottom] = [Math.max(rect.top, 0), Math.min(rect.bottom, window.innerHeight)];
  if (right <= left || bottom <= top) return null;
  return { x: (left + right) / 2, y: (top + bottom) / 2 };
}

/**
 * Whether something drawn over `element` takes the point at the middle of its visible part, or nothing of it
 * is visible.
 */
export function isCovered(element) {
  const middle = visibleMiddleOf(element);
  if (!middle) return true;
  for (const at of ancestorsOf(topElementAt(middle.x, middle.y))) if (at === element) return false;
  return true;
}
