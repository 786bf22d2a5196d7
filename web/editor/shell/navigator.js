// Moves the editor from one address to the next: the page being left writes what it holds first, the
// project the new address needs is opened (the one it no longer needs released), and only the latest
// request touches the state.
import { idleLoading, withProgress } from './loading.js';
import { alertOpenFailure } from './openFailure.js';
import { needsProject, normalizePath, pageElementOf } from './routes.js';

const LOADING_PHASE = 'Loading project...';
const HYDRATION_PHASE = 'Building project state...';

const reasonOf = (error) => error?.message ?? String(error);

function ensuredProjectId(projectService) {
  try {
    return projectService.getEnsuredProjectId?.() ?? '';
  } catch {
    return ''; // nothing opened yet
  }
}

/**
 * `view`: {getState(), getLoading() -> {phase, current, total} or null, setRoute({route, pageTag}),
 * setLoading(loading or null), render(), scheduleRender(), flushPage() -> promise}. `navigate` resolves once the
 * request is done or dropped.
 */
export function createNavigator({ appService, projectService, view }) {
  let latest = 0;
  let shown = { path: null, payload: {} };

  async function leavePage(request) {
    try {
      await view.flushPage();
      return true;
    } catch (error) {
      console.error('Failed to save the page before leaving:', error);
      if (request.fromHistory && shown.path) appService.replace(shown.path, shown.payload);
      appService.showAlert({ title: 'Error', message: `Your changes could not be saved, so the page stays open: ${reasonOf(error)}` });
      return false;
    }
  }

  function progressCallbacks(isCurrent) {
    const update = (change) => {
      if (!isCurrent()) return;
      view.setLoading(change(view.getLoading() ?? idleLoading()));
      view.scheduleRender();
    };
    return {
      onLoadStage: ({ label } = {}) => update((loading) => ({ ...loading, phase: label ?? loading.phase, current: 0, total: 0 })),
      onEventLoadProgress: ({ label, current, total } = {}) => update((loading) => withProgress({ ...loading, phase: label ?? loading.phase }, current, total)),
      onHydrationProgress: ({ current, total } = {}) => update((loading) => withProgress({ ...loading, phase: HYDRATION_PHASE }, current, total)),
    };
  }

  async function openProject(projectId, isCurrent) {
    // The repository keeps these callbacks and reads its history lazily: a report arriving after this
    // opening ended must not bring the loading screen back over the page.
    let opening = true;
    const reporting = () => opening && isCurrent();
    try {
      view.setLoading({ ...idleLoading(), phase: LOADING_PHASE });
      view.render();
      // The entry (name, icon) and the repository are independent: both are fetched at once.
      await Promise.all([
        appService.refreshCurrentProjectEntry(),
        projectService.ensureRepository({ projectId, ...progressCallbacks(reporting) }),
      ]).finally(() => { opening = false; });
      if (!isCurrent()) {
        // A later request wants another project: this one is not kept open behind it.
        if (appService.getCurrentProjectId() !== projectId) await projectService.releaseProjectRuntime(projectId);
        return;
      }
      view.setLoading(null);
      view.render();
    } catch (error) {
      if (!isCurrent()) return;
      view.setLoading(null);
      view.setRoute({ route: view.getState().currentRoute, pageTag: null });
      view.render();
      await alertOpenFailure(appService, error);
      if (isCurrent()) await navigate({ path: '/projects', payload: {}, shouldUpdateHistory: true });
    }
  }

  /** `request`: {path, payload, shouldUpdateHistory, fromHistory}. */
  async function navigate(request) {
    const sequence = ++latest;
    const isCurrent = () => sequence === latest;
    if (!(await leavePage(request)) || !isCurrent()) return;
    const payload = request.payload ?? {};
    const path = normalizePath(request.path);
    if (request.shouldUpdateHistory) appService.redirect(path, payload);
    else if (path !== request.path) appService.replace(path, payload);
    shown = { path, payload };

    const projectId = needsProject(path) ? appService.getCurrentProjectId() : '';
    const ensured = ensuredProjectId(projectService);
    const opened = Boolean(projectId) && ensured === projectId;
    if (ensured && ensured !== projectId) await projectService.releaseProjectRuntime(ensured);
    if (!isCurrent()) return;

    view.setRoute({ route: path, pageTag: pageElementOf(path) });
    view.setLoading(projectId && !opened ? { ...idleLoading(), phase: 'Refreshing project entry...' } : null);
    view.render();
    if (!projectId || opened) {
      appService.refreshCurrentProjectEntry().catch((error) => console.error('Failed to refresh the project entry:', error));
      return;
    }
    await openProject(projectId, isCurrent);
  }

  return { navigate };
}
