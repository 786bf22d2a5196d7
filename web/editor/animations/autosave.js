// The animation editor's autosave: every edit raises a version and one loop writes the newest state until the
// stored version catches up. A new animation is created by the first write and updated after that. A failed
// write stops the loop; leaving then stays on the page until a later write succeeds.
export const UNSAVED_MESSAGE = 'Your latest changes could not be saved. Fix the problem or try again before leaving.';

export function createAnimationAutosave({ write, onFailure = () => {} }) {
  let version = 0;
  let savedVersion = 0;
  let running = null;
  let lastError = null;

  async function loop() {
    while (savedVersion < version) {
      const target = version;
      try {
        await write();
      } catch (error) {
        lastError = error;
        onFailure(error);
        return;
      }
      lastError = null;
      savedVersion = target;
    }
  }

  function start() {
    running ??= loop().finally(() => { running = null; });
    return running;
  }

  return {
    /** Records an edit and starts a save unless one runs; the running loop picks the edit up. */
    edit() {
      version += 1;
      return start();
    },
    /** Waits for the running loop, retries once what is unsaved; {ok} or {ok: false, message}. */
    async settle() {
      if (running) await running;
      if (savedVersion < version) await start();
      if (savedVersion >= version) return { ok: true };
      return { ok: false, message: lastError?.message ? `${UNSAVED_MESSAGE} ${lastError.message}` : UNSAVED_MESSAGE };
    },
    isBehind: () => savedVersion < version,
  };
}
