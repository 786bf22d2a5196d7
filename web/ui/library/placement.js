// Where a popover goes for an anchor point: 8 pixels from the point, kept 8 pixels inside the window.

const OFFSET = 8;
const MARGIN = 8;

/** Left and top of a w x h box placed at (x, y) by `place` in a window of width by height. */
export function placePopover({ x, y, w, h, place = 'bs', width, height }) {
  const side = place[0];
  const align = place[1] ?? '';
  let left;
  let top;
  if (side === 't' || side === 'b') {
    top = side === 't' ? y - OFFSET - h : y + OFFSET;
    left = align === 's' ? x : align === 'e' ? x - w : x - w / 2;
  } else {
    left = side === 'l' ? x - OFFSET - w : x + OFFSET;
    top = align === 's' ? y : align === 'e' ? y - h : y - h / 2;
  }
  left = Math.min(Math.max(left, MARGIN), Math.max(MARGIN, width - MARGIN - w));
  top = Math.min(Math.max(top, MARGIN), Math.max(MARGIN, height - MARGIN - h));
  return { left, top };
}

export const PLACES = ['t', 'ts', 'te', 'b', 'bs', 'be', 'l', 'ls', 'le', 'r', 'rs', 're'];
