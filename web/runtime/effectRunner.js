// The effect runner turns the engine's queued effects into renders, frame-driven timers and ordered
// persistence writes, and feeds the renderer's events back into the engine.
import { createIndexedDbPersistence } from './persistence/indexedDbPersistence.js';
import { createFrameTimer } from './frameTimer.js';

export const SKIP_ADVANCE_DELAY_MS = 80;
const DEFAULT_DELAY_MS = 1000;

const persistenceWrite = (method, key) => (context, payload) =>
  context.enqueuePersistenceWrite((adapter) => adapter[method](key === undefined ? payload : payload?.[key]));

export const EFFECT_HANDLERS = {
  render: (context) => context.render(),
  handleLineActions: (context) => {
    const before = context.getRenderDispatchCount();
    context.engine.handleLineActions();
    if (context.getRenderDispatchCount() === before) context.render();
  },
  startAutoNextTimer: (context, payload) => context.autoTimer.start(payload?.delay ?? DEFAULT_DELAY_MS),
  clearAutoNextTimer: (context) => context.autoTimer.clear(),
  startSkipNextTimer: (context, payload) => context.skipTimer.start(payload?.delay ?? SKIP_ADVANCE_DELAY_MS),
  clearSkipNextTimer: (context) => context.skipTimer.clear(),
  nextLineConfigTimer: (context, payload) => context.nextLineConfigTimer.start(payload?.delay ?? DEFAULT_DELAY_MS),
  clearNextLineConfigTimer: (context) => context.nextLineConfigTimer.clear(),
  saveSlots: persistenceWrite('saveSlots', 'saveSlots'),
  saveGlobalDeviceVariables: persistenceWrite('saveGlobalDeviceVariables', 'globalDeviceVariables'),
  saveGlobalAccountVariables: persistenceWrite('saveGlobalAccountVariables', 'globalAccountVariables'),
  saveGlobalRuntime: persistenceWrite('saveGlobalRuntime', 'globalRuntime'),
  applyScopedDataUpdates: (context, payload) => context.enqueuePersistenceWrite((adapter) => {
    if (typeof adapter.applyScopedDataUpdates !== 'function') {
      throw new Error('VelmoraEngine persistence adapter must implement applyScopedDataUpdates.');
    }
    return adapter.applyScopedDataUpdates(payload?.updates);
  }),
};

export const COALESCED_EFFECTS = new Set(Object.keys(EFFECT_HANDLERS).filter((name) => name !== 'applyScopedDataUpdates'));

/** Keeps every effect that is not coalesced and the last occurrence of each coalesced one, in order. */
export function coalesceEffects(effects) {
  const seen = new Set();
  const kept = [];
  for (let i = effects.length - 1; i >= 0; i -= 1) {
    const effect = effects[i];
    if (typeof effect?.name !== 'string' || effect.name === '') throw new Error('Pending effect is missing a valid name.');
    if (COALESCED_EFFECTS.has(effect.name)) {
      if (seen.has(effect.name)) continue;
      seen.add(effect.name);
    }
    kept.push(effect);
  }
  return kept.reverse();
}

function createRenderTracking() {
  return { count: 0, lastId: undefined, lastAcceptedId: undefined, acceptedWithoutId: false };
}

