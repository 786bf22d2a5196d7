// Page outline (headings of a target element) and the waveform canvas.
import { composite, list, send, textOf } from './composite.js';

export const pageOutline = composite({
  name: 'lmcr-page-outline',
  props: ['targetId', 'scrollContainerId', 'offsetTop'],
  template: [{
    'lmcr-view g=xs': [{ '$for heading in headings': [{
      'lmcr-view class=heading cur=pointer data-index=${heading.index} :pl=${heading.indent}': [{ 'lmcr-text s=sm c=mu': '${heading.label}' }],
    }] }],
  }],
  refs: { '.heading': { eventListeners: { click: { handler: 'handleHeadingClick' } } } },
  store: {
    createInitialState: () => ({ headings: [] }),
    selectViewData: ({ state }) => ({ headings: state.headings }),
    setHeadings: ({ state }, { headings }) => { state.headings = headings; },
  },
  handlers: {
    handleAfterMount: (deps) => {
      const target = document.getElementById(textOf(deps.props.targetId));
      const headings = target ? [...target.querySelectorAll('h1, h2, h3, h4, [data-outline]')] : [];
      deps.store.setHeadings({
        headings: headings.map((node, index) => ({ index, label: textOf(node.textContent).trim(), indent: `${(Number(node.localName[1]) || 1) * 8 - 8}` })),
      });
      deps.render();
    },
    handleHeadingClick: (deps, { _event }) => {
      const index = Number(_event.currentTarget.dataset.index);
      const target = document.getElementById(textOf(deps.props.targetId));
      const node = target ? target.querySelectorAll('h1, h2, h3, h4, [data-outline]')[index] : null;
      const container = document.getElementById(textOf(deps.props.scrollContainerId));
      if (node && container) container.scrollTo({ top: node.offsetTop - Number(deps.props.offsetTop ?? 0), behavior: 'smooth' });
      send(deps, 'onItemClick', { index, label: node?.textContent ?? '' });
    },
  },
});

/** Draws amplitudes (0 to 255) as centred bars with a gradient, then a faint centre line. */
export function drawWaveform(canvas, amplitudes) {
  const context = canvas.getContext('2d');
  const { width, height } = canvas;
  context.fillStyle = '#1a1a1a';
  context.fillRect(0, 0, width, height);
  const data = list(amplitudes);
  if (data.length > 0) {
    const slot = Math.max(1, width / data.length);
    const bar = slot * 0.8;
    const gradient = context.createLinearGradient(0, 0, 0, height);
    gradient.addColorStop(0, '#404040');
    gradient.addColorStop(0.5, '#A1A1A1');
    gradient.addColorStop(1, '#404040');
    context.fillStyle = gradient;
    data.forEach((amplitude, i) => {
      const barHeight = (amplitude / 255) * height * 0.85;
      context.fillRect(i * slot, (height - barHeight) / 2, bar, barHeight);
    });
  }
  context.fillStyle = 'rgba(255, 255, 255, 0.1)';
  context.fillRect(0, Math.floor(height / 2), width, 1);
}

export const waveform = composite({
  name: 'lmcr-waveform',
  props: ['w', 'h', 'cur', 'waveformData', 'isLoading'],
  template: [{
    'lmcr-view pos=rel :w=${w} :h=${h} :cur=${cur}': [
      { 'canvas#canvas': [] },
      { '$if loading': [{ 'lmcr-view pos=abs edge=f av=c ah=c': [{ 'lmcr-text s=xs c=mu': 'Loading…' }] }] },
    ],
  }],
  refs: { canvas: {} },
  styles: { canvas: { width: '100%', height: '100%', display: 'block' } },
  store: {
    selectViewData: ({ props }) => ({
      w: textOf(props.w ?? '250'), h: textOf(props.h ?? '150'), cur: props.cur ?? null,
      loading: props.isLoading === true || props.isLoading === 'true' || props.isLoading === '',
    }),
  },
  handlers: {
    handleAfterMount: (deps) => requestAnimationFrame(() => paint(deps)),
    handleOnUpdate: (deps) => {
      deps.render();
      requestAnimationFrame(() => paint(deps));
    },
  },
});

function paint(deps) {
  const canvas = deps.refs.canvas;
  if (!canvas) return;
  const box = canvas.getBoundingClientRect();
  canvas.width = Math.max(1, Math.round(box.width));
  canvas.height = Math.max(1, Math.round(box.height));
  drawWaveform(canvas, deps.props.waveformData);
}
