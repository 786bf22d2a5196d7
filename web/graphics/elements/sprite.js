import { Container, Sprite } from 'pixi.js';
import { createElementPlugin } from '../elementPlugin.js';
import { bindElementEvents } from '../events.js';
import { applyTransform, parseCommon } from '../geometry.js';

function show(display, element, context) {
  const sprite = display.children[0];
  const textureFor = (state) => {
    const src = (state === 'press' ? element.click?.src : undefined) ?? (state !== 'idle' ? element.hover?.src : undefined) ?? element.src;
    return src ? context.assets.texture(src) : context.assets.texture('');
  };
  sprite.texture = textureFor('idle');
  sprite.setSize(element.width, element.height);
  display.vlmSize = { width: element.width, height: element.height };
  applyTransform(display, element);
  bindElementEvents(display, element, context, element);
  display.vlmSetVisual = (state) => {
    sprite.texture = textureFor(state);
    sprite.setSize(element.width, element.height);
  };
}

export const spritePlugin = createElementPlugin({
  type: 'sprite',
  parse: (element) => ({ ...element, ...parseCommon(element) }),
  add(context) {
    const display = new Container();
    display.addChild(new Sprite());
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
