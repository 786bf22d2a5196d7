// Dialog and popover shells. They never close themselves: a backdrop click that began on the backdrop, a
// right-click on it or Escape emits "close", and the owner removes `open`.
import { dimension, spacing } from './dimensions.js';
import { placePopover } from './placement.js';
import { StyledElement, emit } from './styledElement.js';

const isOpen = (host) => host.hasAttribute('open') && host.getAttribute('open') !== 'false';

// Open overlays in the order they opened: Escape closes only the last one, so a popover opened from a
// dialog goes first and the dialog stays. Popovers without a backdrop (tooltips) take no part.
const openOverlays = [];
let listening = false;

// The Escape that closes an overlay is used up (default prevented): panels further out leave it alone.
function onEscape(event) {
  const top = openOverlays.at(-1);
  if (event.key !== 'Escape' || !top) return;
  event.preventDefault();
  emit(top, 'close', {});
}

function track(overlay) {
  const at = openOverlays.indexOf(overlay);
  const open = overlay.isConnected && isOpen(overlay) && !overlay.hasAttribute('no-overlay');
  if (open && at < 0) openOverlays.push(overlay);
  if (!open && at >= 0) openOverlays.splice(at, 1);
  if (!listening) document.addEventListener('keydown', onEscape);
  listening = true;
}

class OverlayElement extends StyledElement {
  static styleNames = [];
  static layout = false;
  static linkable = false;

  createContent(root) {
    this.backdrop = document.createElement('div');
    this.backdrop.className = 'backdrop';
    this.panel = document.createElement('div');
    this.panel.className = 'panel';
    this.panel.setAttribute('part', 'content');
    const slot = document.createElement('slot');
    slot.name = 'content';
    this.panel.append(slot);
    root.append(this.backdrop, this.panel);
    let pressedOnBackdrop = false;
    this.backdrop.addEventListener('pointerdown', (event) => { pressedOnBackdrop = event.target === this.backdrop; });
    this.backdrop.addEventListener('click', (event) => {
      if (event.target === this.backdrop && pressedOnBackdrop) emit(this, 'close', {});
      pressedOnBackdrop = false;
    });
    this.backdrop.addEventListener('contextmenu', (event) => {
      event.preventDefault();
      emit(this, 'close', {});
    });
    return this.panel;
  }

  connectedCallback() {
    super.connectedCallback();
    this.update();
    track(this);
  }

  disconnectedCallback() {
    track(this);
  }

  ownAttributeChanged() {
    this.update();
    track(this);
  }
}

// The panel is centred by its margins, not by a transform: a transformed panel would become the frame of the
// fixed popovers inside it (a select's list), placing them off their field and clipping them.
export class LmcrDialog extends OverlayElement {
  static ownAttributes = ['open', 'w', 's'];
  static baseCss = `:host { display: contents; }
.backdrop { position: fixed; inset: 0; background: rgb(0 0 0 / 0.5); z-index: 1000; }
.panel { position: fixed; inset: 0; margin: auto; height: fit-content; z-index: 1001; box-sizing: border-box;
  width: min(512px, calc(100vw - 32px)); max-height: calc(100vh - 32px); overflow: auto; background: var(--background);
  color: var(--foreground); border: var(--border-width-xs) solid var(--border); border-radius: var(--border-radius-lg);
  box-shadow: var(--shadow-lg); padding: var(--spacing-lg); }
:host([s="sm"]) .panel { width: min(384px, calc(100vw - 32px)); }
:host([s="lg"]) .panel { width: min(768px, calc(100vw - 32px)); }
:host([s="f"]) .panel { width: calc(100vw - 32px); height: calc(100vh - 32px); }
:host(:not([open])) .backdrop, :host(:not([open])) .panel, :host([open="false"]) .backdrop, :host([open="false"]) .panel { display: none; }`;

  update() {
    const w = this.getAttribute('w');
    if (w) Object.entries(dimension(w, 'width')).forEach(([p, v]) => this.panel.style.setProperty(p, v));
    else ['width', 'min-width', 'max-width'].forEach((p) => this.panel.style.removeProperty(p));
  }
}

const CONTENT_STYLE = {
  'content-w': (v) => dimension(v, 'width'),
  'content-h': (v) => dimension(v, 'height'),
  'content-wh': (v) => ({ ...dimension(v, 'width'), ...dimension(v, 'height') }),
  'content-g': (v) => ({ gap: spacing(v) }),
  'content-ph': (v) => ({ 'padding-left': spacing(v), 'padding-right': spacing(v) }),
  'content-pv': (v) => ({ 'padding-top': spacing(v), 'padding-bottom': spacing(v) }),
  'content-sv': () => ({ 'overflow-y': 'auto' }),
  'content-bgc': (v) => ({ 'background-color': `var(--${{ pr: 'primary', se: 'secondary', su: 'surface', mu: 'muted', ac: 'accent', bg: 'background' }[v] ?? 'background'})` }),
};

/** "a: b; c: d" as [property, value] pairs, each set on its own through setProperty. */
function declarationsOf(text) {
  return text.split(';').map((part) => {
    const colon = part.indexOf(':');
    return colon < 0 ? null : [part.slice(0, colon).trim(), part.slice(colon + 1).trim()];
  }).filter((pair) => pair && /^-{0,2}[a-z][a-z-]*$/.test(pair[0]));
}

export class LmcrPopover extends OverlayElement {
  static ownAttributes = ['open', 'x', 'y', 'place', 'no-overlay', ...Object.keys(CONTENT_STYLE), 'content-style'];
  static baseCss = `:host { display: contents; }
.backdrop { position: fixed; inset: 0; z-index: 1000; }
:host([no-overlay]) .backdrop { display: none; }
.panel { position: fixed; z-index: 1001; box-sizing: border-box; min-width: 200px; max-width: 400px; display: flex;
  flex-direction: column; background: var(--background); color: var(--foreground); border: var(--border-width-xs) solid var(--border);
  border-radius: var(--border-radius-md); box-shadow: var(--shadow-md); visibility: hidden; }
.panel.placed { visibility: visible; }
:host(:not([open])) .backdrop, :host(:not([open])) .panel, :host([open="false"]) .backdrop, :host([open="false"]) .panel { display: none; }`;

  update() {
    const style = this.panel.style;
    style.cssText = '';
    for (const [name, toDeclarations] of Object.entries(CONTENT_STYLE)) {
      const value = this.getAttribute(name);
      if (value !== null) Object.entries(toDeclarations(value)).forEach(([p, v]) => style.setProperty(p, v));
    }
    for (const [property, value] of declarationsOf(this.getAttribute('content-style') ?? '')) style.setProperty(property, value);
    this.panel.classList.remove('placed');
    if (!isOpen(this)) return;
    requestAnimationFrame(() => this.position());
  }

  /** Positions the content for the anchor point once its size is known, then shows it. */
  position() {
    if (!isOpen(this)) return;
    const rect = this.panel.getBoundingClientRect();
    const { left, top, maxHeight } = placePopover({
      x: Number(this.getAttribute('x') ?? 0),
      y: Number(this.getAttribute('y') ?? 0),
      w: rect.width,
      h: rect.height,
      place: this.getAttribute('place') || 'bs',
      width: window.innerWidth,
      height: window.innerHeight,
    });
    this.panel.style.setProperty('left', `${left}px`);
    this.panel.style.setProperty('top', `${top}px`);
    if (maxHeight !== undefined) {
      this.panel.style.setProperty('max-height', `${maxHeight}px`);
      this.panel.style.setProperty('overflow-y', 'auto');
    }
    this.panel.classList.add('placed');
  }
}
