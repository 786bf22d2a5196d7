// The editor's one graphics service: owns a renderer at a time, loads project media into it through the media
// server, and can run a story on it with effects, interactions and key bindings wired as in the player.
import { Ticker } from 'pixi.js';
import { withNormalizedKeyboard } from '../../export/keyboardMap.js';
import { dataUrlToArrayBuffer, isDataUrl } from '../../media/dataUrls.js';
import { rewriteAssetForRenderer } from '../../media/mediaUrls.js';
import {
  createEffectRunner, createEngine, createNoopPersistence, createSaveLoadPreprocessor, mutedRenderState,
} from '../../runtime/index.js';
import { applicationPlugins, captureSaveThumbnail, createImagePreloader, createVelmoraGraphics } from '../index.js';
import { assetClassOf } from './assetClasses.js';
import { createAssetBufferManager } from './assetBufferManager.js';
import { runDialogueSpriteProbe } from './dialogueSpriteProbe.js';
import { createInteractionQueue } from './interactionQueue.js';
import { createManagedSoundDecoder } from './soundDecoder.js';

const BORDER_EVENTS = { dragStart: 'border-drag-start', dragMove: 'border-drag-move', dragEnd: 'border-drag-end' };
const isBorderTarget = (id) => typeof id === 'string' && (id === 'selected-border' || id.startsWith('selected-border-resize-'));
const isPositiveInteger = (value) => Number.isInteger(value) && value > 0;

function requireResolution(width, height) {
  if (!isPositiveInteger(width) || !isPositiveInteger(height)) {
    throw new Error('Graphics runtime resolution is required and must include positive integer width and height values.');
  }
}

function requirePixelScale(pixelScale) {
  if (!(typeof pixelScale === 'number' && pixelScale > 0 && pixelScale <= 1)) {
    throw new Error('Graphics runtime pixel scale must be a number above 0 and at most 1.');
  }
}

/** While the renderer starts, passive capturing wheel listeners are registered as active, so previews can scroll. */
async function withActiveWheelListeners(run) {
  const original = EventTarget.prototype.addEventListener;
  EventTarget.prototype.addEventListener = function addEventListener(type, listener, options) {
    const patched = type === 'wheel' && typeof options === 'object' && options?.passive && options?.capture
      ? { ...options, passive: false } : options;
    return original.call(this, type, listener, patched);
  };
  try {
    return await run();
  } finally {
    EventTarget.prototype.addEventListener = original;
  }
}

const actionsOf = (payload) => payload?.actions ?? payload?.payload?.actions;

