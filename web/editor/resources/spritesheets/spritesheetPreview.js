// vlm-spritesheet-preview: one clip of a sprite sheet played on a black canvas that matches its box.
import { composite, flag, textOf } from '../../../ui/library/composites/composite.js';
import { frameAt, frameDrawing, playbackOffset } from './previewFrames.js';

const STATUS_TEXT = { loading: 'Loading preview...', error: 'Failed to load preview' };
const players = new WeakMap(); // store -> {image, frame request, load generation}

const playerOf = (deps) => {
  if (!players.has(deps.store)) players.set(deps.store, { image: null, request: 0, generation: 0 });
  return players.get(deps.store);
};

function drawFrame(deps, offset) {
  const canvas = deps.refs.canvas;
  const context = canvas?.getContext?.('2d');
  const { image } = playerOf(deps);
  if (!context || !image) return;
  const box = { width: Math.max(1, canvas.clientWidth), height: Math.max(1, canvas.clientHeight) };
  canvas.width = box.width;
  canvas.height = box.height;
  context.fillStyle = '#000000';
  context.fillRect(0, 0, box.width, box.height);
  const frame = frameAt(deps.props.atlas, deps.props.animation, offset);
  const { sx, sy, sw, sh, dx, dy, dw, dh } = frameDrawing(frame, box, image);
  if (sw > 0 && sh > 0) context.drawImage(image, sx, sy, sw, sh, dx, dy, dw, dh);
}

function stop(deps) {
  cancelAnimationFrame(playerOf(deps).request);
}

/** Draws the first frame, then, unless paused, one frame per animation frame at the clip's rate. */
function play(deps) {
  stop(deps);
  const player = playerOf(deps);
  drawFrame(deps, 0);
  if (flag(deps.props.paused) || !(deps.props.animation?.frames?.length > 1)) return;
  const started = performance.now();
  let shown = 0;
  const tick = (now) => {
    const { offset, done } = playbackOffset(deps.props.animation, now - started);
    if (offset !== shown) drawFrame(deps, offset);
    shown = offset;
    if (!done) player.request = requestAnimationFrame(tick);
  };
  player.request = requestAnimationFrame(tick);
}

async function load(deps) {
  const player = playerOf(deps);
  const generation = player.generation + 1;
  player.generation = generation;
  stop(deps);
  player.image = null;
  const { fileId, src } = deps.props;
  if (!fileId && !src) {
    deps.store.setStatus({ status: 'empty' });
    deps.render();
    return;
  }
  deps.store.setStatus({ status: 'loading' });
  deps.render();
  try {
    const url = src || (await deps.projectService.getFileContent(fileId)).url;
    const image = new Image();
    image.src = url;
    await image.decode();
    if (player.generation !== generation) return;
    player.image = image;
    deps.store.setStatus({ status: 'ready' });
  } catch (error) {
    if (player.generation !== generation) return;
    console.error('[spritesheetPreview] load failed:', error);
    deps.store.setStatus({ status: 'error' });
  }
  deps.render();
  if (player.image) play(deps);
}

export const spritesheetPreview = composite({
  name: 'vlm-spritesheet-preview',
  props: ['fileId', 'src', 'atlas', 'animation', 'paused', 'emptyLabel', 'w', 'h'],
  template: [{ 'lmcr-view class=box :w=${w} :h=${h}': [
    { 'canvas#canvas class=canvas': [] },
    { '$if message': [{ 'lmcr-view class=message av=c ah=c': [{ 'lmcr-text s=sm c=mu': '${message}' }] }] },
  ] }],
  refs: { canvas: {} },
  styles: {
    '.box': { position: 'relative', background: '#000000' },
    '.canvas': { display: 'block', width: '100%', height: '100%' },
    '.message': { position: 'absolute', inset: '0' },
  },
  store: {
    createInitialState: () => ({ status: 'idle' }),
    selectViewData: ({ state, props }) => ({
      w: props.w ?? 'f', h: props.h ?? '160',
      message: state.status === 'empty' ? textOf(props.emptyLabel) : STATUS_TEXT[state.status] ?? '',
    }),
    setStatus: ({ state }, { status }) => { state.status = status; },
  },
  handlers: {
    handleAfterMount: (deps) => load(deps),
    handleBeforeMount: (deps) => () => {
      stop(deps);
      playerOf(deps).generation += 1;
    },
    handleOnUpdate: (deps, { changedProp }) => {
      deps.render();
      if (changedProp === 'fileId' || changedProp === 'src') load(deps);
      else if (['atlas', 'animation', 'paused'].includes(changedProp) && playerOf(deps).image) play(deps);
    },
  },
});
