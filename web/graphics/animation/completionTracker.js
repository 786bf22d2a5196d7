/**
 * Tells the owner when a render has finished presenting: "renderComplete" {id, aborted} once per render,
 * after every piece of work tracked for that render's version has completed.
 */
export function createCompletionTracker(report) {
  let id = null;
  let version = 0;
  let pending = 0;
  let dispatching = false;
  let reported = true;

  function finish(aborted) {
    reported = true;
    report('renderComplete', { id, aborted });
  }

  return {
    reset(renderId) {
      if (!reported && id !== null) finish(true);
      id = renderId;
      version += 1;
      pending = 0;
      dispatching = true;
      reported = false;
      return version;
    },
    getVersion: () => version,
    /** A render equal to the last one takes over its place: its id is reported instead. */
    relabel(renderId) {
      id = renderId;
      if (reported) finish(false);
    },
    track(workVersion) {
      if (workVersion === version) pending += 1;
    },
    complete(workVersion) {
      if (workVersion !== version || pending === 0) return;
      pending -= 1;
      if (pending === 0 && !dispatching && !reported) finish(false);
    },
    /** Ends the dispatching of the current render; reports at once when nothing is pending. */
    completeIfEmpty() {
      dispatching = false;
      if (pending === 0 && !reported) finish(false);
    },
  };
}
