// vlm-layout-editor-canvas: the layout drawn at the project resolution with the selected element's frame.
// Frame drags and arrow keys go out on the application event bus ("border-drag-start/move/end" with the
// pointer in canvas pixels, "layoutEditorCanvas.keyboardNavigationMoved"); the page turns them into element
// changes. Each draw supersedes the one before; the selected element's measured size follows every draw.
// A draw that fails shows its message over the canvas until one succeeds.
import { composite } from '../../../ui/library/composites/composite.js';
import { renderErrorText } from '../../previews/renderErrorOverlay.js';

export const KEYBOARD_MOVED = 'layoutEditorCanvas.keyboardNavigationMoved';
export const KEYBOARD_FINAL_SAVE_MS = 1000;

const EDGES = ['left', 'right', 'top', 'bottom'].map((edge) => ({ [`div class="edge selected-border-resize-${edge}" data-edge=${edge}`]: [] }));

const runtimes = new WeakMap();

// Per element, keyed by its store (the same object in its methods and its handlers).
function runtimeOf(store) {
  let runtime = runtimes.get(store);
  if (!runtime) {
    runtime = {
      renderId: 0, ready: Promise.resolve(), graphicsService: null, resolution: null, fileUrls: new Map(),
      assetsLoaded: false, selection: null, measuredId: undefined, keyTimer: undefined,
    };
    runtimes.set(store, runtime);
  }
  return runtime;
}

const percent = (value, total) => `${(value / total) * 100}%`;

/** Loads what `assetsOf(fileUrl)` names; on failure the file URL cache is cleared and loading runs once more. */
async function loadFiles(runtime, assetsOf, fileUrl) {
  const cachedUrl = (fileId) => {
    if (!runtime.fileUrls.has(fileId)) runtime.fileUrls.set(fileId, Promise.resolve(fileUrl(fileId)));
    return runtime.fileUrls.get(fileId);
  };
  const load = async () => runtime.graphicsService.loadAssets(await assetsOf(cachedUrl));
  try {
    await load();
  } catch (error) {
    console.warn('[layoutEditorCanvas] file loading failed, retrying:', error);
    runtime.fileUrls.clear();
    await load();
  }
}

export const layoutEditorCanvas = composite({
  name: 'vlm-layout-editor-canvas',
  methods: {
    /** Shapes the canvas to `resolution` and starts `graphicsService` drawing into it. */
    mountCanvas({ graphicsService, resolution }) {
      const runtime = runtimeOf(this.store);
      const { viewport, canvas } = this.deps.refs;
      viewport.style.setProperty('aspect-ratio', `${resolution.width} / ${resolution.height}`);
      Object.assign(runtime, { graphicsService, resolution, assetsLoaded: false });
      runtime.ready = graphicsService.init({ canvas, width: resolution.width, height: resolution.height });
      return runtime.ready;
    },

    /** The next draw loads the files again (new elements may name new ones). */
    invalidateFiles() {
      runtimeOf(this.store).assetsLoaded = false;
    },

    /**
     * Draws the state `renderState()` gives once the files `assetsOf(fileUrl)` names are loaded; a newer draw
     * makes this one stop at its next step. Sends "selection-measured" with the selected element's metrics.
     */
    async draw({ renderState, assetsOf, fileUrl, selected }) {
      const runtime = runtimeOf(this.store);
      const request = ++runtime.renderId;
      const current = () => request === runtime.renderId;
      try {
        await runtime.ready;
        if (!current() || !runtime.graphicsService) return false;
        if (!runtime.assetsLoaded && assetsOf) {
          runtime.assetsLoaded = true;
          await loadFiles(runtime, assetsOf, fileUrl).catch((error) => console.error('[layoutEditorCanvas] file loading failed:', error));
          if (!current()) return false;
        }
        const state = renderState();
        if (!state || !current()) return false;
        runtime.graphicsService.render({ ...state, id: `layout-editor-${request}` });
        this.deps.refs.renderError.message = '';
        sendMeasured(this.deps, runtime, selected);
        placeFrame(this.deps, runtime);
        return true;
      } catch (error) {
        console.error('[layoutEditorCanvas] render failed:', error);
        if (current()) this.deps.refs.renderError.message = renderErrorText(error);
        return false;
      }
    },

    /**
     * Frames `selected` where the renderer drew it, with the handles of `edges`; nothing selected or not drawn
     * hides the frame. A newly selected element is measured as last drawn.
     */
    showSelection({ edges = [], selected }) {
      const runtime = runtimeOf(this.store);
      runtime.selection = selected?.id ? { edges, selected } : null;
      if (runtime.graphicsService && selected?.id !== runtime.measuredId) sendMeasured(this.deps, runtime, selected);
      placeFrame(this.deps, runtime);
    },
  },
  template: [{ 'div#viewport class=viewport': [
    { 'div#canvas class=canvas data-testid=layout-editor-canvas': [] },
    { 'div#frame class=frame data-testid=layout-editor-frame': EDGES },
    { 'vlm-render-error-overlay#renderError': [] },
  ] }],
  refs: {
    window: { eventListeners: { keydown: { handler: 'handleWindowKeyDown' } } },
    frame: { eventListeners: { pointerdown: { handler: 'handleFramePointerDown' } } },
    viewport: {},
    canvas: {},
    renderError: {},
  },
  styles: {
    '.viewport': { position: 'relative', width: '100%', 'aspect-ratio': '16 / 9', background: '#000' },
    '.canvas': { position: 'absolute', inset: '0' },
    '.frame': { position: 'absolute', display: 'none', 'min-width': '8px', 'min-height': '8px', outline: '2px solid #3b82f6', cursor: 'move', 'touch-action': 'none' },
    '.edge': { position: 'absolute', background: 'transparent' },
    '.selected-border-resize-left, .selected-border-resize-right': { top: '0', bottom: '0', width: '8px', cursor: 'ew-resize' },
    '.selected-border-resize-top, .selected-border-resize-bottom': { left: '0', right: '0', height: '8px', cursor: 'ns-resize' },
    '.selected-border-resize-left': { left: '-4px' },
    '.selected-border-resize-right': { right: '-4px' },
    '.selected-border-resize-top': { top: '-4px' },
    '.selected-border-resize-bottom': { bottom: '-4px' },
  },
  handlers: {
    handleBeforeMount: (deps) => () => clearTimeout(runtimeOf(deps.store).keyTimer),
    handleFramePointerDown: (deps, { _event }) => startDrag(deps, _event),
    handleWindowKeyDown: (deps, { _event }) => arrowKey(deps, _event),
  },
  store: {
    createInitialState: () => ({}),
    selectViewData: () => ({}),
  },
});

