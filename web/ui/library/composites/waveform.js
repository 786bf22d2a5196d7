// The waveform of a sound: amplitudes (0 to 255) drawn on a canvas that takes its box's size.
import { composite, flag, list, textOf } from './composite.js';

/** At most one bar per pixel column, each the loudest of the amplitudes it stands for, so the whole sound fits. */
export function barsOf(amplitudes, width) {
  const columns = Math.min(amplitudes.length, Math.max(1, Math.floor(width)));
  return Array.from({ length: columns }, (_, column) => {
    const from = Math.floor((column * amplitudes.length) / columns);
    const to = Math.max(from + 1, Math.floor(((column + 1) * amplitudes.length) / columns));
    return Math.max(...amplitudes.slice(from, to));
  });
}

/** Draws amplitudes (0 to 255) as centred bars with a gradient, then a faint centre line. */
export function drawWaveform(canvas, amplitudes) {
  const context = canvas.getContext('2d');
  const { width, height } = canvas;
  context.fillStyle = '#1a1a1a';
  context.fillRect(0, 0, width, height);
  const data = barsOf(list(amplitudes), width);
  if (data.length > 0) {
    const slot = width / data.length;
    const bar = Math.max(1, slot * 0.8);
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

// Repaints whenever the canvas box changes size, keyed by the instance's store.
const resizeObservers = new WeakMap();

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
      loading: flag(props.isLoading),
    }),
  },
  handlers: {
    handleBeforeMount: (deps) => {
      const observer = new ResizeObserver(() => paint(deps));
      resizeObservers.set(deps.store, observer);
      return () => observer.disconnect();
    },
    handleAfterMount: (deps) => resizeObservers.get(deps.store).observe(deps.refs.canvas),
    handleOnUpdate: (deps) => {
      deps.render();
      paint(deps);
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
