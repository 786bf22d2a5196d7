// The engine: runs action maps and single actions against the store and hands the effects they queue to
// the outside (the effect runner). It never renders, waits or stores anything itself.
import { bindPayload, bindingContext, checkEventContext } from './binding.js';
import { chooseBranch } from './conditional.js';
import { createLineChainGuard } from './lineChain.js';
import { operations } from './operations.js';
import { isPlainObject } from './ownKeys.js';
import { createRenderPipeline } from './renderPipeline.js';
import { createInitialState } from './state.js';
import { createStore, isSelectorName } from './store.js';
import { sectionPositions } from './viewedRegistry.js';

// Actions after which the story may stand on a line again that it stood on before.
const RETURNING_ACTIONS = new Set(['rollbackByOffset', 'rollbackToLine', 'loadSlot']);

/** A choice item's click: its nextLine goes past the choice. */
const isChoiceClick = (actions) => isPlainObject(actions?.nextLine) && actions.nextLine.bypassChoice === true;

const withNextLineOptions = (payload, options) => {
  if (options?.bypassChoice === true) return { ...payload, bypassChoice: true };
  if (options?.interactionSource === 'form') return { ...payload, _interactionSource: 'form' };
  return payload;
};

/** Creates an engine that passes each batch of queued effects to `handlePendingEffects`. */
export function createEngine({ handlePendingEffects }) {
  const rollbackBatches = [];
  let store;
  const pipeline = createRenderPipeline(() => store.getState());
  let namespace;
  // While a line's actions run, a line they enter waits until the map has finished; the outermost run then
  // takes such lines one after another, so a long chain of immediate transitions needs no deeper stack.
  let lineRun = null;
  // The line whose choice the reader has made: a choice acts once per visit of its line.
  let chosenLine = null;

  /** Holds back the line entries of a batch while a line's actions run. */
  function deferLineEntries(effects) {
    if (!lineRun) return effects;
    const rest = effects.filter((effect) => effect.name !== 'handleLineActions');
    if (rest.length < effects.length) lineRun.entered = true;
    return rest;
  }

  // A batch that fails is reported to the caller and dropped: put back, it would run again (and fail again)
  // under every later action, repeating whatever part of it had already run.
  function drainEffects() {
    while (store.getState().global.pendingEffects.length > 0) {
      const taken = [...store.getState().global.pendingEffects];
      store.dispatch('clearPendingEffects');
      try {
        const handed = deferLineEntries(taken);
        if (handed.length > 0) handlePendingEffects(handed);
      } catch (error) {
        store.dispatch('clearPendingEffects');
        console.warn('Dropped pending effects after a failure:', { effects: taken.map((effect) => effect.name), error });
        throw error;
      }
    }
  }

  function dispatch(name, payload) {
    if (!store.has(name) || isSelectorName(name)) return undefined;
    const result = store.dispatch(name, payload);
    pipeline.afterAction(name);
    drainEffects();
    return result;
  }

  const contextOf = (eventContext) => () => bindingContext(store.getState(), eventContext);

  function runConditional(payload, eventContext, options) {
    const branch = chooseBranch(payload, contextOf(eventContext));
    if (branch) handleActions(branch.actions, eventContext, options);
  }

  function runFormAction(name, payload, eventContext, options) {
    const result = dispatch(name, payload);
    const proceed = (result?.submitted === true && result.valid === true) || result?.cancelled === true;
    if (proceed && isPlainObject(payload?.actions)) {
      handleActions(payload.actions, { ...eventContext, _form: result.form }, { ...options, interactionSource: 'form' });
    }
    return result;
  }

  function runMapAction(name, payload, eventContext, options) {
    if (!store.has(name) && name !== 'conditional') return undefined;
    const bound = bindPayload(name, payload, contextOf(eventContext), eventContext);
    if (name === 'conditional') return runConditional(bound, eventContext, options);
    if (name === 'nextLine' && isPlainObject(bound)) return dispatch(name, withNextLineOptions(bound, options));
    if (name === 'submitForm' || name === 'cancelForm') return runFormAction(name, bound, eventContext, options);
    return dispatch(name, bound);
  }

  const currentLineKey = () => {
    const pointer = store.select('selectCurrentPointer')?.pointer;
    return pointer ? `${pointer.sectionId}/${pointer.lineId}` : null;
  };

  /** A second click on a choice of the same line only moves the story on; the choice's own actions ran once. */
  function choiceOnce(actions) {
    if (!isChoiceClick(actions)) return actions;
    const line = currentLineKey();
    if (line !== null && line === chosenLine) return { nextLine: actions.nextLine };
    chosenLine = line;
    return actions;
  }

  /** Runs an action map in order inside one rollback batch. */
  function handleActions(given, eventContext, options) {
    checkEventContext(eventContext, 'eventContext key "event" is no longer supported. Use "_event".');
    const actions = choiceOnce(given);
    if (isPlainObject(actions) && Object.keys(actions).some((name) => RETURNING_ACTIONS.has(name))) chosenLine = null;
    store.dispatch('beginRollbackActionBatch', { source: options?.rollbackSource === 'line' ? 'line' : 'interaction' });
    try {
      for (const [name, payload] of Object.entries(isPlainObject(actions) ? actions : {})) {
        runMapAction(name, payload, eventContext, options);
      }
    } finally {
      store.dispatch('endRollbackActionBatch');
    }
  }

  /** One action; only `conditional` is bound, any other payload is used as given. */
  function handleAction(name, payload, eventContext, options) {
    if (name !== 'conditional') return dispatch(name, payload);
    checkEventContext(eventContext, 'eventContext key "event" is no longer supported. Use "_event".');
    return runConditional(bindPayload(name, payload, contextOf(eventContext), eventContext), eventContext, options);
  }

  function runCurrentLineActions() {
    pipeline.enterLine();
    chosenLine = null;
    const actions = store.select('selectCurrentLine')?.actions;
    if (!isPlainObject(actions)) return false;
    handleActions(actions, undefined, { rollbackSource: 'line' });
    return true;
  }

  /**
   * Runs in turn the lines entered by the first line's actions and by theirs, until one waits for the player
   * or the guard stops the chain; the line it ends on is rendered even when its own actions drew nothing.
   */
  function runChainedLines(firstEntry) {
    const guard = createLineChainGuard();
    guard.enter(firstEntry);
    while (lineRun.entered) {
      lineRun.entered = false;
      const rendersBefore = pipeline.renderCount();
      const warning = guard.enter(store.getState());
      if (warning) console.warn(warning);
      else runCurrentLineActions();
      if (pipeline.renderCount() === rendersBefore && !lineRun.entered) dispatch('appendPendingEffect', { name: 'render' });
    }
  }

  function handleLineActions() {
    if (lineRun) {
      lineRun.entered = true;
      return isPlainObject(store.select('selectCurrentLine')?.actions);
    }
    lineRun = { entered: false };
    try {
      const firstEntry = store.getState();
      const ran = runCurrentLineActions();
      if (lineRun.entered) runChainedLines(firstEntry);
      return ran;
    } finally {
      lineRun = null;
    }
  }

  function init({ initialState, namespace: givenNamespace } = {}) {
    rollbackBatches.length = 0;
    chosenLine = null;
    pipeline.clearSessions();
    const state = createInitialState(initialState);
    store = createStore(state, operations, { rollbackBatches, viewedSections: sectionPositions(state) });
    const trimmed = typeof givenNamespace === 'string' ? givenNamespace.trim() : '';
    namespace = trimmed === '' ? undefined : trimmed;
    store.dispatch('appendPendingEffect', { name: 'handleLineActions' });
    drainEffects();
  }

  const selectorMethods = Object.fromEntries(
    Object.keys(operations).filter(isSelectorName).map((name) => [name, (args) => store.select(name, args)]),
  );

  return {
    ...selectorMethods,
    init,
    handleActions,
    handleAction,
    handleInternalAction: (name, payload) => handleAction(name, payload),
    handleLineActions,
    prepareRenderState: pipeline.prepareRenderState,
    selectRenderState: pipeline.prepareRenderState,
    commitRenderState: pipeline.commitRenderState,
    getNamespace: () => namespace,
  };
}
