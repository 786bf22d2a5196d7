// Timers that count frame time from a ticker, so they pause with it and follow frames, not the wall clock.

/** A timer that calls `onElapsed` once `delay` ms of frames have passed (again and again with `repeat`). */
export function createFrameTimer(ticker, { onElapsed, repeat }) {
  const timer = { elapsed: 0, callback: undefined };

  function clear() {
    if (timer.callback) ticker.remove(timer.callback);
    timer.callback = undefined;
    timer.elapsed = 0;
  }

  function start(delay) {
    clear();
    const callback = ({ deltaMS }) => {
      timer.elapsed += deltaMS;
      if (timer.elapsed < delay) return;
      timer.elapsed = 0;
      if (!repeat) {
        ticker.remove(callback);
        if (timer.callback === callback) timer.callback = undefined;
      }
      onElapsed();
    };
    timer.callback = callback;
    ticker.add(callback);
  }

  return Object.assign(timer, { start, clear, isRunning: () => timer.callback !== undefined });
}
