// What the editor still holds in memory when it is about to close or restart: the user settings, the
// dialogue lines waiting for their pause and whatever the pages registered. All are written; the failures
// are reported together.
import { USER_CONFIG_KEY } from '../userConfig.js';

/** The key-value store with the outcome of the last settings write remembered. */
export function trackSettingsWrites(db) {
  let lastError = null;
  return {
    db: {
      ...db,
      async set(key, value) {
        try {
          await db.set(key, value);
          if (key === USER_CONFIG_KEY) lastError = null;
        } catch (error) {
          if (key === USER_CONFIG_KEY) lastError = error;
          throw error;
        }
      },
    },
    lastError: () => lastError,
  };
}

const reasonOf = (error) => error?.message ?? String(error);

export function createPendingWrites({ appService, settingsWrites, dialogueQueue }) {
  return async function flushPending() {
    const failures = [];
    await appService.flushUserConfig();
    if (settingsWrites.lastError()) failures.push(`settings: ${reasonOf(settingsWrites.lastError())}`);
    await dialogueQueue.flush();
    if (dialogueQueue.size() > 0) failures.push(`${dialogueQueue.size()} dialogue line(s) not written`);
    await appService.runFlushHooks().catch((error) => failures.push(reasonOf(error)));
    if (failures.length > 0) throw new Error(failures.join('; '));
  };
}
