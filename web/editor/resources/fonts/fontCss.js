// A font's family and weight as CSS property values. Family names are file text: they reach CSS only as one
// quoted, escaped string set through the style object, so a name never splits into several families or rules.

const CSS_WEIGHTS = new Set(['100', '200', '300', '400', '500', '600', '700', '800', '900', 'normal', 'bold']);

export function quotedFamily(family) {
  const escaped = String(family ?? '').replace(/[\\"]/g, '\\$&').replace(/[\n\r\f]/g, '\\a ');
  return `"${escaped}"`;
}

/** The family list for a font: the quoted family, then the generic fallback. */
export const fontFamilyValue = (family) => `${quotedFamily(family)}, sans-serif`;

/** A stored weight as CSS takes it: 100 to 900 in hundreds, "normal" or "bold"; anything else shows as 400. */
export function fontWeightValue(weight) {
  const text = String(weight ?? '').trim().toLowerCase();
  return CSS_WEIGHTS.has(text) ? text : '400';
}

export function applyFont(element, { family, weight }) {
  element.style.setProperty('font-family', fontFamilyValue(family));
  if (weight !== undefined) element.style.setProperty('font-weight', fontWeightValue(weight));
}
