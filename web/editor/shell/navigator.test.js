import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createNavigator } from './navigator.js';

// A project opening whose repository keeps the progress callbacks, as the real one does for its lazily read history.
function fixture() {
  let loading = null;
  let callbacks = null;
  const appService = {
    getCurrentProjectId: () => 'p1', redirect() {}, replace() {}, refreshCurrentProjectEntry: async () => {}, showAlert() {},
  };
  let ensured = null;
  const projectService = {
    getEnsuredProjectId: () => ensured,
    ensureRepository: async (options) => { callbacks = options; ensured = 'p1'; },
    releaseProjectRuntime: async () => {},
  };
  const view = {
    getState: () => ({ currentRoute: '/project/scenes' }), getLoading: () => loading, setRoute() {},
    setLoading: (next) => { loading = next; }, render() {}, scheduleRender() {}, flushPage: async () => {},
  };
  return { navigator: createNavigator({ appService, projectService, view }), loading: () => loading, callbacks: () => callbacks };
}

test('a progress report after the project opened leaves the page shown', async () => {
  const reports = [
    ['onEventLoadProgress', { label: 'Reading project events...', current: 5, total: 10 }],
    ['onHydrationProgress', { current: 1, total: 2 }],
    ['onLoadStage', { label: 'Loading project state checkpoint...' }],
  ];
  for (const [name, report] of reports) {
    const { navigator, loading, callbacks } = fixture();
    await navigator.navigate({ path: '/project/scenes', payload: { p: 'p1' }, shouldUpdateHistory: true });
    assert.equal(loading(), null, name);
    callbacks()[name](report);
    assert.equal(loading(), null, name);
  }
});
