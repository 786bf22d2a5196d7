// When a view checkpoint is written while edits go on: after a quiet `debounceMs`, or at once when
// `maxDirtyEvents` events have come since the last write. An edit itself stores only its drafts, so what it
// writes follows the size of the change, not of the project; an opening that finds the checkpoint behind the
// drafts rebuilds the state from the history. A scheduled write that fails only warns: the edits are stored.
export function createCheckpointSchedule({ write, debounceMs, maxDirtyEvents, onError }) {
  let dirty = 0;
  let timer;

  function cancel() {
    clearTimeout(timer);
    timer = undefined;
    dirty = 0;
  }

  async function writeNow() {
    cancel();
    try {
      await write();
    } catch (error) {
      onError(error);
    }
  }

  return {
    /** Counts `count` applied events; resolves once a write they made due has been tried. */
    async note(count) {
      dirty += count;
      clearTimeout(timer);
      if (dirty >= maxDirtyEvents) return writeNow();
      timer = setTimeout(writeNow, debounceMs);
      return undefined;
    },
    /** Writes now whatever is due, warning on failure. */
    flush: writeNow,
    cancel,
  };
}
