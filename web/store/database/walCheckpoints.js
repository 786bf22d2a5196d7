// Keeps a project's write-ahead log short: after writes, a PASSIVE checkpoint runs on the trailing edge of a
// 10 s window; one that cannot complete is retried 10 s later.
import { isBusyError } from '../../native/sqlConnection.js';

export const WAL_CHECKPOINT_THROTTLE_MS = 10000;
export const WAL_CHECKPOINT_RETRY_MS = 10000;

function isNonNegative(value) {
  return typeof value === 'number' && Number.isFinite(value) && value >= 0;
}

/** Runs "PRAGMA wal_checkpoint(mode)" through `select`; true when every log frame was written back. */
export async function runWalCheckpoint(select, mode) {
  try {
    const rows = await select(`PRAGMA wal_checkpoint(${mode})`);
    const [busy, logFrames, checkpointed] = Object.values(rows[0] ?? {});
    if (busy !== 0) return false;
    return !(isNonNegative(logFrames) && isNonNegative(checkpointed)) || logFrames === checkpointed;
  } catch (error) {
    if (isBusyError(error)) return false;
    throw error;
  }
}

/** `enqueue` runs work in the store's queue; `isOpen` tells whether the store still accepts it. */
export function createWalCheckpointer({ select, enqueue, isOpen }) {
  let pending = false;
  let throttle = null;
  let retry = null;

  async function checkpointIfPending() {
    if (!isOpen() || !pending) return;
    if (await runWalCheckpoint(select, 'PASSIVE')) pending = false;
    else scheduleRetry();
  }

  function scheduleRetry() {
    if (retry) return;
    retry = setTimeout(() => {
      retry = null;
      enqueue(checkpointIfPending).catch((error) => console.warn('Failed to retry SQLite WAL checkpoint:', error));
    }, WAL_CHECKPOINT_RETRY_MS);
  }

  function markPending() {
    pending = true;
    clearTimeout(retry);
    retry = null;
    if (throttle) return;
    throttle = setTimeout(() => {
      throttle = null;
      enqueue(checkpointIfPending).catch((error) => console.warn('Failed to checkpoint SQLite WAL:', error));
    }, WAL_CHECKPOINT_THROTTLE_MS);
  }

  function stop() {
    clearTimeout(throttle);
    clearTimeout(retry);
    throttle = null;
    retry = null;
  }

  return { markPending, checkpointIfPending, stop };
}
