// Waiting for a change to show in the project state, and the message of a refused command.

const WAIT_MS = 250;

/** Resolves with the repository state once `shows(state)` holds, or after 250 ms with the state as it is. */
export function waitForState(projectService, shows, ms = WAIT_MS) {
  const current = projectService.getRepositoryState();
  if (shows(current)) return Promise.resolve(current);
  return new Promise((resolve) => {
    let unsubscribe = () => {};
    const finish = () => {
      clearTimeout(timer);
      unsubscribe();
      resolve(projectService.getRepositoryState());
    };
    const timer = setTimeout(finish, ms);
    unsubscribe = projectService.subscribeProjectState(({ repositoryState }) => {
      if (shows(repositoryState)) queueMicrotask(finish);
    }, { emitCurrent: false }) ?? (() => {});
  });
}

/** The text of a command's error, of its model error, or its message. */
export function errorMessageOf(result) {
  const error = result?.error;
  if (typeof error === 'string') return error;
  return error?.message ?? result?.modelError?.message ?? result?.message ?? undefined;
}
