import { Container, Graphics, Sprite } from 'pixi.js';
import { createElementPlugin } from '../elementPlugin.js';
import { applyTransform, parseCommon } from '../geometry.js';
import { followPointer } from '../pointerFollow.js';
import { clamp, isFiniteNumber, isObject } from '../values.js';

function parseSlider(element) {
  const where = `(id: ${element.id})`;
  const direction = element.direction ?? 'horizontal';
  if (!['horizontal', 'vertical'].includes(direction)) throw new Error(`Input Error: slider.direction must be horizontal or vertical ${where}.`);
  const min = element.min ?? 0;
  const max = element.max ?? 100;
  const step = element.step ?? 1;
  for (const [name, value] of [['min', min], ['max', max], ['step', step]]) {
    if (!isFiniteNumber(value)) throw new Error(`Input Error: slider.${name} must be a finite number ${where}.`);
  }
  if (max <= min) throw new Error(`Input Error: slider.max must be greater than slider.min ${where}.`);
  if (!isFiniteNumber(element.initialValue)) throw new Error(`Input Error: slider.initialValue is required ${where}.`);
  return { ...element, ...parseCommon(element), direction, min, max, step, initialValue: clamp(element.initialValue, min, max) };
}

/** The value for a pointer position along the track (local coordinates), snapped to the step. */
export function valueAt(element, position, thumbSize) {
  const length = element.direction === 'horizontal' ? element.width : element.height;
  const fraction = clamp((position - thumbSize / 2) / Math.max(length - thumbSize, 1), 0, 1);
  let value = element.min + fraction * (element.max - element.min);
  if (element.step > 0) value = element.min + Math.round((value - element.min) / element.step) * element.step;
  return clamp(value, element.min, element.max);
}

function draw(display, element, context) {
  const { inactive, bar, barMask, thumb } = display.vlmParts;
  const hovered = display.vlmHovered && isObject(element.hover);
  const source = (name) => context.assets.texture((hovered ? element.hover[name] : undefined) ?? element[name] ?? '');
  inactive.texture = source('inactiveBarSrc');
  inactive.setSize(element.width, element.height);
  bar.texture = source('barSrc');
  bar.setSize(element.width, element.height);
  thumb.texture = source('thumbSrc');
  const fraction = (display.vlmValue - element.min) / (element.max - element.min);
  const horizontal = element.direction === 'horizontal';
  const thumbSize = horizontal ? thumb.texture.width : thumb.texture.height;
  barMask.clear().rect(0, 0, horizontal ? fraction * element.width : element.width, horizontal ? element.height : fraction * element.height).fill(0xffffff);
  if (horizontal) thumb.position.set(fraction * (element.width - thumbSize), (element.height - thumb.texture.height) / 2);
  else thumb.position.set((element.width - thumb.texture.width) / 2, fraction * (element.height - thumbSize));
  display.vlmThumbSize = thumbSize;
  context.requestFrame();
}

function bind(display, context) {
  display.eventMode = 'static';
  const follow = (global) => {
    const element = display.vlmElement;
    if (!element || display.destroyed) return;
    const local = display.toLocal(global);
    const value = valueAt(element, element.direction === 'horizontal' ? local.x : local.y, display.vlmThumbSize);
    if (value === display.vlmValue) return;
    display.vlmValue = value;
    draw(display, element, display.vlmContext);
    context.eventHandler('change', { _event: { id: element.id, value }, ...(element.change?.payload ?? {}) });
  };
  display.on('pointerdown', (event) => {
    if (event.button !== 0) return;
    follow(event.global);
    followPointer(context, follow);
  });
  display.on('pointerenter', () => {
    display.vlmHovered = true;
    display.cursor = display.vlmElement.hover?.cursor ?? context.cursorStyles.hover;
    draw(display, display.vlmElement, display.vlmContext);
  });
  display.on('pointerleave', () => {
    display.vlmHovered = false;
    draw(display, display.vlmElement, display.vlmContext);
  });
}

function show(display, element, context, previous) {
  display.vlmElement = element;
  display.vlmContext = context;
  if (!previous || previous.initialValue !== element.initialValue || previous.min !== element.min || previous.max !== element.max) {
    display.vlmValue = element.initialValue;
  }
  display.vlmSize = { width: element.width, height: element.height };
  display.hitArea = { contains: (x, y) => x >= 0 && y >= 0 && x <= element.width && y <= element.height };
  applyTransform(display, element);
  draw(display, element, context);
}

export const sliderPlugin = createElementPlugin({
  type: 'slider',
  parse: parseSlider,
  add(context) {
    const display = new Container();
    const parts = { inactive: new Sprite(), bar: new Sprite(), barMask: new Graphics(), thumb: new Sprite() };
    parts.bar.mask = parts.barMask;
    display.addChild(parts.inactive, parts.bar, parts.barMask, parts.thumb);
    display.vlmParts = parts;
    bind(display, context);
    show(display, context.element, context, null);
    context.parent.addChild(display);
    return display;
  },
  update(context) {
    show(context.display, context.nextElement, context, context.prevElement);
    return context.display;
  },
  delete: ({ display }) => display.destroy({ children: true }),
});
