import { Container, Graphics, Text } from 'pixi.js';
import { createElementPlugin } from '../elementPlugin.js';
import { applyTransform, parseCommon } from '../geometry.js';
import { measureText, parseTextStyle, toPixiStyle } from '../textStyle.js';
import { isFiniteNumber } from '../values.js';

const BOX = { fill: 0xffffff, border: 0x2e2e2e, focusBorder: 0x4a89ff, placeholder: 0x7a7a7a, selection: 0x4a89ff, caret: 0x111111 };
const EVENTS = ['change', 'submit', 'focusEvent', 'blurEvent', 'selectionChange', 'compositionStart', 'compositionUpdate', 'compositionEnd'];

/** Padding as {top, right, bottom, left} from a number or a list of up to four values. */
export function parsePadding(padding) {
  if (isFiniteNumber(padding)) return { top: padding, right: padding, bottom: padding, left: padding };
  if (Array.isArray(padding) && padding.length > 0) {
    const [top, right = top, bottom = top, left = right] = padding;
    return { top, right, bottom, left };
  }
  return { top: 10, right: 12, bottom: 10, left: 12 };
}

function bridgeOf(context) {
  if (!context.inputDomBridge) throw new Error('Input plugin requires app.inputDomBridge to be initialized');
  return context.inputDomBridge;
}

const fieldOptions = (element) => ({
  x: element.x - element.width * element.anchorX, y: element.y - element.height * element.anchorY, width: element.width, height: element.height,
  value: element.value, placeholder: element.placeholder, multiline: element.multiline === true, disabled: element.disabled === true,
  maxLength: element.maxLength, ...Object.fromEntries(EVENTS.map((name) => [name, element[name]])),
});

/** Draws the box, text or placeholder, selection and caret from the native field's live state. */
function draw(display, element, state, blinkOn) {
  const [box, selection, text, caret] = display.children;
  const focused = state?.focused === true;
  const padding = element.padding;
  box.clear().rect(0, 0, element.width, element.height).fill(BOX.fill)
    .stroke({ width: focused ? 2 : 1, color: focused ? BOX.focusBorder : BOX.border, alignment: 1 });
  const value = state?.value ?? element.value ?? '';
  const style = toPixiStyle(element.textStyle, element.multiline ? element.width - padding.left - padding.right : undefined);
  text.style = value === '' ? toPixiStyle({ ...element.textStyle, fill: BOX.placeholder }) : style;
  text.text = value === '' ? element.placeholder ?? '' : value;
  text.position.set(padding.left, padding.top);
  const offsetOf = (index) => padding.left + measureText(value.slice(0, index), style).width;
  selection.clear();
  caret.clear();
  if (!focused) return;
  const height = Math.round(element.textStyle.fontSize * element.textStyle.lineHeight);
  if (state.selectionStart !== state.selectionEnd) {
    const left = offsetOf(state.selectionStart);
    selection.rect(left, padding.top, offsetOf(state.selectionEnd) - left, height).fill({ color: BOX.selection, alpha: 0.3 });
  } else if (blinkOn) {
    caret.rect(offsetOf(state.selectionEnd), padding.top, 2, height).fill(BOX.caret);
  }
}

export const inputPlugin = createElementPlugin({
  type: 'input',
  parse: (element) => ({ ...element, ...parseCommon(element), textStyle: parseTextStyle(element.textStyle), padding: parsePadding(element.padding) }),
  add(context) {
    const { element } = context;
    const bridge = bridgeOf(context);
    const display = new Container();
    display.addChild(new Graphics(), new Graphics(), new Text({ text: '' }), new Graphics());
    display.vlmElement = element;
    display.vlmSize = { width: element.width, height: element.height };
    applyTransform(display, element);
    bridge.mount(element.id, fieldOptions(element));
    let clock = 0;
    const stop = context.onFrame((deltaMS) => {
      if (display.destroyed) {
        stop();
        return false;
      }
      clock += deltaMS;
      draw(display, display.vlmElement, bridge.stateOf(display.vlmElement.id), Math.floor(clock / 500) % 2 === 0);
      return bridge.stateOf(display.vlmElement.id)?.focused === true;
    });
    draw(display, element, bridge.stateOf(element.id), true);
    context.parent.addChild(display);
    return display;
  },
  update(context) {
    const { display, nextElement } = context;
    display.vlmElement = nextElement;
    applyTransform(display, nextElement);
    bridgeOf(context).update(nextElement.id, fieldOptions(nextElement));
    draw(display, nextElement, bridgeOf(context).stateOf(nextElement.id), true);
    return display;
  },
  delete(context) {
    bridgeOf(context).unmount(context.element.id);
    context.display.destroy({ children: true });
  },
});
