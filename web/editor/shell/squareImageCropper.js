// vlm-square-image-cropper: a 320-pixel square viewport in which the user drags and zooms a picture, and
// the square under it cut out as a PNG.
import { composite, send } from '../../ui/library/composites/composite.js';
import { centredOffset, clampOffset, clampZoom, cropSelection, croppedName, displayedSize, maxZoom, VIEWPORT, ZOOM_STEP, zoomAround } from './cropMath.js';

const PNG = 'image/png';
const runtimes = new WeakMap(); // store -> {url, file, drag}

function runtimeOf(store) {
  if (!runtimes.has(store)) runtimes.set(store, { url: null, file: null, drag: null, loads: 0 });
  return runtimes.get(store);
}

function decode(url) {
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => resolve(image);
    image.onerror = () => reject(new Error('Unable to load image'));
    image.src = url;
  });
}

function drawPicture(deps) {
  const state = deps.store.getState();
  const picture = deps.refs.picture;
  if (!picture || !state.imageWidth) return;
  const size = displayedSize(state.zoomLevel, state.imageWidth, state.imageHeight);
  picture.style.setProperty('width', `${size.width}px`);
  picture.style.setProperty('height', `${size.height}px`);
  picture.style.setProperty('transform', `translate(${state.offsetX}px, ${state.offsetY}px)`);
  picture.src = runtimeOf(deps.store).url;
}

function redraw(deps) {
  deps.render();
  drawPicture(deps);
}

async function loadFile(deps, file) {
  const runtime = runtimeOf(deps.store);
  if (runtime.url) URL.revokeObjectURL(runtime.url);
  runtime.url = null;
  runtime.file = file ?? null;
  deps.store.reset();
  redraw(deps);
  if (!file) return;
  send(deps, 'ready-state-changed', { isReady: false });
  const url = URL.createObjectURL(file);
  runtime.url = url;
  try {
    const image = await decode(url);
    if (runtime.file !== file) {
      URL.revokeObjectURL(url);
      return;
    }
    const { naturalWidth: width, naturalHeight: height } = image;
    const offset = centredOffset(width, height);
    deps.store.loaded({ width, height, offsetX: offset.x, offsetY: offset.y });
    redraw(deps);
    send(deps, 'ready-state-changed', { isReady: true });
  } catch {
    if (runtime.file !== file) return;
    send(deps, 'ready-state-changed', { isReady: false });
  }
}

function setZoom(deps, zoom) {
  const state = deps.store.getState();
  if (!state.imageWidth) return;
  const next = clampZoom(zoom, state.imageWidth, state.imageHeight);
  const offset = zoomAround({ x: state.offsetX, y: state.offsetY }, state.zoomLevel, next, state.imageWidth, state.imageHeight);
  deps.store.setView({ zoomLevel: next, offsetX: offset.x, offsetY: offset.y });
  redraw(deps);
}

async function cropFile() {
  const runtime = runtimeOf(this.store);
  const state = this.store.getState();
  if (!runtime.file) throw new Error('Image file is required.');
  if (!state.imageWidth) throw new Error('Image crop is not ready.');
  const url = URL.createObjectURL(runtime.file);
  try {
    const image = await decode(url);
    const selection = cropSelection({
      zoom: state.zoomLevel, offset: { x: state.offsetX, y: state.offsetY }, width: state.imageWidth, height: state.imageHeight,
    });
    const side = Math.min(Math.max(selection.side, 1), Math.min(state.imageWidth, state.imageHeight));
    const canvas = document.createElement('canvas');
    canvas.width = selection.output;
    canvas.height = selection.output;
    const context = canvas.getContext('2d');
    if (!context) throw new Error('Unable to create crop canvas context');
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = 'high';
    context.drawImage(image, selection.x, selection.y, side, side, 0, 0, selection.output, selection.output);
    const blob = await new Promise((resolve) => { canvas.toBlob(resolve, PNG, 0.92); });
    if (!blob) throw new Error(`Failed to create ${PNG} thumbnail blob`);
    return new File([blob], croppedName(runtime.file.name), { type: PNG, lastModified: Date.now() });
  } finally {
    URL.revokeObjectURL(url);
  }
}

