// A horizontally scrolling row of slides with optional arrows and pager; "index-change" follows scrolling.
import { dimension, spacing } from './dimensions.js';
import { iconNode } from './icons.js';
import { StyledElement, emit } from './styledElement.js';

function navButton(name, label, onClick) {
  const button = document.createElement('button');
  button.className = `nav ${name}`;
  button.type = 'button';
  button.setAttribute('aria-label', label);
  button.append(iconNode(name === 'prev' ? 'chevron-left' : 'chevron-right'));
  button.addEventListener('click', onClick);
  return button;
}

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
:host([nav]) .nav[hidden] { display: none; }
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
    // Runs inside the base constructor, before this class's private members exist.
    this.prevButton = navButton('prev', 'Previous', () => this.scrollToIndex(this.#index - 1));
    this.nextButton = navButton('next', 'Next', () => this.scrollToIndex(this.#index + 1));
    this.pagerBox = document.createElement('div');
    this.pagerBox.className = 'pager';
    root.append(this.track, this.prevButton, this.nextButton, this.pagerBox);
    this.track.addEventListener('scroll', () => this.#scrolled());
    this.slotElement.addEventListener('slotchange', () => this.#drawControls());
    return this.track;
  }

  #slides() {
    return this.slotElement.assignedElements();
  }

  /** Arrows only where there is somewhere to go; one pager dot per slide, the current one marked. */
  #drawControls() {
    const count = this.#slides().length;
    this.prevButton.hidden = this.#index <= 0;
    this.nextButton.hidden = this.#index >= count - 1;
    const dots = Array.from({ length: count }, (_, i) => {
      const dot = document.createElement('button');
      dot.type = 'button';
      dot.className = i === this.#index ? 'dot current' : 'dot';
      dot.setAttribute('aria-label', `Slide ${i + 1}`);
      dot.addEventListener('click', () => this.scrollToIndex(i));
      return dot;
    });
    this.pagerBox.replaceChildren(...dots);
  }

  /** The scroll position that brings a slide to the start of the track, after its padding. */
  #scrollPositionOf(slide) {
    const padding = parseFloat(getComputedStyle(this.track).paddingLeft) || 0;
    return slide.getBoundingClientRect().left - this.track.getBoundingClientRect().left + this.track.scrollLeft - padding;
  }

  #scrolled() {
    const slides = this.#slides();
    if (slides.length === 0) return;
    const left = this.track.scrollLeft;
    const distances = slides.map((slide) => Math.abs(this.#scrollPositionOf(slide) - left));
    const nearest = distances.indexOf(Math.min(...distances));
    if (nearest === this.#index) return;
    this.#index = nearest;
    this.#drawControls();
    emit(this, 'index-change', { index: nearest });
  }

  scrollToIndex(index, behavior = this.getAttribute('sbh') || 'smooth') {
    const slides = this.#slides();
    const slide = slides[Math.max(0, Math.min(index, slides.length - 1))];
    if (!slide) return;
    this.track.scrollTo({ left: this.#scrollPositionOf(slide), behavior });
  }

  connectedCallback() {
    super.connectedCallback();
    this.ownAttributeChanged();
    const index = Number(this.getAttribute('index'));
    if (index > 0) requestAnimationFrame(() => this.scrollToIndex(index, 'instant'));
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
    this.track.style.setProperty('scroll-padding-inline', spi ? spacing(spi) : '0');
    if (name === 'index') this.scrollToIndex(Number(this.getAttribute('index')));
  }
}
