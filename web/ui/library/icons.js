// The icon table of lmcr-svg: inline SVG texts by name, filled by the kit and by addIcon.

const path = (d) => `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">${d}</svg>`;

const icons = new Map(Object.entries({
  'breadcrumb-arrow': path('<path d="m9 18 6-6-6-6"/>'),
  'chevron-down': path('<path d="m6 9 6 6 6-6"/>'),
  'chevron-left': path('<path d="m15 18-6-6 6-6"/>'),
  'chevron-right': path('<path d="m9 18 6-6-6-6"/>'),
  close: path('<path d="M18 6 6 18"/><path d="m6 6 12 12"/>'),
  check: path('<path d="M20 6 9 17l-5-5"/>'),
  info: path('<circle cx="12" cy="12" r="10"/><path d="M12 16v-4"/><path d="M12 8h.01"/>'),
  plus: path('<path d="M5 12h14"/><path d="M12 5v14"/>'),
  image: path('<rect width="18" height="18" x="3" y="3" rx="2"/><circle cx="9" cy="9" r="2"/><path d="m21 15-3.1-3.1a2 2 0 0 0-2.8 0L6 21"/>'),
  folder: path('<path d="M20 20a2 2 0 0 0 2-2V8a2 2 0 0 0-2-2h-7.9a2 2 0 0 1-1.7-.9l-.8-1.2A2 2 0 0 0 7.9 3H4a2 2 0 0 0-2 2v13a2 2 0 0 0 2 2Z"/>'),
  settings: path('<circle cx="12" cy="12" r="3"/><path d="M12 1v4M12 19v4M4.2 4.2l2.9 2.9M16.9 16.9l2.9 2.9M1 12h4M19 12h4M4.2 19.8l2.9-2.9M16.9 7.1l2.9-2.9"/>'),
  trash: path('<path d="M3 6h18"/><path d="M19 6v14a2 2 0 0 1-2 2H7a2 2 0 0 1-2-2V6"/><path d="M8 6V4a2 2 0 0 1 2-2h4a2 2 0 0 1 2 2v2"/>'),
  search: path('<circle cx="11" cy="11" r="8"/><path d="m21 21-4.3-4.3"/>'),
  menu: path('<path d="M4 6h16M4 12h16M4 18h16"/>'),
  audio: path('<path d="M9 18V5l12-2v13"/><circle cx="6" cy="18" r="3"/><circle cx="18" cy="16" r="3"/>'),
  particles: path('<path d="M12 3v4M12 17v4M3 12h4M17 12h4"/><circle cx="6" cy="6" r="1"/><circle cx="18" cy="18" r="1"/><circle cx="18" cy="6" r="1"/><circle cx="6" cy="18" r="1"/>'),
  spritesheet: path('<rect width="18" height="18" x="3" y="3" rx="2"/><path d="M3 12h18M12 3v18"/>'),
  text: path('<path d="M4 7V4h16v3"/><path d="M9 20h6"/><path d="M12 4v16"/>'),
  container: path('<rect width="18" height="18" x="3" y="3" rx="2" stroke-dasharray="4 3"/>'),
  fragment: path('<path d="M4 4h7v7H4z"/><path d="M13 13h7v7h-7z"/><path d="M13 7.5h4.5V11"/>'),
}));

export function addIcon(name, svg) {
  icons.set(name, svg);
}

/** The SVG text of a name: the kit's table, else the page's global `lmcrIcons`; undefined when unknown. */
export function iconText(name) {
  if (icons.has(name)) return icons.get(name);
  const global = globalThis.lmcrIcons;
  return global && Object.hasOwn(global, name) ? global[name] : undefined;
}

/** A parsed copy of an icon's SVG element, or null. */
export function iconNode(name) {
  const text = name ? iconText(name) : undefined;
  if (typeof text !== 'string') return null;
  const parsed = new DOMParser().parseFromString(text, 'image/svg+xml').documentElement;
  if (parsed.localName !== 'svg') return null;
  parsed.querySelectorAll('script, foreignObject').forEach((node) => node.remove());
  return document.importNode(parsed, true);
}
