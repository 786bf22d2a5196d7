import { CanvasTextMetrics, TextStyle } from 'pixi.js';
import { isObject, toColor } from './values.js';

const DEFAULTS = {
  fill: 'black', fontFamily: 'Arial', fontSize: 16, align: 'left', lineHeight: 1.2, wordWrap: false,
  breakWords: false, strokeColor: 'transparent', strokeWidth: 0, wordWrapWidth: 0,
};
const SHADOW_DEFAULTS = { color: 'black', alpha: 1, blur: 0, offsetX: 2, offsetY: 2 };

/** A text style with its defaults filled in; `shadow` null or false removes the shadow. */
export function parseTextStyle(style) {
  const given = isObject(style) ? style : {};
  const parsed = { ...DEFAULTS, ...Object.fromEntries(Object.entries(given).filter(([, v]) => v !== undefined)) };
  parsed.shadow = isObject(given.shadow) ? { ...SHADOW_DEFAULTS, ...given.shadow } : null;
  return parsed;
}

/** The PixiJS style of a parsed text style; `wrapWidth` makes it wrap at that width. */
export function toPixiStyle(style, wrapWidth) {
  const options = {
    fill: toColor(style.fill, 'black'),
    fontFamily: style.fontFamily,
    fontSize: style.fontSize,
    fontWeight: style.fontWeight ?? 'normal',
    fontStyle: style.fontStyle ?? 'normal',
    align: style.align,
    lineHeight: Math.round(style.fontSize * style.lineHeight),
    wordWrap: wrapWidth !== undefined || style.wordWrap,
    breakWords: style.breakWords,
    wordWrapWidth: wrapWidth ?? style.wordWrapWidth,
    whiteSpace: 'pre',
  };
  if (style.strokeWidth > 0 && style.strokeColor !== 'transparent') {
    options.stroke = { color: toColor(style.strokeColor), width: style.strokeWidth };
  }
  if (style.shadow) {
    const { color, alpha, blur, offsetX, offsetY } = style.shadow;
    const distance = Math.hypot(offsetX, offsetY);
    options.dropShadow = { color: toColor(color), alpha, blur, angle: Math.atan2(offsetY, offsetX), distance };
    options.padding = Math.ceil(Math.max(0, blur) + distance);
  }
  return new TextStyle(options);
}

/** Width and height of one text in a style (no wrapping unless the style wraps). */
export function measureText(text, pixiStyle) {
  const metrics = CanvasTextMetrics.measureText(text, pixiStyle);
  return { width: metrics.width, height: metrics.height };
}
