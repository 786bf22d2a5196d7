// A horizontally scrolling row of slides with optional arrows and pager; "index-change" follows scrolling.
import { dimension, spacing } from './dimensions.js';
import { iconNode } from './icons.js';
import { StyledElement, emit } from './styledElement.js';

export class LmcrCarousel extends StyledElement {
  static styleNames = ['w', 'h', 'wh', 'mt', 'mr', 'mb', 'ml', 'm', 'hide'];
  static layout = false;
  static linkable = false;
  static ownAttributes = ['index', 'sw', 'sna', 'g', 'spi', 'sbh', 'snap', 'nav', 'pager'];
  static baseCss = `:host { display: flex; flex-direction: column; position: relative; min-width: 0; }
.track { display: flex; overflow-x: auto; scrollbar-width: none; }
:host([snap]) .track { scroll-snap-type: x mandatory; }
::slotted(*) { flex: 0 0 var(--lmcr-slide-width, 100%); scroll-snap-align: var(--lmcr-snap-align, start); }
.nav { position: absolute; top: 50%; transform: translateY(-50%); border: 0; border-radius: 50%; width: 32px; height: 32px;
  background: var(--background); box-shadow: var(--shadow-sm); cursor: pointer; display: none; }
:host([nav]) .nav { display: inline-flex; align-items: center; justify-content: center; }
.prev { left: 4px; } .next { right: 4px; }
.pager { display: none; justify-content: center; gap: 6px; padding: 6px; }
:host([pager]) .pager { display: flex; }
.dot { width: 8px; height: 8px; border-radius: 50%; border: 0; padding: 0; background: var(--muted); cursor: pointer; }
.dot.current { background: var(--primary); }
svg { width: 16px; height: 16px; }`;

  #index = 0;

  createContent(root) {
    this.track = document.createElement('div');
    this.track.className = 'track';
    this.slotElement = document.createElement('slot');
    this.track.append(this.slotElement);
    const prev = this.#navButton('prev', 'chevron-left', -1);
    const next = this.#navButton('next', 'chevron-right', 1);
    this.pagerBox = document.createElement('div');
    this.pagerBox.className = 'pager';
    root.append(this.track, prev, next, this.pagerBox);
    this.track.addEventListener('scroll', () => this.#scrolled());
    this.slotElement.addEventListener('slotchange', () => this.#drawPager());
    return this.track;
  }

  #navButton(className, icon, step) {
    const button = document.createElement('button');
    button.className = `nav ${className}`;
    button.type = 'button';
    button.append(iconNode(icon));
    button.addEventListener('click', () => this.scrollToIndex(this.#index + step));
    return button;
  }

  #slides() {
    return this.slotElement.assignedElements();
  }

  #drawPager() {
    const dots = this.#slides().map((_, i) => {
      const dot = document.createElement('button');
      dot.type = 'button';
      dot.className = i === this.#index ? 'dot current' : 'dot';
      dot.addEventListener('click', () => this.scrollToIndex(i));
      return dot;
    });
    this.pagerBox.replaceChildren(...dots);
  }

  #scrolled() {
    const slides = this.#slides();
    if (slides.length === 0) return;
    const left = this.track.scrollLeft;
    let nearest = 0;
    slides.forEach((slide, i) => {
      if (Math.abs(slide.offsetLeft - this.track.offsetLeft - left) < Math.abs(slides[nearest].offsetLeft - this.track.offsetLeft - left)) nearest = i;
    });
    if (nearest !== this.#index) {
      this.#index = nearest;
      this.#drawPager();
      emit(this, 'index-change', { index: nearest });
    }
  }

  scrollToIndex(index) {
    const slides = this.#slides();
    const slide = slides[Math.max(0, Math.min(index, slides.length - 1))];
    if (!slide) return;
    this.track.scrollTo({ left: slide.offsetLeft - this.track.offsetLeft, behavior: this.getAttribute('sbh') || 'smooth' });
  }

  connectedCallback() {
    super.connectedCallback();
    this.ownAttributeChanged();
  }

  ownAttributeChanged(name) {
    const set = (property, value) => (value ? this.style.setProperty(property, value) : this.style.removeProperty(property));
    const sw = this.getAttribute('sw');
    set('--lmcr-slide-width', sw ? dimension(sw, 'width').width : null);
    set('--lmcr-snap-align', this.getAttribute('sna'));
    const g = this.getAttribute('g');
    this.track.style.setProperty('gap', g ? spacing(g) : '0');
    const spi = this.getAttribute('spi');
    this.track.style.setProperty('padding-inline', spi ? spacing(spi) : '0');
    if (name === 'index') this.scrollToIndex(Number(this.getAttribute('index')));
  }
}
