// The renderer instance: a PixiJS application that draws render states on request and reports interactions
// and the completion of each render to its owner.
import { Application, Container, Graphics } from 'pixi.js';
import { createAnimationBus } from './animation/animationBus.js';
import { createCompletionTracker } from './animation/completionTracker.js';
import { createAssetStore } from './assets.js';
import { createAudioStage } from './audio/audioStage.js';
import { createInputDomBridge } from './input/inputDomBridge.js';
import { createKeyboardManager } from './input/keyboardManager.js';
import { continuedAnimations } from './persistence.js';
import { diffChildren } from './sceneTree.js';
import { parseElements, validateRenderState } from './validateState.js';
import { deepEqual, isFiniteNumber, toColor } from './values.js';

const MODES = ['auto', 'manual'];

function checkMode(mode) {
  if (!MODES.includes(mode)) throw new Error(`Invalid animation playback mode "${mode}". Expected "auto" or "manual".`);
  return mode;
}

const byType = (plugins = []) => Object.fromEntries(plugins.map((plugin) => [plugin.type, plugin]));

function findDisplay(container, label) {
  for (const child of container.children) {
    if (child.label === label) return child;
    const found = findDisplay(child, label);
    if (found) return found;
  }
  return null;
}

/**
 * Where `display` is drawn, in stage pixels: its own box (the laid-out size where the element keeps one, else
 * its local bounds) through every transform above it, as the smallest upright rectangle around it.
 */
function drawnBounds(display) {
  const local = display.vlmSize ? { x: 0, y: 0, ...display.vlmSize } : display.getLocalBounds();
  const corners = [[local.x, local.y], [local.x + local.width, local.y], [local.x, local.y + local.height], [local.x + local.width, local.y + local.height]]
    .map(([x, y]) => display.toGlobal({ x, y }));
  const xs = corners.map((point) => point.x);
  const ys = corners.map((point) => point.y);
  const x = Math.min(...xs);
  const y = Math.min(...ys);
  return { x, y, width: Math.max(...xs) - x, height: Math.max(...ys) - y };
}

