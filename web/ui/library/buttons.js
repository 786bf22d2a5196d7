// Buttons and tags.
import { iconNode } from './icons.js';
import { StyledElement, emit } from './styledElement.js';

const VARIANTS = `
button { display: inline-flex; align-items: center; justify-content: center; gap: 6px; box-sizing: border-box; width: 100%;
  height: 36px; padding: 0 16px; border-radius: var(--border-radius-md); border: var(--border-width-xs) solid transparent;
  font: inherit; font-size: var(--sm-font-size); font-weight: 500; cursor: pointer;
  background: var(--primary); color: var(--primary-foreground); }
button:disabled { opacity: 0.5; cursor: not-allowed; }
:host([v="se"]) button { background: var(--secondary); color: var(--secondary-foreground); }
:host([v="de"]) button { background: var(--destructive); color: var(--destructive-foreground); }
:host([v="ol"]) button { background: var(--background); color: var(--foreground); border-color: var(--border); }
:host([v="gh"]) button { background: transparent; color: var(--foreground); }
:host([v="gh"]) button:hover, :host([v="ol"]) button:hover { background: var(--accent); color: var(--accent-foreground); }
:host([v="lk"]) button { background: transparent; color: var(--primary); text-decoration: underline; padding: 0; }
:host([s="sm"]) button { height: 28px; padding: 0 10px; font-size: var(--xs-font-size); }
:host([s="lg"]) button { height: 44px; padding: 0 24px; font-size: var(--md-font-size); }
:host([sq]) button { width: 36px; padding: 0; }
:host([sq][s="sm"]) button { width: 28px; }
:host([sq][s="lg"]) button { width: 44px; }
lmcr-svg, svg { width: 16px; height: 16px; }
@media (max-width: 1280px) { :host([xl-s="sm"]) button { height: 28px; font-size: var(--xs-font-size); } :host([xl-s="lg"]) button { height: 44px; } }
@media (max-width: 1024px) { :host([lg-s="sm"]) button { height: 28px; font-size: var(--xs-font-size); } :host([lg-s="lg"]) button { height: 44px; } }
@media (max-width: 768px) { :host([md-s="sm"]) button { height: 28px; font-size: var(--xs-font-size); } :host([md-s="lg"]) button { height: 44px; } }
@media (max-width: 640px) { :host([sm-s="sm"]) button { height: 28px; font-size: var(--xs-font-size); } :host([sm-s="lg"]) button { height: 44px; } }`;

/** Puts the icons named by `pre` and `suf` around the slot. */
function setIcons(host, pre, suf) {
  pre.replaceChildren(...[iconNode(host.getAttribute('pre'))].filter(Boolean));
  suf.replaceChildren(...[iconNode(host.getAttribute('suf'))].filter(Boolean));
  pre.hidden = pre.childNodes.length === 0;
  suf.hidden = suf.childNodes.length === 0;
}

export class LmcrButton extends StyledElement {
  static styleNames = ['w', 'mt', 'mr', 'mb', 'ml', 'm', 'mh', 'mv', 'hide'];
  static layout = false;
  // Variant and sizes are styled by attribute selectors; they are watched so they also read as properties.
  static ownAttributes = ['pre', 'suf', 'disabled', 'v', 's', 'sq', 'sm-s', 'md-s', 'lg-s', 'xl-s'];
  static baseCss = `:host { display: inline-flex; } ${VARIANTS}`;

  createContent(root) {
    this.button = document.createElement('button');
    this.button.part = 'button';
    this.preIcon = document.createElement('span');
    this.sufIcon = document.createElement('span');
    this.button.append(this.preIcon, document.createElement('slot'), this.sufIcon);
    root.append(this.button);
    return this.button;
  }

  connectedCallback() {
    super.connectedCallback();
    this.ownAttributeChanged();
  }

  ownAttributeChanged() {
    setIcons(this, this.preIcon, this.sufIcon);
    this.button.disabled = this.hasAttribute('disabled') && this.getAttribute('disabled') !== 'false';
  }
}

export class LmcrTag extends StyledElement {
  static styleNames = ['w'];
  static layout = false;
  static linkable = false;
  static ownAttributes = ['pre', 'suf', 'removable', 'value'];
  static baseCss = `:host { display: inline-flex; }
.tag { display: inline-flex; align-items: center; gap: 4px; padding: 2px 8px; border-radius: var(--border-radius-f);
  background: var(--secondary); color: var(--secondary-foreground); font-size: var(--xs-font-size); max-width: 100%; }
.remove { border: 0; background: none; padding: 0; cursor: pointer; color: inherit; display: inline-flex; }
.remove[hidden] { display: none; }
svg { width: 12px; height: 12px; }`;

  createContent(root) {
    const tag = document.createElement('span');
    tag.className = 'tag';
    this.preIcon = document.createElement('span');
    this.sufIcon = document.createElement('span');
    this.removeButton = document.createElement('button');
    this.removeButton.className = 'remove';
    this.removeButton.type = 'button';
    this.removeButton.setAttribute('aria-label', 'Remove');
    this.removeButton.append(iconNode('close'));
    this.removeButton.addEventListener('click', (event) => {
      event.stopPropagation();
      emit(this, 'remove-click', { value: this.getAttribute('value') });
    });
    tag.append(this.preIcon, document.createElement('slot'), this.sufIcon, this.removeButton);
    root.append(tag);
    return tag;
  }

  connectedCallback() {
    super.connectedCallback();
    this.ownAttributeChanged();
  }

  ownAttributeChanged() {
    setIcons(this, this.preIcon, this.sufIcon);
    this.removeButton.hidden = !this.hasAttribute('removable') || this.getAttribute('removable') === 'false';
  }
}