export function createGraphicsService({ subject, projectMediaOrigin } = {}) {
  let renderer = null;
  let ticker = null;
  let buffers = createAssetBufferManager();
  let generation = 0;
  let lifecycle = Promise.resolve();
  let loading = Promise.resolve();
  let engine = null;
  let effectRunner = null;
  let projectData = null;
  let beforeHandleActions = null;
  let prepareSaveLoad = null;
  let keyboardEnabled = true;
  let muted = false;
  let suppressedRenders = 0;
  let deferredBatch = null;
  let probeResult = null;
  const classes = new Map();
  const fontFaces = new Set();
  const sounds = createManagedSoundDecoder();

  const interactions = createInteractionQueue({
    async process(name, received) {
      // As in an exported build: slot actions take the clicked slot, and a save carries the story's thumbnail.
      const payload = prepareSaveLoad ? await prepareSaveLoad(name, received) : received;
      let actions = actionsOf(payload);
      const eventContext = { _event: payload._event };
      if (beforeHandleActions) {
        const replaced = await beforeHandleActions(actions, eventContext);
        if (replaced !== undefined) actions = replaced;
      }
      engine?.handleActions(actions, eventContext);
    },
  });

  function handleRendererEvent(name, payload) {
    const targetId = payload?._event?.id ?? payload?.id;
    if (Object.hasOwn(BORDER_EVENTS, name) && isBorderTarget(targetId)) {
      const detail = name === 'dragMove'
        ? { x: Math.round(payload?._event?.x ?? payload?.x ?? 0), y: Math.round(payload?._event?.y ?? payload?.y ?? 0), targetId }
        : { targetId };
      subject?.dispatch(BORDER_EVENTS[name], detail);
      return;
    }
    if (!engine) return;
    if (name === 'renderComplete') {
      if (payload?.aborted !== true) engine.handleInternalAction('markLineCompleted', {});
      return;
    }
    if (actionsOf(payload)) interactions.submit(name, payload);
  }

  /** Renders outside the effect runner (re-renders and previews); a bad state is reported, not thrown. */
  function renderStateSafely(state) {
    try {
      renderer.render(state);
    } catch (error) {
      console.error('[graphicsService] Failed to render', error);
    }
  }

  function releaseUnusedSounds(state) {
    const used = new Set((state.audio ?? []).map((node) => node.src));
    for (const key of sounds.keys()) {
      if (!used.has(key) && classes.get(key) === 'audio') {
        sounds.unload(key);
        renderer.soundCache?.remove(key);
      }
    }
  }

  function deferUndecodedAudio(state) {
    const waiting = (state.audio ?? []).filter((node) => buffers.has(node.src) && !sounds.has(node.src));
    if (waiting.length === 0) return state;
    const keys = [...new Set(waiting.map((node) => node.src))].sort();
    const batchKey = keys.join('\n');
    if (deferredBatch?.key !== batchKey) {
      const batch = { key: batchKey };
      deferredBatch = batch;
      ensureAudioAssetsLoaded(keys)
        .then(() => {
          if (deferredBatch === batch && engine) renderEngineState({ deferAudio: false });
        })
        .catch((error) => console.error('[graphicsService] Failed to decode deferred audio render assets', error));
    }
    const skipped = new Set(keys);
    return { ...state, audio: state.audio.filter((node) => !skipped.has(node.src)) };
  }

  function prepareEngineState(state, { skipAudio = false, deferAudio = true } = {}) {
    let next = keyboardEnabled ? withNormalizedKeyboard(state) : { ...state, global: { ...state.global } };
    if (!keyboardEnabled) delete next.global.keyboard;
    if (muted || skipAudio) next = mutedRenderState(next);
    else if (deferAudio) next = deferUndecodedAudio(next);
    return { ...next, animations: next.animations ?? [] };
  }

  /** The state the effect runner hands over, drawn as it is; failures go back to the runner, which completes the line. */
  function renderRunnerState(state) {
    const prepared = prepareEngineState(state);
    renderer.render(prepared);
    releaseUnusedSounds(prepared);
    return prepared;
  }

  /** The engine's current state drawn again, for example once deferred sounds are decoded. */
  function renderEngineState(options = {}) {
    const prepared = prepareEngineState(engine.selectRenderState(), options);
    renderStateSafely(prepared);
    releaseUnusedSounds(prepared);
    return prepared;
  }

  async function destroyNow() {
    interactions.dropPending();
    ticker?.stop();
    ticker?.destroy();
    ticker = null;
    if (renderer) {
      try {
        renderer.setAnimationPlaybackMode('manual');
      } catch {
        // A renderer that never finished starting has no animation bus to switch.
      }
      renderer.destroy();
      renderer = null;
      prepareSaveLoad = null;
    }
    for (const face of fontFaces) document.fonts.delete(face);
    fontFaces.clear();
    sounds.clear();
    classes.clear();
    buffers.clear();
  }

  /**
   * Starts a renderer of `width` by `height` stage pixels; `pixelScale` (at most 1) draws it into a canvas of
   * fewer pixels, for previews that redraw every frame.
   */
  function init({ canvas, beforeHandleActions: before, width, height, pixelScale = 1 } = {}) {
    lifecycle = lifecycle.catch(() => undefined).then(async () => {
      if (renderer) await destroyNow();
      requireResolution(width, height);
      requirePixelScale(pixelScale);
      generation += 1;
      beforeHandleActions = before ?? null;
      ticker = new Ticker();
      ticker.start();
      buffers = createAssetBufferManager();
      const next = createVelmoraGraphics();
      await withActiveWheelListeners(() => next.init({ width, height, pixelScale, plugins: applicationPlugins(), eventHandler: handleRendererEvent }));
      renderer = next;
      prepareSaveLoad = createSaveLoadPreprocessor({
        captureThumbnail: () => captureSaveThumbnail(next),
        preloadImage: createImagePreloader(next),
        onPreloadFailure: (error) => console.warn('[graphicsService] Failed to preload save thumbnail image.', error),
      });
      if (canvas) attachCanvas(canvas);
    });
    return lifecycle;
  }

  function attachCanvas(container) {
    if (!renderer || !container) return;
    const view = renderer.canvas;
    view.style.setProperty('width', '100%');
    view.style.setProperty('height', '100%');
    view.style.setProperty('display', 'block');
    if (container.firstChild && container.firstChild !== view) container.replaceChild(view, container.firstChild);
    else if (!container.firstChild) container.append(view);
  }

  function isLoaded(key) {
    if (classes.get(key) === 'audio') return sounds.has(key);
    return classes.has(key);
  }

  async function fetchEntry(key, entry) {
    if (isDataUrl(entry.url)) return { [key]: { buffer: dataUrlToArrayBuffer(entry.url), type: entry.type, source: 'buffer' } };
    try {
      await buffers.load({ [key]: entry });
    } catch {
      await buffers.load({ [key]: entry });
    }
    if (entry.url?.startsWith('blob:')) URL.revokeObjectURL(entry.url);
    return { [key]: buffers.getBufferMap()[key] };
  }

  async function loadNow(assetMap, forGeneration) {
    const wanted = Object.entries(assetMap ?? {})
      .map(([key, entry]) => [key, rewriteAssetForRenderer(entry, { projectMediaOrigin })])
      .filter(([key]) => !isLoaded(key));
    const fetched = {};
    for (const [key, entry] of wanted) Object.assign(fetched, await fetchEntry(key, entry));
    if (forGeneration !== generation || !renderer) return;
    const audio = Object.keys(fetched).filter((key) => assetClassOf(fetched[key].type) === 'audio');
    for (const key of audio) {
      classes.set(key, 'audio');
      await decodeSound(key, fetched[key]);
    }
    const rest = Object.fromEntries(Object.entries(fetched).filter(([key]) => !audio.includes(key)));
    const before = new Set(document.fonts);
    await renderer.loadAssets(rest);
    for (const face of document.fonts) if (!before.has(face)) fontFaces.add(face);
    for (const [key, entry] of Object.entries(rest)) classes.set(key, assetClassOf(entry.type));
  }

  async function decodeSound(key, entry) {
    const bytes = entry.buffer ?? (await (await fetch(entry.url)).arrayBuffer());
    const buffer = await sounds.decode(key, bytes);
    renderer?.soundCache?.put(key, buffer);
  }

  function loadAssets(assetMap) {
    const forGeneration = generation;
    loading = loading.catch(() => undefined).then(() => lifecycle).then(() => loadNow(assetMap, forGeneration));
    return loading;
  }

  async function ensureAudioAssetsLoaded(keys) {
    const map = buffers.getBufferMap();
    for (const key of keys) if (map[key] && !sounds.has(key)) await decodeSound(key, map[key]);
  }

  function destroy() {
    lifecycle = lifecycle.catch(() => undefined).then(destroyNow);
    engine = null;
    effectRunner = null;
    return lifecycle;
  }

  function initVelmoraEngine(data, options = {}) {
    keyboardEnabled = options.enableGlobalKeyboardBindings !== false;
    projectData = data;
    const persistence = options.persistence === false || (!options.persistence && !options.namespace)
      ? createNoopPersistence() : options.persistence;
    effectRunner = createEffectRunner({
      getEngine: () => engine,
      persistence,
      namespace: options.namespace,
      ticker,
      handleRenderError: (error) => {
        console.error('[graphicsService] Failed to render', error);
        options.onRenderError?.(error);
      },
      velmoraGraphics: {
        render: (state) => {
          if (suppressedRenders > 0 || !renderer) return;
          const prepared = renderRunnerState(state);
          options.onRenderState?.({ renderState: prepared, systemState: engine.selectSystemState?.() });
        },
      },
    });
    engine = createEngine({ handlePendingEffects: effectRunner });
    withSuppressedRenders(options.suppressRenderEffects, () => engine.init({
      initialState: { global: options.initialGlobal ?? {}, projectData: data }, namespace: options.namespace,
    }));
    return engine;
  }

  function withSuppressedRenders(suppress, run) {
    if (suppress) suppressedRenders += 1;
    try {
      return run();
    } finally {
      if (suppress) suppressedRenders -= 1;
    }
  }

  function engineHandleActions(actions, eventContext, { suppressRenderEffects } = {}) {
    if (!engine) return undefined;
    if (actions?.updateProjectData?.projectData) projectData = actions.updateProjectData.projectData;
    return withSuppressedRenders(suppressRenderEffects, () => engine.handleActions(actions, eventContext));
  }

  /** Draws the story's current state; a state the renderer refuses throws to the caller, which shows why. */
  function engineRenderCurrentState({ skipAudio = false, skipAnimations = false } = {}) {
    if (!engine || !renderer) return undefined;
    renderer.setAnimationPlaybackMode(skipAnimations ? 'manual' : 'auto');
    const state = engine.selectRenderState();
    let prepared = prepareEngineState(state, { skipAudio });
    if (skipAnimations) prepared = revealAtOnce({ ...prepared, animations: [] });
    renderer.render(prepared);
    return prepared;
  }

  /** The drawn size of the element `id` in canvas pixels, or undefined when it is not drawn. */
  function measureElement(id) {
    const display = renderer?.findElementByLabel(id);
    return display ? { width: display.width, height: display.height } : undefined;
  }

  /** Where the element `id` was drawn, {x, y, width, height} in canvas pixels; undefined when it is not drawn. */
  const elementBounds = (id) => renderer?.elementBounds(id);

  const select = (name, empty) => (...args) => (engine ? engine[name]?.(...args) : empty);

  /** Where the running story is: {sectionId, lineId}, or null before a story runs. */
  function engineSelectCurrentLine() {
    const pointer = engine?.selectCurrentPointer()?.pointer;
    return pointer ? { sectionId: pointer.sectionId, lineId: pointer.lineId } : null;
  }

  return {
    init,
    loadAssets,
    hasLoadedAsset: isLoaded,
    ensureAudioAssetsLoaded,
    extractBase64: (label) => renderer.extractBase64(label),
    measureElement,
    elementBounds,
    waitUntilReady: () => lifecycle.then(() => loading),
    attachCanvas,
    render: (state) => renderer.render(state),
    parse: (state) => renderer.parse(state),
    setAnimationPlaybackMode: (mode) => renderer.setAnimationPlaybackMode(mode),
    setAnimationTime: (ms) => renderer.setAnimationTime(ms),
    destroy,
    initVelmoraEngine,
    engineHandleActions,
    engineRenderCurrentState,
    engineSelectPresentationState: select('selectPresentationState', undefined),
    engineSelectRenderState: select('selectRenderState', undefined),
    engineSelectPresentationChanges: select('selectPresentationChanges', []),
    engineSelectSectionLineChanges: select('selectSectionLineChanges', []),
    engineSelectCurrentLine,
    setEngineAudioMuted: (value) => { muted = value === true; },
    async debugVelmoraEngineDialogueSpriteSupport() {
      probeResult ??= runDialogueSpriteProbe();
      return probeResult;
    },
    getProjectData: () => projectData,
  };
}

/** Every revealing text shows its whole content at once. */
function revealAtOnce(state) {
  const reveal = (element) => {
    const next = element.type === 'text-revealing' ? { ...element, revealEffect: 'none' } : element;
    return Array.isArray(next.children) ? { ...next, children: next.children.map(reveal) } : next;
  };
  return { ...state, elements: (state.elements ?? []).map(reveal) };
}
