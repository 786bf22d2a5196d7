// Pending element saves, one per element: a quick edit of element B no longer replaces A's unsaved change.
// Debounced requests are handed to `publish` (the page puts them on the application event bus, whose
// listener calls `schedule`) and wait `debounceMs` after the element's last change; immediate ones go at once.
// A save whose request was superseded meanwhile is skipped. A failed request stays pending, so leaving retries it.
import { generateId } from '../../../store/model/ids.js';
import { runInChain } from './saveChain.js';

export function createElementSaveQueue({
  chainOwner, persist, publish, onFailure = () => {}, onIdle = () => {}, debounceMs = 500,
  setTimer = setTimeout, clearTimer = clearTimeout,
}) {
  const pending = new Map();
  const timers = new Map();

  function cancelTimer(elementId) {
    if (timers.has(elementId)) clearTimer(timers.get(elementId));
    timers.delete(elementId);
  }

  async function saveNow(elementId, requestId) {
    const request = pending.get(elementId);
    if (!request || request.persistenceRequestId !== requestId) return { skipped: true };
    try {
      await persist(request);
    } catch (error) {
      onFailure(error, request);
      return { failed: true, error };
    }
    if (pending.get(elementId)?.persistenceRequestId === requestId) pending.delete(elementId);
    if (pending.size === 0) onIdle();
    return { saved: true };
  }

  const enqueue = (elementId, requestId) => runInChain(chainOwner, () => saveNow(elementId, requestId));

  /** Records the element's newest state; saves it at once when `immediate`, else after the debounce. */
  function request({ elementId, element, replace = false }, { immediate = false } = {}) {
    const persistenceRequestId = generateId();
    pending.set(elementId, { elementId, element, replace: replace || Boolean(pending.get(elementId)?.replace), persistenceRequestId });
    cancelTimer(elementId);
    if (immediate) return enqueue(elementId, persistenceRequestId);
    (publish ?? schedule)(pending.get(elementId));
    return Promise.resolve({ scheduled: true });
  }

  /** Saves a published request `debounceMs` after it, unless a newer change of its element came meanwhile. */
  function schedule({ elementId, persistenceRequestId }) {
    if (pending.get(elementId)?.persistenceRequestId !== persistenceRequestId) return;
    cancelTimer(elementId);
    timers.set(elementId, setTimer(() => {
      timers.delete(elementId);
      enqueue(elementId, persistenceRequestId);
    }, debounceMs));
  }

  /** Saves every pending element now; true when all of them were stored. */
  async function flush() {
    while (pending.size > 0) {
      const requests = [...pending.values()];
      for (const { elementId } of requests) cancelTimer(elementId);
      const outcomes = await Promise.all(requests.map(({ elementId, persistenceRequestId }) => enqueue(elementId, persistenceRequestId)));
      if (outcomes.some((outcome) => outcome.failed)) return false;
    }
    return true;
  }

  function dispose() {
    for (const elementId of [...timers.keys()]) cancelTimer(elementId);
  }

  return { request, schedule, flush, dispose, hasPending: () => pending.size > 0, pendingElement: (id) => pending.get(id)?.element };
}
