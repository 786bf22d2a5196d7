import { isNonEmptyText, pick, readsAsInteger } from './values.js';

function decimalOr(value, fallback) {
  const number = Number.parseFloat(value);
  return Number.isFinite(number) ? number : fallback;
}

/** The runtime form of a text-style item; null unless it names both a font and a color. */
export function toRuntimeTextStyle(item) {
  if (!item?.fontId || !item?.colorId) return null;
  const style = {
    fontId: item.fontId,
    colorId: item.colorId,
    fontSize: decimalOr(item.fontSize, 24),
    fontWeight: item.fontWeight ?? 'normal',
    fontStyle: item.fontStyle ?? 'normal',
    lineHeight: decimalOr(item.lineHeight, 1.2),
    breakWords: item.breakWords ?? true,
  };
  if (isNonEmptyText(item.align)) style.align = item.align;
  if (readsAsInteger(item.wordWrapWidth)) {
    style.wordWrap = item.wordWrap ?? true;
    style.wordWrapWidth = Number(item.wordWrapWidth);
  } else if (typeof item.wordWrap === 'boolean') {
    style.wordWrap = item.wordWrap;
  }
  return Object.assign(style, pick(item, ['strokeColorId', 'strokeAlpha', 'strokeWidth']));
}
