// Where a drag over the explorer's rows would drop, and whether that drop is allowed.

export const ROW_HEIGHT = 32;
export const DRAG_THRESHOLD = 4;

const receives = (row) => row?.type === 'folder' || row?.dragOptions?.canReceiveChildren === true;

/** Ids of a row and every row below it in the tree. */
export function subtreeIds(rows, id) {
  const ids = new Set([id]);
  for (const row of rows) if (row.parentId !== undefined && ids.has(row.parentId)) ids.add(row.id);
  return ids;
}

/**
 * The drop for a pointer `offsetY` pixels below the top of the visible rows: {target, position} or null.
 * The top 35 % of a row means above, the middle inside (rows that take children) else below, the rest below.
 */
export function dropAt(rows, sourceId, offsetY, rowHeight = ROW_HEIGHT) {
  if (rows.length === 0) return null;
  let target;
  let position;
  if (offsetY < 0) [target, position] = [rows[0], 'above'];
  else if (offsetY >= rows.length * rowHeight) {
    const last = rows[rows.length - 1];
    const parent = rows.find((row) => row.id === last.parentId);
    [target, position] = parent && receives(parent) ? [parent, 'below'] : [last, 'below'];
  } else {
    target = rows[Math.floor(offsetY / rowHeight)];
    const fraction = (offsetY % rowHeight) / rowHeight;
    position = fraction < 0.35 ? 'above' : fraction < 0.65 && receives(target) ? 'inside' : 'below';
  }
  return isAllowed(rows, sourceId, target, position) ? { target, position } : null;
}

/** Never onto the dragged row or its descendants; a row that may not sit at the top level is not dropped there. */
export function isAllowed(rows, sourceId, target, position) {
  const source = rows.find((row) => row.id === sourceId);
  if (!source || !target || subtreeIds(rows, sourceId).has(target.id)) return false;
  const parentId = position === 'inside' ? target.id : target.parentId;
  const mayGoToRoot = source.type === 'folder' || source.dragOptions?.canMoveToRoot !== false;
  return parentId !== undefined || mayGoToRoot;
}

/** Rows shown: none below a collapsed folder. */
export function visibleRows(items, collapsed) {
  const hidden = new Set();
  return items.filter((row) => {
    if (row.parentId !== undefined && (hidden.has(row.parentId) || collapsed.has(row.parentId))) {
      hidden.add(row.id);
      return false;
    }
    return true;
  });
}
