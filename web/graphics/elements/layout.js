// Placement of a container's children: absolute, or flowing left to right / top to bottom with wrapping.

const sizeOf = (display, element) => ({
  width: (display.vlmSize?.width ?? element.width ?? 0) * element.scaleX,
  height: (display.vlmSize?.height ?? element.height ?? 0) * element.scaleY,
});

/** Positions the children (pairs of element and display) and returns the extent of the content. */
export function layoutChildren(container, pairs) {
  const { direction = 'absolute', gapX = 0, gapY = 0 } = container;
  const wraps = !container.scroll && !container.anchorToBottom;
  let x = 0;
  let y = 0;
  let lineSize = 0;
  let right = 0;
  let bottom = 0;
  for (const { element, display } of pairs) {
    if (!display || display.destroyed) continue;
    const size = sizeOf(display, element);
    if (direction === 'horizontal') {
      if (wraps && x > 0 && container.width !== undefined && x + size.width > container.width) {
        x = 0;
        y += lineSize + gapY;
        lineSize = 0;
      }
      display.position.set(Math.round(x + display.pivot.x * element.scaleX), Math.round(y + display.pivot.y * element.scaleY));
      x += size.width + gapX;
      lineSize = Math.max(lineSize, size.height);
    } else if (direction === 'vertical') {
      if (wraps && y > 0 && container.height !== undefined && y + size.height > container.height) {
        y = 0;
        x += lineSize + gapX;
        lineSize = 0;
      }
      display.position.set(Math.round(x + display.pivot.x * element.scaleX), Math.round(y + display.pivot.y * element.scaleY));
      y += size.height + gapY;
      lineSize = Math.max(lineSize, size.width);
    }
    const left = display.x - display.pivot.x * element.scaleX;
    const top = display.y - display.pivot.y * element.scaleY;
    right = Math.max(right, left + size.width);
    bottom = Math.max(bottom, top + size.height);
  }
  return { width: right, height: bottom };
}
