// Coalesces many render requests within one frame into one call.

/** Calls `fn` once on the next animation frame however often it is asked. */
export function frameScheduler(fn) {
  let pending = false;
  return () => {
    if (pending) return;
    pending = true;
    requestAnimationFrame(() => {
      pending = false;
      fn();
    });
  };
}
