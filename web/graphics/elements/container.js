import { Container, Graphics, Rectangle } from 'pixi.js';
import { createElementPlugin } from '../elementPlugin.js';
import { bindElementEvents } from '../events.js';
import { applyTransform, parseCommon } from '../geometry.js';
import { deleteChildren, recordsOf } from '../sceneTree.js';
import { parseElements } from '../validateState.js';
import { clamp } from '../values.js';
import { layoutChildren } from './layout.js';
import { drawScrollbar } from './scrollbar.js';

const DIRECTIONS = ['absolute', 'horizontal', 'vertical'];

function parseContainer(element, { state, parserPlugins }) {
  if (element.gap !== undefined) throw new Error('Input Error: container.gap is no longer supported. Use gapX and gapY.');
  const direction = element.direction ?? 'absolute';
  if (!DIRECTIONS.includes(direction)) throw new Error(`Input Error: container.direction must be one of ${DIRECTIONS.join(', ')} (id: ${element.id}).`);
  const children = element.children ?? [];
  if (!Array.isArray(children)) throw new Error(`Input Error: container.children must be an array (id: ${element.id}).`);
  const ids = new Set();
  for (const child of children) {
    if (ids.has(child?.id)) throw new Error(`Input Error: duplicate element id "${child.id}" in container "${element.id}".`);
    ids.add(child?.id);
  }
  return {
    ...element,
    ...parseCommon(element, { sizeRequired: false }),
    direction,
    gapX: element.gapX ?? 0,
    gapY: element.gapY ?? 0,
    children: parseElements(children, parserPlugins, state),
  };
}

/** Keeps the scroll offset within the content, holding the end for `anchorToBottom` when it was there. */
function scrollTo(display, offset) {
  const { box, extent } = display.vlmScroll;
  const minX = Math.min(0, box.width - extent.width);
  const minY = Math.min(0, box.height - extent.height);
  display.vlmScroll.x = clamp(offset.x, minX, 0);
  display.vlmScroll.y = clamp(offset.y, minY, 0);
  display.vlmContent.position.set(display.vlmScroll.x, display.vlmScroll.y);
  display.vlmScroll.redraw?.();
}

function arrange(display, element, context) {
  const content = display.vlmContent;
  const records = recordsOf(content);
  const extent = layoutChildren(element, element.children.map((child) => ({ element: child, display: records.get(child.id)?.display })));
  const box = { width: element.width ?? extent.width, height: element.height ?? extent.height };
  display.vlmSize = box;
  const scrolls = (element.scroll || element.anchorToBottom) && (extent.height > box.height || extent.width > box.width);
  if (!scrolls) {
    content.mask = null;
    display.vlmMask?.destroy();
    display.vlmMask = null;
    if (display.vlmWheel) {
      display.hitArea = null;
      display.off('wheel', display.vlmWheel);
      display.vlmWheel = null;
    }
    content.position.set(0, 0);
    display.vlmScroll = null;
    drawScrollbar(display, null, context);
    return;
  }
  if (!display.vlmMask) {
    display.vlmMask = new Graphics();
    display.addChild(display.vlmMask);
    content.mask = display.vlmMask;
  }
  display.vlmMask.clear().rect(0, 0, box.width, box.height).fill(0xffffff);
  const previous = display.vlmScroll;
  const wasAtEnd = !previous || previous.y <= Math.min(0, previous.box.height - previous.extent.height);
  display.vlmScroll = { x: previous?.x ?? 0, y: previous?.y ?? 0, box, extent };
  scrollTo(display, element.anchorToBottom && wasAtEnd ? { x: display.vlmScroll.x, y: -Infinity } : display.vlmScroll);
  // The whole box takes the wheel, its empty parts too.
  display.hitArea = new Rectangle(0, 0, box.width, box.height);
  display.eventMode = 'static';
  if (display.vlmWheel) display.off('wheel', display.vlmWheel);
  display.vlmWheel = (event) => {
    const horizontal = event.shiftKey || Math.abs(event.deltaX) > Math.abs(event.deltaY);
    const delta = horizontal ? (event.deltaX || event.deltaY) : event.deltaY;
    scrollTo(display, horizontal ? { x: display.vlmScroll.x - delta, y: display.vlmScroll.y } : { x: display.vlmScroll.x, y: display.vlmScroll.y - delta });
    context.requestFrame();
  };
  display.on('wheel', display.vlmWheel);
  drawScrollbar(display, element.scroll ? element.scrollbar?.vertical : null, context, (offsetY) => scrollTo(display, { x: display.vlmScroll.x, y: offsetY }));
}

function show(display, element, context) {
  context.diffChildren(display.vlmContent, element.children, context);
  bindElementEvents(display, element, context, undefined);
  arrange(display, element, context);
  applyTransform(display, element, display.vlmSize);
}

export const containerPlugin = createElementPlugin({
  type: 'container',
  parse: parseContainer,
  add(context) {
    const display = new Container();
    display.vlmContent = new Container({ label: '__content' });
    display.addChild(display.vlmContent);
    context.parent.addChild(display);
    show(display, context.element, context);
    return display;
  },
  update(context) {
    show(context.display, context.nextElement, context);
    return context.display;
  },
  delete(context) {
    deleteChildren(context, context.display.vlmContent);
    context.display.destroy({ children: true });
  },
});
