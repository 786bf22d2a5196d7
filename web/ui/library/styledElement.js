// Base of the primitives: an open shadow root, a per-element sheet built from the style attributes through
// the CSS object model, and an optional link around the content.
import { INERT_LINK_CSS, styleSheetOf } from '../framework/styles.js';
import { configureLink, handleLinkClick } from './links.js';
import { BREAKPOINTS, LAYOUT_NAMES, STYLE_ATTRIBUTES, layoutDeclarations, prefixedNames } from './styleAttributes.js';

const baseSheets = new Map();
const LINK_NAMES = ['href', 'new-tab', 'rel'];

function sheetFor(cls) {
  if (!baseSheets.has(cls)) baseSheets.set(cls, styleSheetOf(`${INERT_LINK_CSS}\n${cls.baseCss ?? ''}`));
  return baseSheets.get(cls);
}

/** Appends `selector { }` (inside `media` when given) and returns the rule's style declaration. */
function addRule(sheet, selector, media) {
  if (!media) return sheet.cssRules[sheet.insertRule(`${selector} {}`, sheet.cssRules.length)].style;
  const mediaRule = sheet.cssRules[sheet.insertRule(`@media (max-width: ${media}px) { ${selector} {} }`, sheet.cssRules.length)];
  return mediaRule.cssRules[0].style;
}

export class StyledElement extends HTMLElement {
  // Which style attributes the element takes; subclasses narrow it.
  static styleNames = Object.keys(STYLE_ATTRIBUTES);
  static layout = true;
  static display = 'flex';
  static linkable = true;
  static ownAttributes = [];

  static get observedAttributes() {
    const names = [...this.styleNames, ...(this.layout ? LAYOUT_NAMES : [])];
    return [...prefixedNames(names), ...(this.linkable ? LINK_NAMES : []), ...this.ownAttributes];
  }

  #sheet = new CSSStyleSheet();
  #styleQueued = false;
  #anchor = null;

  constructor() {
    super();
    const root = this.attachShadow({ mode: 'open' });
    root.adoptedStyleSheets = [sheetFor(this.constructor), this.#sheet];
    this.content = this.createContent(root);
  }

  /** Builds the shadow content; returns the node that holds the slot (a link wraps it when asked). */
  createContent(root) {
    const slot = document.createElement('slot');
    root.append(slot);
    return slot;
  }

  connectedCallback() {
    this.applyStyles();
    this.updateLink();
  }

  attributeChangedCallback(name, oldValue, newValue) {
    if (oldValue === newValue) return;
    if (LINK_NAMES.includes(name)) this.updateLink();
    else if (this.constructor.ownAttributes.includes(name)) this.ownAttributeChanged(name, newValue, oldValue);
    else this.queueStyles();
  }

  ownAttributeChanged() {}

  queueStyles() {
    if (this.#styleQueued) return;
    this.#styleQueued = true;
    queueMicrotask(() => {
      this.#styleQueued = false;
      this.applyStyles();
    });
  }

  /** Declarations for one screen prefix ("" or "md-") and hover flag. */
  declarationsFor(screen, hover) {
    const cls = this.constructor;
    const prefix = `${screen}${hover ? 'h-' : ''}`;
    const out = {};
    for (const name of cls.styleNames) {
      const value = this.getAttribute(`${prefix}${name}`);
      if (value !== null) Object.assign(out, STYLE_ATTRIBUTES[name](value));
    }
    if (cls.layout) {
      const read = (name) => this.getAttribute(`${prefix}${name}`);
      read.baseDirection = this.getAttribute(`${screen}d`) ?? this.getAttribute('d');
      Object.assign(out, layoutDeclarations(read, cls.display));
    }
    return out;
  }

  applyStyles() {
    const sheet = this.#sheet;
    while (sheet.cssRules.length) sheet.deleteRule(0);
    for (const [screen, width] of [['', null], ...BREAKPOINTS.map(([name, px]) => [`${name}-`, px])]) {
      for (const hover of [false, true]) {
        const declarations = this.declarationsFor(screen, hover);
        const entries = Object.entries(declarations);
        if (entries.length === 0) continue;
        const style = addRule(sheet, hover ? ':host(:hover)' : ':host', width);
        for (const [property, value] of entries) style.setProperty(property, value);
      }
    }
  }

  /** Wraps the content in a link while `href` holds an allowed address. */
  updateLink() {
    if (!this.constructor.linkable) return;
    const wanted = this.hasAttribute('href');
    if (wanted && !this.#anchor) {
      this.#anchor = document.createElement('a');
      this.#anchor.addEventListener('click', handleLinkClick);
    }
    const anchor = this.#anchor;
    if (!anchor) return;
    const linked = wanted && configureLink(anchor, this);
    if (linked && !anchor.contains(this.content)) {
      this.content.replaceWith(anchor);
      anchor.append(this.content);
    } else if (!linked && anchor.contains(this.content)) {
      anchor.replaceWith(this.content);
    }
  }
}

/** Dispatches a bubbling, composed custom event with `detail`. */
export function emit(element, type, detail) {
  element.dispatchEvent(new CustomEvent(type, { detail, bubbles: true, composed: true }));
}
