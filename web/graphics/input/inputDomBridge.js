// Native text fields laid transparently over the canvas, so that the platform provides typing, selection,
// composition and the clipboard; each frame their state is compared with the last one and changes reported.

const snapshotOf = (field, composing) => ({
  value: field.value, selectionStart: field.selectionStart, selectionEnd: field.selectionEnd,
  focused: document.activeElement === field, composing,
});

export function createInputDomBridge({ canvas, eventHandler }) {
  const layer = document.createElement('div');
  layer.style.setProperty('position', 'fixed');
  layer.style.setProperty('left', '0');
  layer.style.setProperty('top', '0');
  layer.style.setProperty('pointer-events', 'none');
  document.body.append(layer);
  const fields = new Map();

  const payloadOf = (entry) => ({
    _event: {
      id: entry.id, value: entry.field.value, selectionStart: entry.field.selectionStart,
      selectionEnd: entry.field.selectionEnd, composing: entry.composing,
    },
  });
  const send = (entry, name, config) => eventHandler(name, { ...payloadOf(entry), ...(config?.payload ?? {}) });

  function place(entry) {
    const { field, options } = entry;
    const box = canvas.getBoundingClientRect();
    const scaleX = box.width / (canvas.width || 1);
    const scaleY = box.height / (canvas.height || 1);
    const left = box.left + options.x * scaleX;
    const top = box.top + options.y * scaleY;
    const right = Math.min(left + options.width * scaleX, box.right);
    const bottom = Math.min(top + options.height * scaleY, box.bottom);
    field.style.setProperty('left', `${Math.max(left, box.left)}px`);
    field.style.setProperty('top', `${Math.max(top, box.top)}px`);
    field.style.setProperty('width', `${Math.max(0, right - Math.max(left, box.left))}px`);
    field.style.setProperty('height', `${Math.max(0, bottom - Math.max(top, box.top))}px`);
  }

  function createField(id, options) {
    const field = document.createElement(options.multiline ? 'textarea' : 'input');
    for (const [name, value] of [['autocomplete', 'off'], ['autocapitalize', 'off'], ['spellcheck', 'false']]) field.setAttribute(name, value);
    for (const [name, value] of [['position', 'fixed'], ['opacity', '0'], ['pointer-events', 'auto'], ['margin', '0'], ['border', '0'], ['padding', '0'], ['resize', 'none']]) {
      field.style.setProperty(name, value);
    }
    const entry = { id, field, options, composing: false, last: null };
    field.addEventListener('compositionstart', () => { entry.composing = true; send(entry, 'compositionStart', options.compositionStart); });
    field.addEventListener('compositionupdate', () => send(entry, 'compositionUpdate', options.compositionUpdate));
    field.addEventListener('compositionend', () => { entry.composing = false; send(entry, 'compositionEnd', options.compositionEnd); });
    field.addEventListener('keydown', (event) => {
      const submits = entry.options.multiline ? event.key === 'Enter' && (event.ctrlKey || event.metaKey) : event.key === 'Enter' && !event.shiftKey;
      if (submits && !entry.composing) {
        event.preventDefault();
        send(entry, 'submit', entry.options.submit);
      } else if (event.key === 'Escape') {
        field.blur();
      }
    });
    return entry;
  }

  function applyOptions(entry, options) {
    entry.options = options;
    const { field } = entry;
    if (field.value !== (options.value ?? '') && document.activeElement !== field) field.value = options.value ?? '';
    field.disabled = options.disabled === true;
    if (options.maxLength !== undefined) field.maxLength = options.maxLength;
    else field.removeAttribute('maxlength');
    field.placeholder = options.placeholder ?? '';
    place(entry);
  }

  const onPointerDown = (event) => {
    for (const entry of fields.values()) {
      if (document.activeElement === entry.field && event.target !== entry.field) entry.field.blur();
    }
  };
  document.addEventListener('pointerdown', onPointerDown, true);

  return {
    mount(id, options) {
      const entry = createField(id, options);
      fields.set(id, entry);
      layer.append(entry.field);
      applyOptions(entry, options);
      entry.last = snapshotOf(entry.field, false);
    },
    update(id, options) {
      const entry = fields.get(id);
      if (entry) applyOptions(entry, options);
    },
    focus: (id) => fields.get(id)?.field.focus(),
    setSelection(id, start, end, { focus = false } = {}) {
      const entry = fields.get(id);
      if (!entry) return;
      if (focus) entry.field.focus();
      entry.field.setSelectionRange(start, end);
    },
    blur: (id) => fields.get(id)?.field.blur(),
    unmount(id) {
      fields.get(id)?.field.remove();
      fields.delete(id);
    },
    /** The live state of a field, for drawing it on the canvas. */
    stateOf: (id) => (fields.has(id) ? snapshotOf(fields.get(id).field, fields.get(id).composing) : null),
    tick() {
      let changed = false;
      for (const entry of fields.values()) {
        const now = snapshotOf(entry.field, entry.composing);
        const last = entry.last;
        entry.last = now;
        if (now.value !== last.value) send(entry, 'change', entry.options.change);
        if (now.selectionStart !== last.selectionStart || now.selectionEnd !== last.selectionEnd) send(entry, 'selectionChange', entry.options.selectionChange);
        if (now.focused && !last.focused) send(entry, 'focus', entry.options.focusEvent);
        if (!now.focused && last.focused) {
          setTimeout(() => {
            if (document.activeElement !== entry.field) send(entry, 'blur', entry.options.blurEvent);
          }, 0);
        }
        changed = changed || now.value !== last.value || now.focused !== last.focused || now.selectionStart !== last.selectionStart;
      }
      return changed;
    },
    destroy() {
      document.removeEventListener('pointerdown', onPointerDown, true);
      layer.remove();
      fields.clear();
    },
  };
}
