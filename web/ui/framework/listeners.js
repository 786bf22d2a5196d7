// Event listener configurations of refs: checked once, then turned into DOM listeners with their options.
import { parse, render } from '../../tovaro/index.js';
import { eventView } from './eventView.js';

const BOOLEAN_OPTIONS = ['preventDefault', 'stopPropagation', 'stopImmediatePropagation', 'targetOnly', 'once'];
const TIME_OPTIONS = ['debounce', 'throttle'];

function checkConfig(refKey, event, config) {
  if (config === null || typeof config !== 'object' || Array.isArray(config)) {
    throw new Error(`[Parser] Invalid event config for event '${event}' on ref '${refKey}'.`);
  }
  if (config.handler !== undefined && config.action !== undefined) throw new Error('Each listener can have handler or action but not both');
  if (config.handler === undefined && config.action === undefined) throw new Error('Each listener must define either handler or action');
  for (const option of BOOLEAN_OPTIONS) {
    if (config[option] !== undefined && typeof config[option] !== 'boolean') {
      throw new Error(`[Parser] Invalid '${option}' for event '${event}' on ref '${refKey}'. Expected boolean.`);
    }
  }
  for (const option of TIME_OPTIONS) {
    const value = config[option];
    if (value !== undefined && !(typeof value === 'number' && Number.isFinite(value) && value >= 0)) {
      throw new Error(`[Parser] Invalid '${option}' for event '${event}' on ref '${refKey}'. Expected non-negative number.`);
    }
  }
  if (config.debounce !== undefined && config.throttle !== undefined) {
    throw new Error(`[Parser] Event '${event}' on ref '${refKey}' cannot define both 'debounce' and 'throttle'.`);
  }
}

/** Checks every listener of every ref and parses its payload template once. */
export function compileListeners(refs) {
  for (const ref of refs) {
    ref.compiled = Object.entries(ref.listeners).map(([event, config]) => {
      checkConfig(ref.key, event, config);
      return { event, config, payload: config.payload === undefined ? null : parse(config.payload) };
    });
  }
}

/** The payload template rendered with the event (readable through its getters). */
export function renderPayload(payloadNode, event) {
  if (!payloadNode) return {};
  const rendered = render(payloadNode, { _event: eventView(event) });
  return rendered !== null && typeof rendered === 'object' && !Array.isArray(rendered) ? rendered : {};
}

/**
 * Keeps per-(ref, element, event) rate-limit state and pending debounce timers for one element instance.
 * `resolveTarget(listener)` returns {call} or null when nothing can be called (already warned).
 */
export function createListenerRuntime() {
  const states = new Map();
  const timers = new Set();

  const stateOf = (key) => {
    let state = states.get(key);
    if (!state) {
      state = { fired: new WeakSet(), firedGlobally: false, lastRun: -Infinity, timer: null };
      states.set(key, state);
    }
    return state;
  };

  /** A DOM listener for one compiled listener on one matched element (or global object). */
  function listenerFor(stateKey, listener, call) {
    const { config } = listener;
    return (event) => {
      const state = stateOf(stateKey);
      const element = event.currentTarget;
      if (config.once) {
        if (element ? state.fired.has(element) : state.firedGlobally) return;
        if (element && typeof element === 'object') state.fired.add(element);
        else state.firedGlobally = true;
      }
      if (config.targetOnly && event.target !== event.currentTarget) return;
      if (config.preventDefault) event.preventDefault();
      if (config.stopImmediatePropagation) event.stopImmediatePropagation();
      else if (config.stopPropagation) event.stopPropagation();
      const run = () => call(event);
      if (config.debounce !== undefined) {
        if (state.timer !== null) {
          clearTimeout(state.timer);
          timers.delete(state.timer);
        }
        state.timer = setTimeout(() => {
          timers.delete(state.timer);
          state.timer = null;
          run();
        }, config.debounce);
        timers.add(state.timer);
        return;
      }
      if (config.throttle !== undefined) {
        const now = Date.now();
        if (now - state.lastRun < config.throttle) return;
        state.lastRun = now;
      }
      run();
    };
  }

  function dispose() {
    timers.forEach((timer) => clearTimeout(timer));
    timers.clear();
    states.clear();
  }

  return { listenerFor, dispose };
}
