// A small list menu drawn by the document element itself (reference suggestions and right-click menus).
// Labels reach the page as text only.

export function createPopupMenu(host) {
  const box = document.createElement('div');
  box.className = 'vlm-doc-menu';
  box.hidden = true;
  box.tabIndex = -1;
  host.append(box);
  let items = [];
  let active = 0;

  const draw = () => {
    box.replaceChildren(...items.map((item, i) => {
      const row = document.createElement('div');
      row.className = 'vlm-doc-menu-item';
      row.textContent = item.label;
      if (item.suffix) {
        const suffix = document.createElement('span');
        suffix.className = 'vlm-doc-menu-suffix';
        suffix.textContent = item.suffix;
        row.append(suffix);
      }
      row.dataset.index = String(i);
      if (item.disabled) row.setAttribute('aria-disabled', 'true');
      if (i === active) row.dataset.active = 'true';
      row.addEventListener('mousedown', (event) => {
        event.preventDefault();
        choose(i);
      });
      return row;
    }));
  };

  function choose(index) {
    const item = items[index];
    if (!item || item.disabled) return;
    if (item.items) {
      open(item.items, null);
      return;
    }
    close();
    item.action?.();
  }

  function open(next, position, size = null) {
    items = next;
    active = Math.max(0, items.findIndex((item) => !item.disabled));
    if (position) {
      box.style.setProperty('left', `${Math.round(position.x)}px`);
      box.style.setProperty('top', `${Math.round(position.y)}px`);
    }
    if (size) {
      box.style.setProperty('width', `${size.width}px`);
      box.style.setProperty('max-height', `${size.height}px`);
    }
    box.hidden = false;
    draw();
  }

  function close() {
    box.hidden = true;
    items = [];
    box.replaceChildren();
  }

  /** Arrow keys, Enter, Tab and Escape while the menu is open; true when the key was the menu's. */
  function handleKey(event) {
    if (box.hidden) return false;
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      const step = event.key === 'ArrowDown' ? 1 : -1;
      active = (active + step + items.length) % Math.max(items.length, 1);
      draw();
    } else if (event.key === 'Enter' || event.key === 'Tab') choose(active);
    else if (event.key === 'Escape') close();
    else return false;
    return true;
  }

  return { element: box, open, close, handleKey, isOpen: () => !box.hidden };
}
