// Saves of one project run one after another, whichever page issued them.
const chains = new WeakMap();

/** Runs `task` after every save queued before it on `owner`; resolves or rejects with the task's own outcome. */
export function runInChain(owner, task) {
  const previous = chains.get(owner) ?? Promise.resolve();
  const next = previous.then(task);
  chains.set(owner, next.catch(() => {}));
  return next;
}

/** Resolves once every save queued so far on `owner` has settled. */
export const chainSettled = (owner) => chains.get(owner) ?? Promise.resolve();
