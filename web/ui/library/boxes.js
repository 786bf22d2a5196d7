// Layout and content primitives: boxes, grids, text, images and icons.
import { iconNode } from './icons.js';
import { StyledElement } from './styledElement.js';

const BOX = ':host { display: flex; flex-direction: column; box-sizing: border-box; min-width: 0; }';

export class LmcrView extends StyledElement {
  static baseCss = BOX;
}

export class LmcrGrid extends StyledElement {
  static baseCss = ':host { display: grid; box-sizing: border-box; min-width: 0; }';
  static display = 'grid';
}

export class LmcrText extends StyledElement {
  static styleNames = ['w', 's', 'ta', 'c', 'mt', 'mr', 'mb', 'ml', 'm', 'mh', 'mv', 'hide', 'cur'];
  static layout = false;
  static display = 'block';
  static ownAttributes = ['ellipsis', 'break-long-tokens'];
  static baseCss = `:host { display: block; font-size: var(--md-font-size); line-height: var(--md-line-height); color: var(--foreground); }
:host([ellipsis]) { overflow: hidden; text-overflow: ellipsis; white-space: nowrap; }
:host([break-long-tokens]) { overflow-wrap: anywhere; }
a[href] { color: var(--link-color); text-decoration: var(--link-decoration); }`;
}

export class LmcrImage extends StyledElement {
  static ownAttributes = ['src', 'alt', 'of'];
  static baseCss = `${BOX}
img { display: block; width: 100%; height: 100%; object-fit: var(--lmcr-object-fit, fill); }`;

  createContent(root) {
    this.image = document.createElement('img');
    root.append(this.image);
    return this.image;
  }

  connectedCallback() {
    super.connectedCallback();
    ['src', 'alt', 'of'].forEach((name) => this.ownAttributeChanged(name, this.getAttribute(name)));
  }

  ownAttributeChanged(name, value) {
    if (name === 'of') {
      const fit = { con: 'contain', cov: 'cover' }[value];
      if (fit) this.style.setProperty('--lmcr-object-fit', fit);
      else this.style.removeProperty('--lmcr-object-fit');
    } else if (value === null) this.image.removeAttribute(name);
    else this.image[name] = value;
  }
}

export class LmcrSvg extends StyledElement {
  static styleNames = ['w', 'h', 'wh', 'c'];
  static layout = false;
  static linkable = false;
  static ownAttributes = ['svg'];
  static baseCss = `:host { display: inline-flex; width: 16px; height: 16px; }
svg { width: 100%; height: 100%; }`;

  createContent(root) {
    return root;
  }

  connectedCallback() {
    super.connectedCallback();
    this.ownAttributeChanged('svg', this.getAttribute('svg'));
  }

  ownAttributeChanged(_name, value) {
    const node = iconNode(value);
    this.shadowRoot.replaceChildren(...(node ? [node] : []));
  }
}
