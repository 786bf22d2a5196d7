import { Container, Text } from 'pixi.js';
import { createElementPlugin } from '../elementPlugin.js';
import { bindElementEvents } from '../events.js';
import { applyTransform, parseCommon } from '../geometry.js';
import { measureText, parseTextStyle, toPixiStyle } from '../textStyle.js';
import { isObject } from '../values.js';
import { buildLines, contentParts, layoutParts } from './richText.js';

function stateStyle(element, state) {
  const config = state === 'press' ? element.click : state === 'hover' ? element.hover : null;
  return isObject(config?.textStyle) ? parseTextStyle({ ...element.textStyle, ...config.textStyle }) : element.textStyle;
}

/** The text's drawing for one visual state and its size. */
function drawing(element, style) {
  if (typeof element.content === 'string') {
    const pixiStyle = toPixiStyle(style, element.width);
    const text = new Text({ text: element.content, style: pixiStyle });
    const size = measureText(element.content, pixiStyle);
    return { view: text, width: element.width ?? size.width, height: element.height ?? size.height };
  }
  const layout = layoutParts(contentParts(element.content, style), element.width ?? Infinity);
  return { view: buildLines(layout, style.align), width: element.width ?? layout.width, height: element.height ?? layout.height };
}

function show(display, element, context) {
  const idle = drawing(element, element.textStyle);
  display.removeChildren().forEach((child) => child.destroy({ children: true }));
  display.addChild(idle.view);
  display.vlmSize = { width: idle.width, height: idle.height };
  applyTransform(display, element, display.vlmSize);
  bindElementEvents(display, element, context, display.vlmSize);
  let current = 'idle';
  display.vlmSetVisual = (state) => {
    if (state === current) return;
    current = state;
    const next = drawing(element, stateStyle(element, state));
    display.removeChildren().forEach((child) => child.destroy({ children: true }));
    display.addChild(next.view);
  };
}

export const textPlugin = createElementPlugin({
  type: 'text',
  parse(element) {
    const common = parseCommon(element, { sizeRequired: false });
    const content = element.content ?? '';
    if (typeof content !== 'string' && !Array.isArray(content)) throw new Error(`Input Error: text.content must be a text or a list of parts (id: ${element.id}).`);
    return { ...element, ...common, content, textStyle: parseTextStyle(element.textStyle) };
  },
  add(context) {
    const display = new Container();
    show(display, context.element, context);
    context.parent.addChild(display);
    return display;
  },
  update(context) {
    show(context.display, context.nextElement, context);
    return context.display;
  },
  delete: ({ display }) => display.destroy({ children: true }),
});