// The frame follows the renderer's bounds of the selection, so it fits texts, flow children and anchored parents.
function placeFrame(deps, runtime) {
  const { frame } = deps.refs;
  if (!frame) return;
  const { resolution, selection } = runtime;
  const box = selection && runtime.graphicsService?.elementBounds?.(selection.selected.id);
  if (!box || !(resolution?.width > 0)) {
    frame.style.setProperty('display', 'none');
    return;
  }
  frame.style.setProperty('display', 'block');
  frame.style.setProperty('left', percent(box.x, resolution.width));
  frame.style.setProperty('top', percent(box.y, resolution.height));
  frame.style.setProperty('width', percent(box.width, resolution.width));
  frame.style.setProperty('height', percent(box.height, resolution.height));
  for (const handle of frame.querySelectorAll('[data-edge]')) handle.hidden = !selection.edges.includes(handle.dataset.edge);
}

function measured(graphicsService, selected) {
  if (!selected?.id) return null;
  const size = graphicsService.measureElement?.(selected.id);
  if (!size) return { id: selected.id, type: selected.type };
  return { id: selected.id, type: selected.type, width: Math.round(size.width), height: Math.round(size.height), measuredWidth: Math.round(size.width) };
}

function sendMeasured(deps, runtime, selected) {
  runtime.measuredId = selected?.id;
  deps.dispatchEvent(new CustomEvent('selection-measured', { detail: measured(runtime.graphicsService, selected), bubbles: true, composed: true }));
}

/** The pointer in canvas pixels. */
function canvasPoint(deps, event) {
  const runtime = runtimeOf(deps.store);
  const box = deps.refs.viewport.getBoundingClientRect();
  const scale = runtime.resolution.width / box.width;
  return { x: Math.round((event.clientX - box.left) * scale), y: Math.round((event.clientY - box.top) * scale) };
}

// Pointer moves are coalesced to one bus event per animation frame; the release sends the last position.
function startDrag(deps, down) {
  if (down.button !== 0 || !runtimeOf(deps.store).resolution || !deps.refs.viewport.getBoundingClientRect().width) return;
  down.preventDefault();
  const edge = down.target?.dataset?.edge;
  const targetId = edge ? `selected-border-resize-${edge}` : 'selected-border';
  const bus = deps.subject;
  bus.dispatch('border-drag-start', { targetId, ...canvasPoint(deps, down) });
  let latest = null;
  let frame = 0;
  const sendMove = () => {
    frame = 0;
    if (latest) bus.dispatch('border-drag-move', { targetId, ...latest });
    latest = null;
  };
  const move = (event) => {
    latest = canvasPoint(deps, event);
    frame ||= requestAnimationFrame(sendMove);
  };
  const up = (event) => {
    window.removeEventListener('pointermove', move);
    window.removeEventListener('pointerup', up);
    cancelAnimationFrame(frame);
    bus.dispatch('border-drag-end', { targetId, ...canvasPoint(deps, event) });
  };
  window.addEventListener('pointermove', move);
  window.addEventListener('pointerup', up);
}

const typing = (event) => event.composedPath().some((node) => ['INPUT', 'SELECT', 'TEXTAREA'].includes(node.tagName) || node.isContentEditable);

// Arrow keys over a selection go out as moves (resizes with Meta); a final event follows 1000 ms after the last.
function arrowKey(deps, event) {
  const runtime = runtimeOf(deps.store);
  if (!event.key?.startsWith('Arrow') || typing(event) || !runtime.selection) return;
  event.preventDefault();
  deps.subject.dispatch(KEYBOARD_MOVED, { key: event.key, shiftKey: event.shiftKey, resize: event.metaKey });
  clearTimeout(runtime.keyTimer);
  runtime.keyTimer = setTimeout(() => deps.subject.dispatch(KEYBOARD_MOVED, { final: true }), KEYBOARD_FINAL_SAVE_MS);
}
