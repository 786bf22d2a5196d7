// The value grammar of sizes and spacing attributes.

const SPACING = new Set(['xs', 'sm', 'md', 'lg', 'xl']);
const GROW = /^([1-9]|1[0-2])fg$/;
const SHARE = /^(\d+)\/(\d+)fb$/;

/** A spacing value: a token, a number of pixels, or anything else as written. */
export function spacing(value) {
  if (SPACING.has(value)) return `var(--spacing-${value})`;
  if (/\d$/.test(value)) return `${value}px`;
  return value;
}

/**
 * Declarations for a width ("width") or height ("height") value: "f" fills, "Nfg" grows from a zero basis,
 * "n/dfb" takes a share of the row less its gaps; anything fixed also fixes the minimum and maximum.
 */
export function dimension(value, property) {
  if (value === 'f') return { [property]: property === 'width' ? 'var(--width-stretch)' : '100%' };
  const grow = GROW.exec(value);
  if (grow) return { 'flex-grow': grow[1], 'flex-basis': '0' };
  const share = SHARE.exec(value);
  let size;
  if (share && Number(share[1]) <= Number(share[2]) && Number(share[2]) > 0) {
    const [n, d] = [Number(share[1]), Number(share[2])];
    size = n === d ? '100%' : `calc(((100% - ${d - 1} * var(--lmcr-flex-gap, 0px)) * ${n}) / ${d})`;
  } else {
    size = spacing(value);
  }
  return { [property]: size, [`min-${property}`]: size, [`max-${property}`]: size };
}
