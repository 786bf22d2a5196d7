import { Container, Text } from 'pixi.js';
import { layoutRichText } from '../richLayout.js';
import { measureText, parseTextStyle, toPixiStyle } from '../textStyle.js';
import { isObject } from '../values.js';

/** Rich content as parts with parsed styles: a plain text becomes one part in the element's style. */
export function contentParts(content, baseStyle) {
  if (typeof content === 'string') return [{ text: content, style: baseStyle }];
  if (!Array.isArray(content)) return [];
  return content.map((part) => {
    const style = parseTextStyle({ ...baseStyle, ...(isObject(part?.textStyle) ? part.textStyle : {}) });
    const furigana = isObject(part?.furigana) && typeof part.furigana.text === 'string'
      ? {
        text: part.furigana.text,
        style: parseTextStyle({ ...baseStyle, fontSize: Math.round(style.fontSize / 2), ...(part.furigana.textStyle ?? {}) }),
        placement: part.furigana.placement === 'bottom' ? 'bottom' : 'top',
        gap: Math.max(0, part.furigana.gap ?? 0),
      }
      : undefined;
    return { text: String(part?.text ?? ''), style, furigana };
  });
}

const pixiStyles = new WeakMap();
function pixiStyleOf(style) {
  let pixi = pixiStyles.get(style);
  if (!pixi) {
    pixi = toPixiStyle(style);
    pixiStyles.set(style, pixi);
  }
  return pixi;
}

/** Lays out parts within `width` with real text metrics. */
export function layoutParts(parts, width, options) {
  return layoutRichText(parts, width, (text, style) => measureText(text, pixiStyleOf(style)), options);
}

/** One container per line holding one text per part (furigana over or under it); lines aligned by `align`. */
export function buildLines(layout, align = 'left') {
  const block = new Container();
  for (const line of layout.lines) {
    const row = new Container();
    const shift = align === 'center' ? (layout.width - line.width) / 2 : align === 'right' ? layout.width - line.width : 0;
    row.position.set(Math.round(shift), line.y);
    for (const part of line.parts) {
      const text = new Text({ text: part.text, style: pixiStyleOf(part.style) });
      text.position.set(part.x, part.y);
      row.addChild(text);
      if (part.furigana) {
        const ruby = new Text({ text: part.furigana.text, style: pixiStyleOf(part.furigana.style) });
        const size = measureText(part.furigana.text, ruby.style);
        const x = part.x + (part.width - size.width) / 2;
        const y = part.furigana.placement === 'top' ? part.y - size.height + 2 - part.furigana.gap : part.y + part.height + part.furigana.gap;
        ruby.position.set(x, y);
        row.addChild(ruby);
      }
    }
    block.addChild(row);
  }
  return block;
}
