import { isObject } from '../values.js';
import { conditionText } from './visibility.js';

const STYLE_VARIANTS = [['base', 'textStyleId'], ['hover', 'hoverTextStyleId'], ['click', 'clickTextStyleId']];
const COPIED = ['imageId', 'hoverImageId', 'clickImageId', 'anchorX', 'anchorY'];

/** The text-style overrides of one rule, by variant. */
function styleOverrides(node, set, n, context) {
  const { styles, layoutId } = context;
  const align = set.textStyle?.align;
  const result = {};
  for (const [variant, field] of STYLE_VARIANTS) {
    const own = set[field];
    const source = own ?? (align && node[field] ? styles.resolve(node[field]) : undefined);
    const fallback = variant === 'base' && align ? styles.resolve(node.textStyleId) : undefined;
    const styleId = source ?? fallback;
    if (styleId === undefined) continue;
    result[variant] = align ? styles.apply(styleId, { align }, `__layout:${layoutId}:${node.id}:conditional-${n}-${variant}`) : styleId;
  }
  return result;
}

function overridesOf(node, element, set, n, context) {
  const out = {};
  const styles = styleOverrides(node, set, n, context);
  if (styles.base !== undefined) out.textStyleId = styles.base;
  // Events are whole objects in the template: an override of the hover or click
  // style carries the rest of that event along so that its payload is kept.
  if (styles.hover !== undefined) out.hover = { ...(element.hover ?? {}), textStyleId: styles.hover };
  if (styles.click !== undefined) out.click = { ...(element.click ?? {}), textStyleId: styles.click };
  for (const field of COPIED) if (set[field] !== undefined) out[field] = set[field];
  if (set.opacity !== undefined) out.alpha = set.opacity;
  return out;
}

function applyVisible(element, visible, condition) {
  const when = element.$when;
  if (visible === true && when) element.$when = `(${condition}) || (${when})`;
  if (visible === false) element.$when = when ? `!(${condition}) && (${when})` : `!(${condition})`;
}

/** Conditional overrides: each rule adds "$if {condition}" with its overrides and may change `$when`. */
export function compileOverrides(node, element, context) {
  if (!Array.isArray(node.conditionalOverrides)) return;
  node.conditionalOverrides.forEach((rule, n) => {
    const condition = conditionText(rule?.when);
    if (condition === '' || !isObject(rule.set)) return;
    element[`$if ${condition}`] = overridesOf(node, element, rule.set, n, context);
    applyVisible(element, rule.set.visible, condition);
  });
}
