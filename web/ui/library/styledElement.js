// Base of the primitives: an open shadow root, a sheet built from the style attributes through the CSS object
// model (shared by elements declaring the same rules), and an optional link around the content.
import { INERT_LINK_CSS, styleSheetOf } from '../framework/styles.js';
import { configureLink, handleLinkClick } from './links.js';
import { BREAKPOINTS, LAYOUT_NAMES, STYLE_ATTRIBUTES, layoutDeclarations, prefixedNames } from './styleAttributes.js';

const baseSheets = new Map();
const LINK_NAMES = ['href', 'new-tab', 'rel'];

// Each screen prefix ("" or "md-") with its breakpoint, without and with hover: one style rule each.
const VARIANTS = ['', ...BREAKPOINTS.map(([name]) => `${name}-`)].flatMap((screen, index) => [false, true].map((hover) => ({
  screen, hover, width: index === 0 ? null : BREAKPOINTS[index - 1][1], prefix: `${screen}${hover ? 'h-' : ''}`,
})));

// Per class, each style or layout attribute name it watches → its variant and base name, and each base
// name's place in `styleNames` (later names win on a shared property, as they always have).
const attributeMaps = new Map();

function attributeMapOf(cls) {
  if (attributeMaps.has(cls)) return attributeMaps.get(cls);
  const names = new Map();
  const order = new Map(cls.styleNames.map((name, index) => [name, index]));
  VARIANTS.forEach((variant, index) => {
    for (const name of cls.styleNames) names.set(`${variant.prefix}${name}`, { variant: index, name, style: true });
    if (cls.layout) for (const name of LAYOUT_NAMES) names.set(`${variant.prefix}${name}`, { variant: index, name, style: false });
  });
  const map = { names, order };
  attributeMaps.set(cls, map);
  return map;
}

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

// Sheets by their rules; cleared when full so values that vary per element (sizes, colours) cannot pile up.
const sharedSheets = new Map();
const SHARED_SHEET_LIMIT = 2000;

function sharedSheetOf(key, rules) {
  let sheet = sharedSheets.get(key);
  if (sheet) return sheet;
  sheet = new CSSStyleSheet();
  for (const [index, entries] of rules) {
    const { hover, width } = VARIANTS[index];
    const style = addRule(sheet, hover ? ':host(:hover)' : ':host', width);
    for (const [property, value] of entries) style.setProperty(property, value);
  }
  if (sharedSheets.size >= SHARED_SHEET_LIMIT) sharedSheets.clear();
  sharedSheets.set(key, sheet);
  return sheet;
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

  #styleKey = null;
  #styleQueued = false;
  #anchor = null;

  constructor() {
    super();
    const root = this.attachShadow({ mode: 'open' });
    root.adoptedStyleSheets = [sheetFor(this.constructor)];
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

  /** The style attributes present, grouped by variant: [variant index, base style names in `styleNames` order]. */
  presentVariants() {
    const { names, order } = attributeMapOf(this.constructor);
    const byVariant = new Map();
    for (const { name: attribute } of this.attributes) {
      const known = names.get(attribute);
      if (!known) continue;
      if (!byVariant.has(known.variant)) byVariant.set(known.variant, []);
      if (known.style) byVariant.get(known.variant).push(known.name);
    }
    for (const styleNames of byVariant.values()) styleNames.sort((a, b) => order.get(a) - order.get(b));
    return [...byVariant].sort(([a], [b]) => a - b);
  }

  /** Declarations of one variant from its present style names and the layout attributes. */
  declarationsFor({ screen, prefix }, styleNames) {
    const cls = this.constructor;
    const out = {};
    for (const name of styleNames) Object.assign(out, STYLE_ATTRIBUTES[name](this.getAttribute(`${prefix}${name}`)));
    if (cls.layout) {
      const read = (name) => this.getAttribute(`${prefix}${name}`);
      read.baseDirection = this.getAttribute(`${screen}d`) ?? this.getAttribute('d');
      Object.assign(out, layoutDeclarations(read, cls.display));
    }
    return out;
  }

  // Only the variants the element has attributes for can declare anything: the others are never read. Elements
  // declaring the same rules share one sheet, so a grid of alike cards builds its rules once.
  applyStyles() {
    const rules = [];
    for (const [index, styleNames] of this.presentVariants()) {
      const entries = Object.entries(this.declarationsFor(VARIANTS[index], styleNames));
      if (entries.length > 0) rules.push([index, entries]);
    }
    const key = JSON.stringify(rules);
    if (key === this.#styleKey) return;
    this.#styleKey = key;
    this.shadowRoot.adoptedStyleSheets = [sheetFor(this.constructor), sharedSheetOf(key, rules)];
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
