// Native events reaching the page: the window calls `__velmoraEmit(event, payload)`; pages subscribe here.
import { invoke } from './invoke.js';

const handlers = new Map();

globalThis.__velmoraEmit = (event, payload) => {
  for (const handler of handlers.get(event) ?? []) handler({ event, payload });
};

/** Subscribes to a native event; resolves with a function that ends the subscription. */
export async function listen(event, handler) {
  if (!handlers.has(event)) handlers.set(event, new Set());
  handlers.get(event).add(handler);
  const eventId = await invoke('plugin:event|listen', { event, handler: 0 });
  return async () => {
    handlers.get(event)?.delete(handler);
    await invoke('plugin:event|unlisten', { event, eventId });
  };
}

/**
 * Asks `handler` before the window closes. The window stays open only when the handler calls
 * `preventDefault()` on the event it gets; otherwise it is destroyed.
 */
export function onCloseRequested(handler) {
  return listen('velmora://close-requested', async ({ payload }) => {
    let prevented = false;
    await handler({ ...payload, preventDefault: () => { prevented = true; } });
    if (!prevented) await invoke('plugin:window|destroy', {});
  });
}
