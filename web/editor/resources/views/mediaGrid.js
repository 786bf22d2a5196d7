// Sizing, progressive drawing and file acceptance of the card grids.

export const FIRST_CARDS = 8;
export const CARDS_PER_FRAME = 24;
export const MAX_COLUMNS = 12;

/** Columns of "columns" mode: an integer from 1 to 12; unreadable values give 6. */
export function itemsPerRowOf(value, fallback = 6) {
  const number = Number(value);
  if (value === null || value === undefined || value === '' || !Number.isFinite(number)) return fallback;
  return Math.min(MAX_COLUMNS, Math.max(1, Math.round(number)));
}

export const sliderToColumns = (value) => itemsPerRowOf(13 - Math.round(Number(value)));

export const MIN_ZOOM = 0.5;
export const MAX_ZOOM = 2;
const MEDIA_CARD_WIDTH = 225;

/** A "scale" mode zoom level: 0.5 to 2 in steps of 0.1; unreadable values give 1. */
export function zoomLevelOf(value) {
  const number = Number(value);
  if (value === null || value === undefined || value === '' || !Number.isFinite(number)) return 1;
  return Math.round(Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, number)) * 10) / 10;
}

/** The grid columns of "scale" mode: cards as wide as the scaled image card (any image card) or media card. */
export function scaledColumns(groups, zoom, maxWidth = 400) {
  const hasImages = groups.some((group) => group.children.some((card) => card?.cardKind === 'image'));
  const base = hasImages ? Number(maxWidth) || 400 : MEDIA_CARD_WIDTH;
  const width = Math.max(1, Math.round(base * zoomLevelOf(zoom)));
  return `repeat(auto-fill, minmax(min(${width}px, 100%), ${width}px))`;
}

export const nextCardLimit = (limit, total) => Math.min(total, limit + CARDS_PER_FRAME);

/** Groups cut to the first `limit` cards in display order. */
export function limitCards(groups, limit) {
  let left = limit;
  return groups.map((group) => {
    const children = group.children.slice(0, Math.max(0, left));
    left -= children.length;
    return { ...group, children };
  });
}

export const cardSignature = (groups) => groups.map((group) => `${group.id}:${group.children.map((card) => card.id).join(',')}`).join('|');

/** Whether one accepted-type entry (".png", "image/*", "image/png", "*\/*") matches a file. */
export function matchesType(file, entry) {
  const type = String(entry ?? '').trim().toLowerCase();
  if (!type) return false;
  if (type === '*/*') return true;
  if (type.startsWith('.')) return String(file?.name ?? '').toLowerCase().endsWith(type);
  const mime = String(file?.type ?? '').toLowerCase();
  if (type.endsWith('/*')) return mime.startsWith(type.slice(0, -1));
  return mime === type;
}

export function splitAccepted(files, accepted) {
  const types = Array.isArray(accepted) ? accepted : String(accepted ?? '').split(',');
  const ok = [];
  const rejected = [];
  for (const file of files) (types.length === 0 || types.some((entry) => matchesType(file, entry)) ? ok : rejected).push(file);
  return { files: ok, rejectedFiles: rejected };
}

export function emptyTextOf(searchQuery, tagFilterValues) {
  const query = String(searchQuery ?? '').trim();
  if (query) return `No items found matching "${query}"`;
  if ((tagFilterValues ?? []).length > 0) return 'No items found for the selected tags';
  return 'No items found';
}
