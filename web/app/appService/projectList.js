// The local project list ("projectEntries" in the application database) and the entry of the project the
// page shows, with the icons loaded for them.

export const PROJECT_ENTRIES_KEY = 'projectEntries';

export const emptyProjectEntry = () => ({ id: '', source: 'local', name: '', description: '', iconFileId: null });

export function localProjectEntry(entry) {
  return { ...entry, source: 'local', name: entry.name ?? '', description: entry.description ?? '', iconFileId: entry.iconFileId ?? null };
}

const samePlace = (a, b) => (a.id ? a.id === b.id : !b.id && Boolean(a.projectPath) && a.projectPath === b.projectPath);

/** Entries of one project merged into the first; the first's fields (its path included) win. */
function mergeDuplicates(entries) {
  const merged = [];
  for (const entry of entries) {
    const index = merged.findIndex((kept) => samePlace(kept, entry));
    if (index < 0) merged.push(entry);
    else merged[index] = { ...entry, ...merged[index] };
  }
  return merged;
}

/**
 * `db`: the key-value store; `getCurrentProjectId`: the page's project; `platformAdapter`: duplicates and
 * icons; `projectService`: project info of entries that have only a path.
 */
export function createProjectList({ db, getCurrentProjectId, platformAdapter, projectService }) {
  let cache = [];
  let current = emptyProjectEntry();
  const iconCleanups = new Map();

  function runCleanup(projectId) {
    const cleanup = iconCleanups.get(projectId);
    iconCleanups.delete(projectId);
    cleanup?.();
  }

  async function withIcon(entry) {
    const result = await platformAdapter.loadProjectIcon(entry);
    if (typeof result === 'string') return { ...entry, iconUrl: result };
    if (result && typeof result === 'object') {
      runCleanup(entry.id);
      if (typeof result.cleanup === 'function') iconCleanups.set(entry.id, result.cleanup);
      return { ...entry, iconUrl: result.url };
    }
    return entry;
  }

  async function getProjectEntries() {
    const stored = await db.get(PROJECT_ENTRIES_KEY);
    const entries = Array.isArray(stored) ? stored : [];
    cache = structuredClone(entries);
    return entries;
  }

  async function store(entries) {
    await db.set(PROJECT_ENTRIES_KEY, entries);
    cache = structuredClone(entries);
  }

  async function addProjectEntry(entry) {
    const entries = await getProjectEntries();
    const index = entries.findIndex((candidate) => candidate?.id === entry.id);
    let added = entry;
    if (index >= 0) {
      const known = entries[index];
      added = { ...known, ...entry, createdAt: known.createdAt ?? entry.createdAt, lastOpenedAt: known.lastOpenedAt ?? entry.lastOpenedAt };
      entries[index] = added;
    } else {
      if (platformAdapter.isDuplicateProjectEntry(entries, entry)) throw new Error('This project has already been added.');
      entries.push(entry);
    }
    await store(entries);
    if (entry.id && entry.id === getCurrentProjectId()) current = localProjectEntry(added);
    return entries;
  }

  function forgetRemoved(removed) {
    for (const entry of removed) {
      if (current.id && current.id === entry.id) {
        const projectId = getCurrentProjectId();
        current = projectId ? { id: projectId, source: 'cloud' } : emptyProjectEntry();
      }
      runCleanup(entry.id);
    }
  }

  async function removeWhere(shouldRemove) {
    const entries = await getProjectEntries();
    const kept = entries.filter((entry) => !shouldRemove(entry));
    await store(kept);
    forgetRemoved(entries.filter(shouldRemove));
    return kept;
  }

  const removeProjectEntry = (projectId) => removeWhere((entry) => entry?.id === projectId);

  async function removeProjectEntryByPath(projectPath) {
    if (!projectPath) return getProjectEntries();
    return removeWhere((entry) => entry?.projectPath === projectPath);
  }

  async function refreshCurrentProjectEntry() {
    const projectId = getCurrentProjectId();
    if (!projectId) {
      current = emptyProjectEntry();
      return current;
    }
    try {
      const found = (await getProjectEntries()).find((entry) => entry?.id === projectId);
      current = found ? await withIcon(localProjectEntry(found)) : { id: projectId, source: 'cloud' };
    } catch (error) {
      console.error('Failed to refresh the current project entry:', error);
      current = { id: projectId, source: 'local' };
    }
    return current;
  }

  async function updateProjectEntry(projectId, patch) {
    const entries = (await getProjectEntries()).map((entry) => (entry?.id === projectId ? { ...entry, ...patch } : entry));
    await store(entries);
    if (current.id === projectId && current.source === 'local') await refreshCurrentProjectEntry();
    return entries;
  }

  async function fillFromFolder(entry) {
    if (entry?.id || !entry?.projectPath) return entry;
    try {
      const { id, name, description, iconFileId } = await projectService.getProjectInfoByPath(entry.projectPath);
      return { ...entry, id, name, description, iconFileId };
    } catch {
      return entry;
    }
  }

  async function normalizedEntries() {
    const stored = (await getProjectEntries()).filter((entry) => entry && typeof entry === 'object');
    const filled = await Promise.all(stored.map(fillFromFolder));
    const merged = mergeDuplicates(filled);
    if (JSON.stringify(merged) !== JSON.stringify(stored)) await store(merged);
    return merged;
  }

  async function loadAllProjects() {
    const entries = await normalizedEntries();
    const projects = await Promise.all(entries.map((entry) => withIcon(platformAdapter.mapProjectEntryToProject(entry))));
    const listed = new Set(entries.map((entry) => entry.id));
    for (const projectId of [...iconCleanups.keys()]) if (!listed.has(projectId)) runCleanup(projectId);
    return projects;
  }

  function setCurrentProjectEntry(entry) {
    const cached = cache.find((candidate) => candidate?.id === entry?.id);
    current = localProjectEntry(cached ?? entry ?? {});
    return current;
  }

  return {
    getProjectEntries,
    addProjectEntry,
    removeProjectEntry,
    removeProjectEntryByPath,
    updateProjectEntry,
    loadAllProjects,
    setCurrentProjectEntry,
    getCurrentProjectEntry: () => ({ ...current }),
    refreshCurrentProjectEntry,
  };
}
