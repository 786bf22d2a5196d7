// What the editor still holds in memory when it is about to close or restart: the user settings, the
// dialogue lines waiting for their pause, whatever the pages registered and the open project's checkpoints.
// All are written; the failures of changes are reported together.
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

export function createPendingWrites({ appService, settingsWrites, dialogueQueue, projectService }) {
  return async function flushPending() {
    const failures = [];
    await appService.flushUserConfig();
    if (settingsWrites.lastError()) failures.push(`settings: ${reasonOf(settingsWrites.lastError())}`);
    await dialogueQueue.flush();
    if (dialogueQueue.size() > 0) failures.push(`${dialogueQueue.size()} dialogue line(s) not written`);
    await appService.runFlushHooks().catch((error) => failures.push(reasonOf(error)));
    // Not a change: the edits are stored, and a checkpoint left behind them only makes the next opening replay.
    await projectService?.getRepository()?.flushMaterializedViews().catch((error) => {
      console.warn('Failed to flush project repository checkpoint', { error });
    });
    if (failures.length > 0) throw new Error(failures.join('; '));
  };
}
