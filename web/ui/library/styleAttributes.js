// The style attributes of the layout primitives, turned into declarations. Values reach CSS only through
// the CSS object model (setProperty), so a value can never end its rule or start another.
import { dimension, spacing } from './dimensions.js';

const COLORS = {
  pr: 'var(--primary)', se: 'var(--secondary)', de: 'var(--destructive)', fg: 'var(--foreground)',
  bg: 'var(--background)', su: 'var(--surface)', mu: 'var(--muted)', ac: 'var(--accent)', bo: 'var(--border)',
  tr: 'transparent',
};
const TEXT_COLORS = {
  ...COLORS, mu: 'var(--muted-foreground)',
  'pr-fg': 'var(--primary-foreground)', 'se-fg': 'var(--secondary-foreground)',
  'de-fg': 'var(--destructive-foreground)', 'mu-fg': 'var(--muted-foreground)', 'ac-fg': 'var(--accent-foreground)',
};
const ALIGN = { s: 'flex-start', c: 'center', e: 'flex-end' };
const TEXT_ALIGN = { s: 'start', c: 'center', e: 'end', j: 'justify' };
const POSITION = { rel: 'relative', abs: 'absolute', fix: 'fixed' };
const TYPE_SIZES = new Set(['h1', 'h2', 'h3', 'h4', 'lg', 'md', 'sm', 'xs']);
const TOKENS = new Set(['xs', 'sm', 'md', 'lg', 'xl']);

const fromTable = (table, property) => (value) => (Object.hasOwn(table, value) ? { [property]: table[value] } : {});
const sides = (property, keys) => (value) => Object.fromEntries(keys.map((key) => [`${property}${key}`, spacing(value)]));
const borderWidth = (side) => (value) => {
  const width = value === 'none' ? '0' : TOKENS.has(value) ? `var(--border-width-${value})` : null;
  if (width === null) return {};
  return { [`border${side}-width`]: width, [`border${side}-style`]: 'solid' };
};

/** Quotes a background image as a CSS string inside url(), so nothing it holds is read as CSS. */
export function cssUrl(value) {
  const escaped = value.replace(/\\/g, '\\\\').replace(/"/g, '\\"').replace(/\n/g, '\\a ').replace(/\r/g, '');
  return `url("${escaped}")`;
}

const GRADIENT = /^(?:repeating-)?(?:linear|radial|conic)-gradient\([^;{}]*\)$/;

function backgroundImage(value) {
  if (value === 'none' || GRADIENT.test(value)) return { 'background-image': value };
  const wrapped = /^url\((["']?)(.*)\1\)$/s.exec(value);
  return { 'background-image': cssUrl(wrapped ? wrapped[2] : value) };
}

function gap(property) {
  return (value) => {
    const size = spacing(value);
    const out = { [property]: size };
    if (property !== 'row-gap') out['--lmcr-flex-gap'] = size;
    return out;
  };
}

const edge = (value) => {
  if (value === 'f') return { top: '0', right: '0', bottom: '0', left: '0', height: '100%' };
  const named = { t: 'top', r: 'right', b: 'bottom', l: 'left' }[value];
  return named ? { [named]: '0' } : {};
};

export const STYLE_ATTRIBUTES = {
  mt: sides('margin', ['-top']), mr: sides('margin', ['-right']), mb: sides('margin', ['-bottom']), ml: sides('margin', ['-left']),
  m: sides('margin', ['']), mh: sides('margin', ['-left', '-right']), mv: sides('margin', ['-top', '-bottom']),
  pt: sides('padding', ['-top']), pr: sides('padding', ['-right']), pb: sides('padding', ['-bottom']), pl: sides('padding', ['-left']),
  p: sides('padding', ['']), ph: sides('padding', ['-left', '-right']), pv: sides('padding', ['-top', '-bottom']),
  g: gap('gap'), gv: gap('row-gap'), gh: gap('column-gap'),
  bw: borderWidth(''), bwt: borderWidth('-top'), bwr: borderWidth('-right'), bwb: borderWidth('-bottom'), bwl: borderWidth('-left'),
  bc: fromTable(COLORS, 'border-color'),
  br: (value) => (TOKENS.has(value) || value === 'f' ? { 'border-radius': `var(--border-radius-${value})` } : {}),
  bgc: fromTable(COLORS, 'background-color'),
  c: fromTable(TEXT_COLORS, 'color'),
  pos: fromTable(POSITION, 'position'),
  edge,
  shadow: (value) => (['sm', 'md', 'lg'].includes(value) ? { 'box-shadow': `var(--shadow-${value})` } : {}),
  cur: (value) => ({ cursor: value }),
  w: (value) => dimension(value, 'width'),
  h: (value) => dimension(value, 'height'),
  wh: (value) => ({ ...dimension(value, 'width'), ...dimension(value, 'height') }),
  op: (value) => ({ opacity: value }),
  z: (value) => ({ 'z-index': value }),
  wrap: () => ({ 'flex-wrap': 'wrap' }),
  'no-wrap': () => ({ 'flex-wrap': 'nowrap' }),
  stretch: () => ({ 'align-self': 'stretch' }),
  hsb: () => ({ 'scrollbar-width': 'none' }),
  overflow: () => ({ overflow: 'hidden' }),
  hide: () => ({ display: 'none' }),
  ar: (value) => ({ 'aspect-ratio': value }),
  bgi: backgroundImage,
  bgs: (value) => ({ 'background-size': value }),
  bgp: (value) => ({ 'background-position': value }),
  bgr: (value) => ({ 'background-repeat': value }),
  cols: (value) => ({ 'grid-template-columns': value }),
  s: (value) => (TYPE_SIZES.has(value)
    ? Object.fromEntries(['font-size', 'font-weight', 'line-height', 'letter-spacing'].map((p) => [p, `var(--${value}-${p})`]))
    : {}),
  ta: fromTable(TEXT_ALIGN, 'text-align'),
};

/** Direction, alignment and scrolling depend on several attributes together. */
export function layoutDeclarations(read, display) {
  const out = {};
  const direction = read('d');
  if (direction === 'h') out['flex-direction'] = 'row';
  else if (direction === 'v') out['flex-direction'] = 'column';
  const row = (direction ?? read.baseDirection) === 'h';
  const ah = read('ah');
  const av = read('av');
  if (ah && ALIGN[ah]) out[row ? 'justify-content' : 'align-items'] = ALIGN[ah];
  if (av && ALIGN[av]) {
    out[row ? 'align-items' : 'justify-content'] = ALIGN[av];
    if (row) out['align-content'] = ALIGN[av];
  }
  const sv = read('sv') !== null;
  const sh = read('sh') !== null;
  if (sv || sh) {
    out['overflow-y'] = sv ? 'auto' : 'hidden';
    out['overflow-x'] = sh ? 'auto' : 'hidden';
    out['scrollbar-gutter'] = 'stable';
    out['flex-wrap'] = 'nowrap';
  }
  if (read('show') !== null) out.display = display;
  return out;
}

export const BREAKPOINTS = [['xl', 1280], ['lg', 1024], ['md', 768], ['sm', 640]];
export const LAYOUT_NAMES = ['d', 'ah', 'av', 'sv', 'sh', 'show'];

/** Every attribute name a styled element watches: each base name with its screen and hover prefixes. */
export function prefixedNames(names) {
  const out = [];
  for (const screen of ['', ...BREAKPOINTS.map(([name]) => `${name}-`)]) {
    for (const hover of ['', 'h-']) names.forEach((name) => out.push(`${screen}${hover}${name}`));
  }
  return out;
}
