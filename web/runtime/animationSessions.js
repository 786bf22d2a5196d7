// Persistent animation sessions: an animation marked persistent keeps running across renders and lines until
// its duration has passed. The engine records each committed render's persistent instances here, so a later
// render re-sends a running animation (which the renderer continues) and leaves out a finished one.
import { animationSignature, isPersistent } from './animationInstances.js';
import { animationDuration } from './drawableAnimation.js';

export function createAnimationSessions(clock = Date.now) {
  let active = new Map();
  let restored = new Map();
  const builtAt = new WeakMap();

  const dropExpired = (now) => {
    for (const [id, session] of active) if (session.expiresAt <= now) active.delete(id);
  };

  /** The sessions for building a render state now: {now, active, restored}. */
  function forBuild() {
    const now = clock();
    dropExpired(now);
    return { now, active, restored };
  }

  /** Remembers when a render state was built, for the sessions it starts. */
  function register(renderState, now) {
    builtAt.set(renderState, now);
  }

  /** The persistent instances of a committed render state become the running sessions; the others end. */
  function commit(renderState) {
    const now = builtAt.get(renderState) ?? clock();
    const next = new Map();
    for (const instance of renderState?.animations ?? []) {
      if (!isPersistent(instance)) continue;
      const signature = animationSignature(instance);
      const running = [active.get(instance.id), restored.get(instance.id)].find((session) => session?.signature === signature && session.expiresAt > now);
      const startedAt = running?.startedAt ?? now;
      next.set(instance.id, { signature, startedAt, expiresAt: startedAt + animationDuration(instance) });
    }
    active = next;
    restored = new Map();
  }

  /** Loading a slot or rolling back: the running sessions may be taken up by the next committed render. */
  function restore() {
    restored = active;
    active = new Map();
  }

  function clear() {
    active = new Map();
    restored = new Map();
  }

  return { forBuild, register, commit, restore, clear };
}
