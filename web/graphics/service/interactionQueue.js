// Interactions from the renderer, run one after another: a click waits one turn of the event loop per element
// (a second click there replaces it, a right click cancels it); a failure never stops later interactions.

export function createInteractionQueue({ process, defer = (run) => setTimeout(run, 0) }) {
  const pendingClicks = new Map();
  let chain = Promise.resolve();

  function enqueue(name, payload) {
    chain = chain.then(() => process(name, payload)).catch((error) => {
      console.error('[graphicsService] Failed to process interaction', error);
    });
    return chain;
  }

  function submit(name, payload) {
    const elementId = payload?._event?.id ?? payload?.id;
    if (name === 'rightClick' && elementId !== undefined) pendingClicks.delete(elementId);
    if (name !== 'click' || elementId === undefined) return enqueue(name, payload);
    const first = !pendingClicks.has(elementId);
    pendingClicks.set(elementId, payload);
    if (first) {
      defer(() => {
        if (!pendingClicks.has(elementId)) return;
        const latest = pendingClicks.get(elementId);
        pendingClicks.delete(elementId);
        enqueue(name, latest);
      });
    }
    return chain;
  }

  return {
    submit,
    dropPending: () => pendingClicks.clear(),
    idle: () => chain,
  };
}
