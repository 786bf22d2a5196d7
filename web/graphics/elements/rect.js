import { Graphics } from 'pixi.js';
import { createElementPlugin } from '../elementPlugin.js';
import { bindElementEvents } from '../events.js';
import { applyTransform, parseCommon } from '../geometry.js';
import { toColor } from '../values.js';

function draw(graphics, element) {
  graphics.clear().rect(0, 0, element.width, element.height);
  if (element.fill !== undefined) graphics.fill(toColor(element.fill));
  const border = element.border;
  if (border && border.width > 0) {
    graphics.rect(0, 0, element.width, element.height).stroke({ width: border.width, color: toColor(border.color ?? 'black'), alpha: border.alpha ?? 1, alignment: 1 });
  }
}

function show(graphics, element, context) {
  draw(graphics, element);
  applyTransform(graphics, element);
  bindElementEvents(graphics, element, context, element);
}

export const rectPlugin = createElementPlugin({
  type: 'rect',
  parse: (element) => ({
    ...element,
    ...parseCommon(element),
  }),
  add(context) {
    const graphics = new Graphics();
    show(graphics, context.element, context);
    context.parent.addChild(graphics);
    return graphics;
  },
  update(context) {
    show(context.display, context.nextElement, context);
    return context.display;
  },
  delete: ({ display }) => display.destroy(),
});
