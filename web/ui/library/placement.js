// Where a popover goes for an anchor point: 8 pixels from the point, kept 8 pixels inside the window. A box
// placed above or below that does not fit there is cut to the room it has (it scrolls), or goes to the other
// side when that side has more room, so it never covers its anchor.

const OFFSET = 8;
const MARGIN = 8;
// Below this much room a box cut to fit is hard to use, so the other side is taken when it has more.
const MIN_ROOM = 160;

/** Top and, when the box is cut, the height it keeps, for a box above ("t") or below ("b") the point y. */
function verticalPlace(side, y, h, height) {
  const room = { t: y - OFFSET - MARGIN, b: height - MARGIN - y - OFFSET };
  const other = side === 't' ? 'b' : 't';
  const chosen = h <= room[side] || room[side] >= MIN_ROOM || room[side] >= room[other] ? side : other;
  const kept = Math.min(h, Math.max(room[chosen], 0));
  const top = chosen === 't' ? y - OFFSET - kept : y + OFFSET;
  return kept < h ? { top, maxHeight: kept } : { top };
}

/**
 * Left and top of a w x h box placed at (x, y) by `place` in a window of width by height, with `maxHeight`
 * when the box must be cut to fit above or below the point.
 */
export function placePopover({ x, y, w, h, place = 'bs', width, height }) {
  const side = place[0];
  const align = place[1] ?? '';
  let left;
  let top;
  let maxHeight;
  if (side === 't' || side === 'b') {
    ({ top, maxHeight } = verticalPlace(side, y, h, height));
    left = align === 's' ? x : align === 'e' ? x - w : x - w / 2;
  } else {
    left = side === 'l' ? x - OFFSET - w : x + OFFSET;
    top = align === 's' ? y : align === 'e' ? y - h : y - h / 2;
  }
  left = Math.min(Math.max(left, MARGIN), Math.max(MARGIN, width - MARGIN - w));
  top = Math.min(Math.max(top, MARGIN), Math.max(MARGIN, height - MARGIN - (maxHeight ?? h)));
  return maxHeight === undefined ? { left, top } : { left, top, maxHeight };
}

export const PLACES = ['t', 'ts', 'te', 'b', 'bs', 'be', 'l', 'ls', 'le', 'r', 'rs', 're'];
