// Pointer events of an element's display object turned into the owner's interaction events.
import { Rectangle } from 'pixi.js';
import { followPointer } from './pointerFollow.js';
import { isObject } from './values.js';

const handledWheels = new WeakSet();

const send = (context, name, element, config, extra = {}) =>
  context.eventHandler(name, { _event: { id: element.id, ...extra }, ...(isObject(config?.payload) ? config.payload : {}) });

/** Shows a hover or press visual on the display object and, when inherited, on all of its descendants. */
function showVisual(display, state, inherit) {
  display.vlmSetVisual?.(state);
  if (!inherit) return;
  for (const child of display.children) {
    child.vlmSetVisual?.(state);
    showVisual(child, state, true);
  }
}

/** Whether an element configures any pointer event. */
export const takesEvents = (element) => ['hover', 'click', 'rightClick', 'scrollUp', 'scrollDown', 'drag'].some((name) => isObject(element[name]));

/**
 * Wires hover, click, right click, wheel and (rects) drag of `element` to `display`, replacing earlier wiring.
 * `hitArea` {width, height} gives the clickable box.
 */
export function bindElementEvents(display, element, context, hitArea) {
  for (const [name, listener] of display.vlmListeners ?? []) display.off(name, listener);
  const own = [];
  display.vlmListeners = own;
  const on = (name, listener) => {
    own.push([name, listener]);
    display.on(name, listener);
  };
  if (!takesEvents(element)) {
    display.eventMode = 'passive';
    return;
  }
  display.eventMode = 'static';
  if (hitArea) display.hitArea = new Rectangle(0, 0, hitArea.width, hitArea.height);
  const { hover, click, rightClick } = element;
  let hovered = false;
  let pressed = false;
  const visual = () => {
    showVisual(display, pressed ? 'press' : hovered ? 'hover' : 'idle', hover?.inheritToChildren || click?.inheritToChildren);
    context.requestFrame();
  };
  display.cursor = hover?.cursor ?? (hover || click ? context.cursorStyles.hover : context.cursorStyles.default);

  on('pointerenter', () => {
    hovered = true;
    if (hover) {
      send(context, 'hover', element, hover);
      if (hover.soundSrc) context.playInterfaceSound(hover.soundSrc, 100);
    }
    visual();
  });
  on('pointerleave', () => {
    hovered = false;
    visual();
  });
  on('pointerdown', (event) => {
    if (event.button !== 0) return;
    pressed = true;
    visual();
  });
  on('pointerup', (event) => {
    if (event.button !== 0 || !pressed) return;
    pressed = false;
    visual();
    if (click) {
      send(context, 'click', element, click);
      if (click.soundSrc) context.playInterfaceSound(click.soundSrc, click.soundVolume ?? 100);
    }
  });
  on('pointerupoutside', () => {
    pressed = false;
    visual();
  });
  if (rightClick) {
    on('rightclick', () => {
      send(context, 'rightClick', element, rightClick);
      if (rightClick.soundSrc) context.playInterfaceSound(rightClick.soundSrc, 100);
    });
  }
  if (element.scrollUp || element.scrollDown) {
    on('wheel', (event) => {
      const name = event.deltaY < 0 ? 'scrollUp' : event.deltaY > 0 ? 'scrollDown' : null;
      if (!name || !element[name] || handledWheels.has(event.nativeEvent)) return;
      handledWheels.add(event.nativeEvent);
      send(context, name, element, element[name]);
    });
  }
  if (isObject(element.drag)) bindDrag(on, element, context);
}

function bindDrag(on, element, context) {
  const { drag } = element;
  on('pointerdown', (event) => {
    if (event.button !== 0) return;
    send(context, 'dragStart', element, drag.start);
    followPointer(
      context,
      (point) => send(context, 'dragMove', element, drag.move, { x: point.x, y: point.y }),
      () => send(context, 'dragEnd', element, drag.end),
    );
  });
}
