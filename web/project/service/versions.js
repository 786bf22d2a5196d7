// The release versions list in app_state "versions", newest first. Each change reads, edits and writes the whole
// list inside one queue per project, so two changes made at once both survive.
const createQueue = () => {
  let tail = Promise.resolve();
  return (task) => {
    const run = tail.then(task);
    tail = run.catch(() => {});
    return run;
  };
};

/**
 * A version with `patch` applied. New notes replace an older record's `description`, which would otherwise keep
 * being shown in their place.
 */
export function editedVersion(version, patch) {
  const { description: _replaced, ...rest } = version ?? {};
  return patch?.notes === undefined ? { ...version, ...patch } : { ...rest, ...patch };
}

/** `openStore(projectId)` resolves with the project's store. */
export function createVersionList({ openStore }) {
  const queues = new Map();

  function change(projectId, edit) {
    if (!queues.has(projectId)) queues.set(projectId, createQueue());
    return queues.get(projectId)(async () => {
      const store = await openStore(projectId);
      const stored = await store.app.get('versions');
      const list = Array.isArray(stored) ? stored : [];
      const next = edit(list);
      if (next !== list) await store.app.set('versions', next);
      return next;
    });
  }

  return {
    getVersionsFromProject: (projectId) => change(projectId, (list) => list),
    addVersionToProject: (projectId, version) => change(projectId, (list) => [version, ...list]),
    updateVersionInProject: (projectId, versionId, patch) => change(projectId, (list) => list.map((entry) => (entry?.id === versionId ? editedVersion(entry, patch) : entry))),
    deleteVersionFromProject: (projectId, versionId) => change(projectId, (list) => list.filter((entry) => entry?.id !== versionId)),
  };
}
