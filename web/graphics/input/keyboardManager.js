// Turns key presses into the runtime's "keydown" and "keyup" events through hotkeys-js.
import hotkeys from 'hotkeys-js';
import { isObject } from '../values.js';

const MODIFIERS = new Set(['shift', 'alt', 'option', 'ctrl', 'control', 'cmd', 'command', 'meta']);
const MODIFIER_KEYS = {
  shift: ['Shift'], alt: ['Alt'], option: ['Alt'], ctrl: ['Control'], control: ['Control'], cmd: ['Meta'], command: ['Meta'], meta: ['Meta'],
};
const EDITABLE = new Set(['INPUT', 'TEXTAREA', 'SELECT']);

/** Left and right meta count as one key. */
const codeOf = (event) => (event.keyCode === 93 || event.keyCode === 92 || event.keyCode === 224 ? 91 : event.keyCode);

/**
 * Whether a key event comes from typing into a field, judged along the composed path so that fields inside
 * shadow roots count too (the event's target is then only the shadow host).
 */
export function isTyping(event) {
  return event.composedPath().some((node) => node instanceof Element && (EDITABLE.has(node.tagName) || node.isContentEditable));
}

const onlyModifiers = (shortcut) => shortcut.split('+').every((key) => MODIFIERS.has(key.trim().toLowerCase()));

export function createKeyboardManager({ eventHandler }) {
  const bindings = new Map();
  const held = new Map();
  const modifierDown = new Set();
  hotkeys.filter = (event) => !isTyping(event);

  const send = (name, shortcut, config) =>
    eventHandler(name, { _event: { key: shortcut }, ...(isObject(config?.payload) ? config.payload : {}) });

  function onRelease(code) {
    for (const [shortcut, codes] of held) {
      if (!codes.has(code)) continue;
      held.delete(shortcut);
      const binding = bindings.get(shortcut);
      if (binding?.keyup) send('keyup', shortcut, binding.keyup);
    }
  }

  function handlerFor(shortcut) {
    return (event) => {
      if (held.has(shortcut)) return;
      const binding = bindings.get(shortcut);
      if (!binding) return;
      held.set(shortcut, new Set([...hotkeys.getPressedKeyCodes().map((code) => codeOf({ keyCode: code })), codeOf(event)]));
      if (binding.keydown) send('keydown', shortcut, binding.keydown);
    };
  }

  function modifierShortcutsMatch() {
    for (const [shortcut, binding] of bindings) {
      if (!binding.modifierOnly || held.has(shortcut)) continue;
      const keys = shortcut.split('+').map((key) => key.trim().toLowerCase());
      if (!keys.every((key) => MODIFIER_KEYS[key].some((name) => modifierDown.has(name)))) continue;
      held.set(shortcut, new Set(keys.flatMap((key) => MODIFIER_KEYS[key])));
      if (binding.keydown) send('keydown', shortcut, binding.keydown);
    }
  }

  const onKeyDown = (event) => {
    if (isTyping(event)) return;
    if (['Shift', 'Alt', 'Control', 'Meta'].includes(event.key)) {
      modifierDown.add(event.key);
      modifierShortcutsMatch();
    }
  };
  const onKeyUp = (event) => {
    if (['Shift', 'Alt', 'Control', 'Meta'].includes(event.key)) {
      modifierDown.delete(event.key);
      onRelease(event.key);
    }
    onRelease(codeOf(event));
  };
  const onBlur = () => {
    held.clear();
    modifierDown.clear();
  };
  window.addEventListener('keydown', onKeyDown, true);
  window.addEventListener('keyup', onKeyUp, true);
  window.addEventListener('blur', onBlur);

  function unregister(shortcut) {
    const binding = bindings.get(shortcut);
    if (binding?.handler) hotkeys.unbind(shortcut, binding.handler);
    bindings.delete(shortcut);
    held.delete(shortcut);
  }

  return {
    /** Re-registers changed bindings, drops removed ones and leaves unchanged ones alone. */
    registerHotkeys(map) {
      const next = isObject(map) ? map : {};
      for (const shortcut of [...bindings.keys()]) {
        if (!Object.hasOwn(next, shortcut) || JSON.stringify(next[shortcut]) !== bindings.get(shortcut).definition) unregister(shortcut);
      }
      for (const [shortcut, config] of Object.entries(next)) {
        if (bindings.has(shortcut)) continue;
        const binding = { definition: JSON.stringify(config), keydown: config?.keydown, keyup: config?.keyup, modifierOnly: onlyModifiers(shortcut) };
        if (!binding.modifierOnly) {
          binding.handler = handlerFor(shortcut);
          hotkeys(shortcut, { keydown: true, keyup: false }, binding.handler);
        }
        bindings.set(shortcut, binding);
      }
    },
    destroy() {
      for (const shortcut of [...bindings.keys()]) unregister(shortcut);
      window.removeEventListener('keydown', onKeyDown, true);
      window.removeEventListener('keyup', onKeyUp, true);
      window.removeEventListener('blur', onBlur);
    },
  };
}
