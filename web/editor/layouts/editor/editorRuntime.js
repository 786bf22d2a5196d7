// The layout editor's per-page runtime beside its store: owner, save queue, render ids, drag and graphics state.
import { ownerRecord } from './editorState.js';
import { previewContextOf } from './previewContext.js';

const runtimes = new WeakMap();

export const runtimeOf = (deps) => runtimes.get(deps.store);
export const setRuntime = (deps, runtime) => runtimes.set(deps.store, runtime);

/** Re-reads the owner from the repository into the page state; new elements may need new files. */
export function readOwner(deps, { assetsChanged = false } = {}) {
  const runtime = runtimeOf(deps);
  const { kind, ownerId } = runtime.owner;
  runtime.projectData = undefined;
  if (assetsChanged) runtime.assetsLoaded = false;
  const state = deps.projectService.getRepositoryState();
  const owner = ownerRecord(state, { kind, ownerId });
  deps.store.setOwner({ kind, ownerId, owner });
  deps.store.setPreviewContext({ previewContext: previewContextOf(state, { kind, owner }) });
}

export const projectResolution = (deps) => deps.projectService.getRepositoryState()?.project?.resolution;
