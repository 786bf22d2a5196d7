// Runs tasks one after another: each starts when the one before it has settled, failed or not.

/** A function that queues `task` and gives its own result; a failure reaches only its own caller. */
export function createTaskQueue() {
  let tail = Promise.resolve();
  return (task) => {
    const run = tail.then(task);
    tail = run.catch(() => {});
    return run;
  };
}