export function createEffectRunner(options) {
  const { getEngine, velmoraGraphics, ticker, handleUnhandledEffect, handlePersistenceError, handleRenderError } = options;
  const tracking = createRenderTracking();
  let reportedRenderError;
  const dispatchSystem = (name) => getEngine().handleInternalAction(name, {});
  const autoTimer = createFrameTimer(ticker, { onElapsed: () => dispatchSystem('nextLineFromSystem'), repeat: false });
  const skipTimer = createFrameTimer(ticker, { onElapsed: () => dispatchSystem('nextLineFromSystem'), repeat: true });
  const nextLineConfigTimer = createFrameTimer(ticker, { onElapsed: () => dispatchSystem('nextLineFromSystem'), repeat: false });

  let adapter = options.persistence;
  let writeChain = Promise.resolve();

  function resolveAdapter() {
    adapter ??= createIndexedDbPersistence({
      namespace: options.namespace ?? getEngine().getNamespace(),
      indexedDB: options.indexedDB,
    });
    return adapter;
  }

  function enqueuePersistenceWrite(write) {
    writeChain = writeChain
      .catch(() => undefined)
      .then(() => write(resolveAdapter()))
      .catch((error) => {
        if (handlePersistenceError) handlePersistenceError(error);
        else console.error('VelmoraEngine persistence write failed.', error);
      });
    return writeChain;
  }

  function trackRenderDispatch(renderState) {
    tracking.count += 1;
    tracking.lastId = renderState?.id;
    tracking.acceptedWithoutId = false;
  }

  /**
   * A render that cannot be built or drawn must not stop the story: the failure is reported (once while it
   * repeats) and the line is completed, as the missing completion report would have done.
   */
  function renderFailed(error, renderState) {
    const message = String(error?.message ?? error);
    if (message !== reportedRenderError) {
      reportedRenderError = message;
      if (handleRenderError) handleRenderError(error);
      else console.error('VelmoraEngine render failed.', error);
    }
    if (renderState === undefined || renderState.id === tracking.lastId) getEngine().handleInternalAction('markLineCompleted', {});
  }

  function render() {
    const engine = getEngine();
    let renderState;
    try {
      renderState = (engine.prepareRenderState ?? engine.selectRenderState)();
      trackRenderDispatch(renderState);
      const drawn = velmoraGraphics.render(renderState);
      if (typeof drawn?.catch === 'function') drawn.catch((error) => renderFailed(error, renderState));
    } catch (error) {
      renderFailed(error);
      return;
    }
    reportedRenderError = undefined;
    engine.commitRenderState?.(renderState);
  }

  const handlerContext = () => ({
    engine: getEngine(), velmoraGraphics, ticker, autoTimer, skipTimer, nextLineConfigTimer, render,
    trackRenderDispatch, getRenderDispatchCount: () => tracking.count, enqueuePersistenceWrite,
  });

  function handlePendingEffects(effects) {
    const survivors = coalesceEffects(effects);
    const unhandled = survivors.find((effect) => !Object.hasOwn(EFFECT_HANDLERS, effect.name));
    if (unhandled && !handleUnhandledEffect) throw new Error(`Unhandled pending effect "${unhandled.name}".`);
    const context = handlerContext();
    for (const effect of survivors) {
      if (Object.hasOwn(EFFECT_HANDLERS, effect.name)) EFFECT_HANDLERS[effect.name](context, effect.payload);
      else handleUnhandledEffect(effect, context);
    }
  }

  /** Accepts the completion report of the latest render only, once; then completes the line. */
  function handleVelmoraGraphicsEvent(name, payload) {
    if (name !== 'renderComplete' || payload?.aborted === true) return false;
    const id = payload?.id;
    if (typeof id === 'string' && id !== '') {
      if (id !== tracking.lastId || id === tracking.lastAcceptedId) return false;
      tracking.lastAcceptedId = id;
    } else {
      if (tracking.lastId !== undefined || tracking.acceptedWithoutId) return false;
      tracking.acceptedWithoutId = true;
    }
    getEngine().handleInternalAction('markLineCompleted', {});
    return true;
  }

  function carriesFormMarker(payload, formKey) {
    const marked = (candidate) => candidate?._interactionSource === 'form'
      && [candidate._formKey, candidate.formKey].every((key) => key === undefined || key === formKey);
    return marked(payload) || Object.values(payload.actions ?? {}).some(marked);
  }

  function isBlocked(payload) {
    if (!payload?.actions) return false;
    const interaction = getEngine().selectActiveInteraction();
    return interaction?.source === 'form' && !carriesFormMarker(payload, interaction.formKey);
  }

  function createVelmoraGraphicsEventHandler({ preprocessPayload, onEvent } = {}) {
    return async (name, original) => {
      if (isBlocked(original)) return onEvent?.(name, original);
      const payload = preprocessPayload ? (await preprocessPayload(name, original)) ?? original : original;
      if (isBlocked(payload)) return onEvent?.(name, payload);
      handleVelmoraGraphicsEvent(name, payload);
      if (payload?.actions) {
        const eventContext = { _event: payload._event ?? payload.event };
        let handlerOptions = {};
        if (payload.bypassChoice === true) handlerOptions = { bypassChoice: true };
        else if (payload._interactionSource !== undefined) handlerOptions = { interactionSource: payload._interactionSource };
        getEngine().handleActions(payload.actions, eventContext, handlerOptions);
      }
      return onEvent?.(name, payload);
    };
  }

  return Object.assign(handlePendingEffects, { handleVelmoraGraphicsEvent, createVelmoraGraphicsEventHandler });
}
