// vlm-mobile-keyboard-toolbar: a bar above the on-screen keyboard that moves the caret a line up or down
// and offers the actions button, without ever taking the focus.
import { composite, send } from '../../ui/library/composites/composite.js';

const KEYBOARD_MIN_INSET = 100;
const FOCUS_SETTLE_MS = 60;

function focusedEditable() {
  let active = document.activeElement;
  while (active?.shadowRoot?.activeElement) active = active.shadowRoot.activeElement;
  if (!active) return null;
  return active.isContentEditable || active.localName === 'textarea' || active.localName === 'input' ? active : null;
}

function moveCaret(direction) {
  const target = focusedEditable();
  if (!target) return;
  const key = direction === 'up' ? 'ArrowUp' : 'ArrowDown';
  const handled = !target.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, composed: true, cancelable: true }));
  if (handled) return;
  const selection = (target.getRootNode().getSelection?.() ?? document.getSelection());
  selection?.modify?.('move', direction === 'up' ? 'backward' : 'forward', 'line');
}

export const mobileKeyboardToolbar = composite({
  name: 'vlm-mobile-keyboard-toolbar',
  template: [{
    '$if visible': [{ 'div#bar class=bar': [
      { 'button class=key data-action=arrow-up data-testid=arrow-up': [{ 'lmcr-svg svg=arrow-up wh=20': [] }] },
      { 'button class=key data-action=arrow-down data-testid=arrow-down': [{ 'lmcr-svg svg=arrow-down wh=20': [] }] },
      { 'button class=key data-action=add-actions data-testid=add-actions': [{ 'lmcr-svg svg=plus wh=20': [] }] },
    ] }],
  }],
  refs: {
    bar: {},
    '.key': { eventListeners: { pointerdown: { handler: 'handleKeyPress', preventDefault: true }, mousedown: { handler: 'handleKeep', preventDefault: true } } },
  },
  styles: {
    '.bar': { position: 'fixed', left: '0', right: '0', height: '48px', display: 'flex', gap: '8px', 'align-items': 'center', padding: '0 8px', background: 'var(--background)', 'border-top': '1px solid var(--border)', 'z-index': '1200' },
    '.key': { width: '40px', height: '40px', background: 'transparent', color: 'var(--foreground)', border: 'none' },
  },
  store: {
    createInitialState: () => ({ visible: false, bottom: 0 }),
    selectViewData: ({ state }) => ({ visible: state.visible }),
    setKeyboard: ({ state }, { visible, bottom }) => {
      state.visible = visible;
      state.bottom = bottom;
    },
  },
  handlers: {
    handleBeforeMount: (deps) => {
      let largest = window.innerHeight;
      let frame = 0;
      const measure = () => {
        frame = 0;
        const viewport = window.visualViewport;
        const height = viewport?.height ?? window.innerHeight;
        largest = Math.max(largest, window.innerHeight);
        const inset = Math.max(window.innerHeight - height - (viewport?.offsetTop ?? 0), largest - height);
        const visible = Boolean(focusedEditable()) && inset >= KEYBOARD_MIN_INSET;
        const bottom = visible ? inset : 0;
        const state = deps.store.getState();
        if (state.visible === visible && state.bottom === bottom) return;
        deps.store.setKeyboard({ visible, bottom });
        deps.render();
        deps.refs.bar?.style.setProperty('bottom', `${bottom}px`);
        send(deps, 'keyboard-state-change', { isVisible: visible, bottom });
      };
      const soon = () => { if (!frame) frame = requestAnimationFrame(measure); };
      const afterFocus = () => setTimeout(soon, FOCUS_SETTLE_MS);
      const targets = [[window.visualViewport, 'resize'], [window.visualViewport, 'scroll'], [window, 'resize'], [window, 'orientationchange']].filter(([target]) => target);
      targets.forEach(([target, event]) => target.addEventListener(event, soon));
      document.addEventListener('focusin', afterFocus);
      document.addEventListener('focusout', afterFocus);
      return () => {
        targets.forEach(([target, event]) => target.removeEventListener(event, soon));
        document.removeEventListener('focusin', afterFocus);
        document.removeEventListener('focusout', afterFocus);
        if (frame) cancelAnimationFrame(frame);
      };
    },
    handleKeep: () => {},
    handleKeyPress: (deps, { _event }) => {
      const action = _event.currentTarget.dataset.action;
      if (action === 'add-actions') send(deps, 'action-click', { actionId: action });
      else moveCaret(action === 'arrow-up' ? 'up' : 'down');
    },
  },
});
