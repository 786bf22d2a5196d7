import { clamp } from '../values.js';

/**
 * Runs the renderer's animations: property timelines or custom drivers, advanced by elapsed time ("auto")
 * or placed at a set time ("manual"). Each animation is an object with `applyFrame(time)`, `duration`,
 * `applyTargetState()`, `onComplete()`, `onCancel()` and `isValid()`.
 */
export function createAnimationBus({ mode = 'auto', requestFrame = () => {} } = {}) {
  const running = new Map();
  const pending = new Map();
  const queue = [];
  const listeners = { started: new Set(), completed: new Set(), cancelled: new Set() };
  let playbackMode = mode;
  let manualTime = null;
  let stateVersion = 0;

  const emit = (name, animation) => listeners[name].forEach((listener) => listener(animation));

  function finish(animation) {
    running.delete(animation.id);
    animation.applyFrame(animation.duration);
    emit('completed', animation);
    animation.onComplete?.();
    if (playbackMode === 'manual') requestFrame();
  }

  function cancel(animation) {
    running.delete(animation.id);
    animation.applyTargetState?.();
    animation.onCancel?.();
    emit('cancelled', animation);
    if (playbackMode === 'manual') requestFrame();
  }

  function start(animation) {
    const previous = running.get(animation.id);
    if (previous) cancel(previous);
    animation.elapsed = 0;
    animation.stateVersion = stateVersion;
    running.set(animation.id, animation);
    animation.applyFrame(0);
    emit('started', animation);
    if (playbackMode === 'manual' && manualTime !== null) {
      animation.elapsed = clamp(manualTime, 0, animation.duration);
      animation.applyFrame(animation.elapsed);
      if (manualTime >= animation.duration) finish(animation);
    } else if (animation.duration <= 0) {
      finish(animation);
    }
    if (playbackMode === 'manual') requestFrame();
  }

  function flush() {
    while (queue.length > 0) {
      const command = queue.shift();
      if (command.type === 'START') start(command.payload);
      else if (command.type === 'CANCEL' && running.has(command.id)) cancel(running.get(command.id));
    }
  }

  return {
    dispatch(command) {
      queue.push(command);
      if (playbackMode === 'manual') queueMicrotask(flush);
    },
    flush,
    tick(deltaMS) {
      flush();
      for (const animation of [...running.values()]) {
        if (animation.stateVersion !== stateVersion || animation.isValid?.() === false) {
          running.delete(animation.id);
          animation.onCancel?.();
          continue;
        }
        animation.elapsed = Math.min(animation.duration, animation.elapsed + deltaMS);
        animation.applyFrame(animation.elapsed);
        if (animation.elapsed >= animation.duration) finish(animation);
      }
    },
    setTime(ms) {
      manualTime = ms;
      flush();
      for (const animation of [...running.values()]) {
        animation.elapsed = clamp(ms, 0, animation.duration);
        animation.applyFrame(animation.elapsed);
        if (ms >= animation.duration) finish(animation);
      }
      requestFrame();
    },
    clearTime() {
      manualTime = null;
    },
    setMode(next) {
      playbackMode = next;
    },
    getMode: () => playbackMode,
    getTime: () => manualTime,
    /** Holds an animation that may start later (its element waits inside a transition). */
    registerPending(animation) {
      pending.set(animation.id, animation);
    },
    activatePending(id) {
      const animation = pending.get(id);
      if (!animation) return;
      pending.delete(id);
      this.dispatch({ type: 'START', payload: animation });
    },
    removePending(id) {
      const animation = pending.get(id);
      pending.delete(id);
      animation?.onCancel?.();
    },
    cancelAll() {
      [...running.values()].forEach(cancel);
      [...pending.keys()].forEach((id) => this.removePending(id));
      stateVersion += 1;
    },
    cancelAllExcept(keepIds) {
      const keep = new Set(keepIds);
      for (const animation of [...running.values()]) {
        if (keep.has(animation.id)) animation.stateVersion = stateVersion + 1;
        else cancel(animation);
      }
      [...pending.keys()].forEach((id) => this.removePending(id));
      stateVersion += 1;
    },
    getContinuableAnimations: () => [...running.values()].filter((animation) => animation.continuity === 'persistent'),
    hasContext: (id) => running.has(id),
    isAnimating: (id) => running.has(id) || queue.some((command) => command.payload?.id === id),
    updateContinuation(id, { zIndex }) {
      const animation = running.get(id);
      if (animation) animation.zIndex = zIndex;
    },
    getState: () => ({ mode: playbackMode, time: manualTime, running: [...running.keys()] }),
    isIdle: () => running.size === 0 && queue.length === 0,
    on: (name, listener) => listeners[name].add(listener),
    off: (name, listener) => listeners[name].delete(listener),
    destroy() {
      running.clear();
      pending.clear();
      queue.length = 0;
    },
  };
}