export function createVelmoraGraphics() {
  let app = null;
  let options = null;
  let root = null;
  let background = null;
  let elementPlugins = {};
  let audioPlugins = {};
  let animationBus = null;
  let tracker = null;
  let assets = null;
  let audioStage = null;
  let inputBridge = null;
  let keyboard = null;
  let previous = null;
  let abortController = new AbortController();
  let frameRequested = false;
  let redrawTimer = null;
  let firstRenderDone = false;
  let cursorStyles = { default: 'default', hover: 'pointer' };
  const frameListeners = new Set();
  const removers = [];

  const eventHandler = (name, payload) => options.eventHandler?.(name, payload);

  function drawFrame() {
    frameRequested = false;
    app.renderer.render(app.stage);
  }

  // WebKitGTK does not show a WebGL drawing made inside an animation frame callback until the canvas is drawn
  // again outside one: a render is drawn once more in a task of its own, so a still state reaches the screen.
  function redrawOutsideFrame() {
    if (redrawTimer !== null) return;
    redrawTimer = setTimeout(() => {
      redrawTimer = null;
      if (app?.renderer) drawFrame();
    }, 0);
  }

  function onFrame(deltaMS) {
    if (animationBus.getMode() === 'auto') animationBus.tick(deltaMS);
    let changed = frameRequested || !animationBus.isIdle();
    for (const listener of frameListeners) changed = listener(deltaMS) === true || changed;
    audioStage.tick();
    inputBridge.tick();
    if (changed) drawFrame();
  }

  function startFrameDriver(debug) {
    if (debug) {
      const onKeyFrame = (event) => onFrame(event.detail?.deltaMS ?? event.deltaMS ?? 0);
      window.addEventListener('snapShotKeyFrame', onKeyFrame);
      removers.push(() => window.removeEventListener('snapShotKeyFrame', onKeyFrame));
      return;
    }
    const listener = (ticker) => onFrame(ticker.deltaMS);
    app.ticker.add(listener);
    app.ticker.start();
  }

  async function init(initOptions = {}) {
    options = initOptions;
    const { width, height, backgroundColor = 0x000000, debug = false, pixelScale = 1 } = initOptions;
    app = new Application();
    await app.init({
      width, height, resolution: pixelScale, background: toColor(backgroundColor), preference: 'webgl', autoStart: false,
      preserveDrawingBuffer: debug === true, antialias: false, sharedTicker: false,
    });
    app.ticker.remove(app.render, app);
    elementPlugins = byType(initOptions.plugins?.elements);
    audioPlugins = byType(initOptions.plugins?.audio);
    animationBus = createAnimationBus({ mode: checkMode(initOptions.animationPlaybackMode ?? 'auto'), requestFrame: () => { frameRequested = true; } });
    tracker = createCompletionTracker(eventHandler);
    assets = createAssetStore();
    audioStage = createAudioStage({ soundCache: assets.sounds });
    inputBridge = createInputDomBridge({ canvas: app.canvas, eventHandler });
    keyboard = createKeyboardManager({ eventHandler });
    background = new Graphics().rect(0, 0, width, height).fill(toColor(backgroundColor));
    background.label = '__background';
    root = new Container({ label: '__root' });
    app.stage.addChild(background, root);
    // Only elements with interactions take part in hit testing: an interactive stage would make every drawn child
    // a target, and a background would catch the clicks meant for what lies below it.
    app.stage.eventMode = 'passive';
    const noMenu = (event) => event.preventDefault();
    app.canvas.addEventListener('contextmenu', noMenu);
    removers.push(() => app.canvas.removeEventListener('contextmenu', noMenu));
    startFrameDriver(debug === true);
    drawFrame();
  }

  function parseState(state) {
    const valid = validateRenderState(state);
    const audioGraph = audioStage.validate(valid.audio, valid.audioEffects, audioPlugins);
    const elements = parseElements(valid.elements, elementPlugins, state);
    const animations = valid.animations.map((animation) => {
      const definition = { ...animation, id: undefined, targetId: undefined, continuity: undefined };
      return { ...animation, definitionKey: JSON.stringify(definition) };
    });
    return { ...valid, elements, animations, pluginAudio: audioGraph.others };
  }

  /** Audio nodes of other kinds go to their audio plugins: added, updated when changed, deleted. */
  function renderPluginAudio(prevNodes, nextNodes) {
    const before = new Map(prevNodes.map((node) => [node.id, node]));
    const after = new Set(nextNodes.map((node) => node.id));
    for (const node of prevNodes) {
      if (!after.has(node.id)) audioPlugins[node.type].delete({ audioStage, node });
    }
    for (const node of nextNodes) {
      const old = before.get(node.id);
      if (!old || old.type !== node.type) audioPlugins[node.type].add({ audioStage, node });
      else if (!deepEqual(old, node)) audioPlugins[node.type].update({ audioStage, node, prevNode: old });
    }
  }

  function renderContext(parsed, version, continuedIds) {
    const transitions = new Map();
    const updates = new Map();
    for (const animation of parsed.animations) {
      if (animation.type === 'transition') transitions.set(animation.targetId, animation);
      else updates.set(animation.targetId, [...(updates.get(animation.targetId) ?? []), animation]);
    }
    const context = {
      app, animations: parsed.animations, animationBus, completionTracker: tracker, eventHandler, elementPlugins,
      signal: abortController.signal, version, continuedIds, assets, audioStage, inputDomBridge: inputBridge, cursorStyles,
      // Elements with an animation to start are updated although unchanged; continued ones run on as they are.
      targeted: new Set(parsed.animations.filter((animation) => !continuedIds.has(animation.id)).map((animation) => animation.targetId)),
      transitionFor: (id) => transitions.get(id),
      updatesFor: (id) => updates.get(id) ?? [],
      suppressed: false,
      defer: (effect) => effect(),
      requestFrame: () => { frameRequested = true; },
      onFrame: (listener) => {
        frameListeners.add(listener);
        return () => frameListeners.delete(listener);
      },
      playInterfaceSound: (src, volume) => audioStage.playDirect(src, volume / 100),
    };
    context.renderContext = context;
    context.diffChildren = (parent, elements, own = context) => diffChildren(own, parent, elements);
    return context;
  }

  function render(state) {
    const parsed = parseState(state);
    if (previous && deepEqual({ ...parsed, id: null }, { ...previous, id: null })) {
      tracker.relabel(parsed.id);
      drawFrame();
      return;
    }
    const continuedIds = new Set(continuedAnimations(animationBus, previous, parsed));
    abortController.abort();
    abortController = new AbortController();
    const version = tracker.reset(parsed.id);
    keyboard.registerHotkeys(parsed.global.keyboard ?? {});
    cursorStyles.default = parsed.global.cursorStyles?.default ?? 'default';
    cursorStyles.hover = parsed.global.cursorStyles?.hover ?? 'pointer';
    app.renderer.events.cursorStyles.default = cursorStyles.default;
    animationBus.cancelAllExcept([...continuedIds]);
    const context = renderContext(parsed, version, continuedIds);
    diffChildren(context, root, parsed.elements);
    animationBus.flush();
    if (animationBus.getMode() === 'manual' && animationBus.getTime() !== null) animationBus.setTime(animationBus.getTime());
    renderPluginAudio(previous?.pluginAudio ?? [], parsed.pluginAudio);
    audioStage.renderGraph({
      prevAudio: previous?.audio ?? [], nextAudio: parsed.audio,
      prevAudioEffects: previous?.audioEffects ?? [], nextAudioEffects: parsed.audioEffects,
    });
    previous = parsed;
    drawFrame();
    redrawOutsideFrame();
    tracker.completeIfEmpty();
    if (!firstRenderDone) {
      firstRenderDone = true;
      options.onFirstRender?.();
    }
  }

  /** Hides everything but `target` and its ancestors' chain; returns how to undo it. */
  function isolate(target) {
    const hidden = [background];
    for (let node = target; node !== root && node.parent; node = node.parent) {
      hidden.push(...node.parent.children.filter((sibling) => sibling !== node && sibling.visible));
    }
    hidden.forEach((display) => { display.visible = false; });
    return () => hidden.forEach((display) => { display.visible = true; });
  }

  async function extractBase64(label) {
    drawFrame();
    if (label === undefined) return app.renderer.extract.base64({ target: app.stage, frame: app.screen });
    const target = findDisplay(root, label);
    if (!target) throw new Error(`Element with label '${label}' not found`);
    const restore = isolate(target);
    try {
      return await app.renderer.extract.base64({ target: app.stage, frame: app.screen });
    } finally {
      restore();
    }
  }

  return {
    init,
    render,
    parse: parseState,
    loadAssets: (assetMap) => assets.loadAssets(assetMap),
    loadAudioAssets: (urls) => assets.loadAudioUrls(urls),
    extractBase64,
    findElementByLabel: (label) => findDisplay(root, label),
    /** The drawn box of the element `label` in stage pixels; undefined when it is not drawn. */
    elementBounds(label) {
      const display = root && findDisplay(root, label);
      return display ? drawnBounds(display) : undefined;
    },
    assignStageEvent: (name, handler) => app.stage.on(name, handler),
    updatedBackgroundColor(color) {
      background.clear().rect(0, 0, app.screen.width, app.screen.height).fill(toColor(color));
      drawFrame();
    },
    setAnimationPlaybackMode(mode) {
      animationBus.setMode(checkMode(mode));
      if (mode === 'auto') animationBus.clearTime();
    },
    setAnimationTime(ms) {
      if (!isFiniteNumber(ms)) throw new Error('Animation time must be a finite number.');
      animationBus.setTime(ms);
      drawFrame();
    },
    /** Draws one frame now (owners that change textures outside a render). */
    drawFrame: () => drawFrame(),
    destroy() {
      clearTimeout(redrawTimer);
      abortController.abort();
      removers.forEach((remove) => remove());
      animationBus.destroy();
      keyboard.destroy();
      inputBridge.destroy();
      audioStage.destroy();
      assets.release();
      app.destroy(true, { children: true });
    },
    get canvas() {
      return app.canvas;
    },
    get app() {
      return app;
    },
    get audioStage() {
      return audioStage;
    },
    /** Decoded sounds by key; an owner may decode them itself and put them here. */
    get soundCache() {
      return assets.sounds;
    },
    rendererName: 'pixi',
  };
}
