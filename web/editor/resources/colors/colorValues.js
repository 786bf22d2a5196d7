// A colour's readouts and search match.

const SIX_DIGITS = /^#?([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i;

/** "rgb(r, g, b)" of a six-digit hex with or without "#", any case; empty for anything else. */
export function rgbText(hex) {
  const match = SIX_DIGITS.exec(String(hex ?? ''));
  if (!match) return '';
  const [red, green, blue] = match.slice(1).map((pair) => parseInt(pair, 16));
  return `rgb(${red}, ${green}, ${blue})`;
}

/** True when the lower-cased query is in the name, description, a tag name or the hex text. */
export function colorMatches(item, query, tagNames = []) {
  const needle = String(query ?? '').trim().toLowerCase();
  if (!needle) return true;
  return [item.name, item.description, item.hex, ...tagNames].some((text) => String(text ?? '').toLowerCase().includes(needle));
}