export const squareImageCropper = composite({
  name: 'vlm-square-image-cropper',
  props: ['file'],
  methods: {
    getCroppedFile() {
      return cropFile.call(this);
    },
  },
  template: [{
    'lmcr-view g=sm': [
      { 'div#viewport class=viewport data-dragging=${dragging} data-loaded=${loaded} data-testid=crop-viewport': [
        { 'img#picture class=picture': [] },
        { '$if loading': [{ 'lmcr-text class=loadingText s=sm c=mu': 'Loading image...' }] },
      ] },
      { 'lmcr-view d=h av=c g=sm': [
        { 'lmcr-button#zoomOut v=se s=sm data-testid=zoom-out': '-' },
        { 'lmcr-slider#zoom class=zoomSlider :min=1 :max=${max} :step=0.1 :value=${zoom} data-testid=zoom-slider w=1fg': [] },
        { 'lmcr-button#zoomIn v=se s=sm data-testid=zoom-in': '+' },
        { 'lmcr-text s=sm data-testid=zoom-percent': '${percent}%' },
      ] },
    ],
  }],
  refs: {
    viewport: { eventListeners: { mousedown: { handler: 'handleDragStart' }, wheel: { handler: 'handleWheel', preventDefault: true } } },
    zoom: { eventListeners: { 'value-input': { handler: 'handleSlider' }, 'value-change': { handler: 'handleSlider' } } },
    zoomOut: { eventListeners: { click: { handler: 'handleZoomOut' } } },
    zoomIn: { eventListeners: { click: { handler: 'handleZoomIn' } } },
    picture: { eventListeners: {} },
  },
  styles: {
    '.viewport': { position: 'relative', width: `${VIEWPORT}px`, height: `${VIEWPORT}px`, overflow: 'hidden', background: 'var(--muted)', 'border-radius': '8px', 'user-select': 'none' },
    '.viewport[data-loaded="true"]': { cursor: 'grab' },
    '.viewport[data-dragging="true"]': { cursor: 'grabbing' },
    '.picture': { position: 'absolute', left: '0', top: '0', 'max-width': 'none', 'pointer-events': 'none', 'transform-origin': '0 0' },
    '.viewport[data-loaded="false"] .picture': { display: 'none' },
    '.loadingText': { position: 'absolute', inset: '0', display: 'flex', 'align-items': 'center', 'justify-content': 'center' },
  },
  store: {
    createInitialState: () => ({ imageWidth: 0, imageHeight: 0, zoomLevel: 1, offsetX: 0, offsetY: 0, isDragging: false }),
    selectViewData: ({ state }) => ({
      loaded: String(state.imageWidth > 0),
      loading: state.imageWidth === 0,
      dragging: String(state.isDragging),
      max: maxZoom(state.imageWidth, state.imageHeight),
      zoom: state.zoomLevel,
      percent: Math.round(state.zoomLevel * 100),
    }),
    reset: ({ state }) => Object.assign(state, { imageWidth: 0, imageHeight: 0, zoomLevel: 1, offsetX: 0, offsetY: 0, isDragging: false }),
    loaded: ({ state }, { width, height, offsetX, offsetY }) => Object.assign(state, { imageWidth: width, imageHeight: height, zoomLevel: 1, offsetX, offsetY }),
    setView: ({ state }, view) => { Object.assign(state, view); },
  },
  handlers: {
    handleAfterMount: (deps) => {
      loadFile(deps, deps.props.file);
    },
    handleBeforeMount: (deps) => () => {
      const runtime = runtimeOf(deps.store);
      runtime.drag?.stop();
      if (runtime.url) URL.revokeObjectURL(runtime.url);
      runtime.url = null;
      runtime.file = null;
    },
    handleOnUpdate: (deps, { changedProp }) => {
      if (changedProp === 'file' && deps.props.file !== runtimeOf(deps.store).file) loadFile(deps, deps.props.file);
      else redraw(deps);
    },
    handleDragStart: (deps, { _event }) => {
      const state = deps.store.getState();
      if (_event.button !== 0 || !state.imageWidth) return;
      _event.preventDefault();
      const runtime = runtimeOf(deps.store);
      const start = { x: _event.clientX, y: _event.clientY, offsetX: state.offsetX, offsetY: state.offsetY };
      const move = (event) => {
        const now = deps.store.getState();
        const offset = clampOffset({ x: start.offsetX + event.clientX - start.x, y: start.offsetY + event.clientY - start.y }, now.zoomLevel, now.imageWidth, now.imageHeight);
        deps.store.setView({ offsetX: offset.x, offsetY: offset.y });
        drawPicture(deps);
      };
      const stop = () => {
        window.removeEventListener('mousemove', move);
        window.removeEventListener('mouseup', stop);
        window.removeEventListener('blur', stop);
        runtime.drag = null;
        deps.store.setView({ isDragging: false });
        redraw(deps);
      };
      runtime.drag = { stop };
      window.addEventListener('mousemove', move);
      window.addEventListener('mouseup', stop);
      window.addEventListener('blur', stop);
      deps.store.setView({ isDragging: true });
      redraw(deps);
    },
    handleWheel: (deps, { _event }) => setZoom(deps, deps.store.getState().zoomLevel + (_event.deltaY < 0 ? ZOOM_STEP : -ZOOM_STEP)),
    handleSlider: (deps, { _event }) => {
      const value = Number(_event.detail?.value);
      if (Number.isFinite(value)) setZoom(deps, value);
    },
    handleZoomOut: (deps) => setZoom(deps, deps.store.getState().zoomLevel - ZOOM_STEP),
    handleZoomIn: (deps) => setZoom(deps, deps.store.getState().zoomLevel + ZOOM_STEP),
  },
});
