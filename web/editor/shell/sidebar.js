// vlm-sidebar: the narrow desktop sidebar of a project's pages, headed by the project's icon.
import { filter } from 'rxjs';
import { composite } from '../../ui/library/composites/composite.js';
import { categoryOfPath } from './categories.js';

// A neutral tile drawn inline, so no asset has to ship for it.
export const PROJECT_LOGO_PLACEHOLDER = `data:image/svg+xml,${encodeURIComponent('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 48 48"><rect width="48" height="48" rx="8" fill="#3f3f46"/><path d="M14 32l7-9 5 6 4-4 6 7z" fill="#a1a1aa"/><circle cx="31" cy="17" r="3" fill="#a1a1aa"/></svg>')}`;

const ITEMS = [
  { id: 'assets', label: 'Assets', path: '/project/images', icon: 'image', category: 'assets' },
  { id: 'animatedAssets', label: 'Animated Assets', path: '/project/animations', icon: 'animation', category: 'animatedAssets' },
  { id: 'userInterface', label: 'User Interface', path: '/project/colors', icon: 'color', category: 'userInterface' },
  { id: 'system', label: 'System', path: '/project/controls', icon: 'sliders', category: 'systemConfig' },
  { id: 'scenes', label: 'Scenes', path: '/project/scenes', icon: 'script' },
  { id: 'release', label: 'Release', path: '/project/releases/versions', icon: 'rocket' },
  { id: 'spacer', type: 'spacer' },
  { id: 'settings', label: 'Settings', path: '/project/about', icon: 'settings' },
];

/** The item a path selects: by equal path, else by the page's category, else by the path's family. */
export function selectedItemOf(path) {
  const exact = ITEMS.find((item) => item.path === path);
  if (exact) return exact.id;
  const category = categoryOfPath(path);
  const byCategory = ITEMS.find((item) => item.category && item.category === category);
  if (byCategory) return byCategory.id;
  if (path.startsWith('/project/scene')) return 'scenes';
  if (path === '/project/about' || path === '/project/user') return 'settings';
  if (path.startsWith('/project/releases')) return 'release';
  return null;
}

export const sidebar = composite({
  name: 'vlm-sidebar',
  template: [{
    'lmcr-sidebar#nav mode=shrunk-md tooltip :items=${items} :header=${header} :selectedItemId=${selected} h=100vh': [],
  }],
  refs: {
    nav: { eventListeners: { 'item-click': { handler: 'handleItemClick' }, 'header-click': { handler: 'handleHeaderClick' } } },
  },
  store: {
    createInitialState: () => ({ iconUrl: null, path: '' }),
    selectViewData: ({ state }) => ({
      items: ITEMS.map(({ category: _category, ...item }) => ({ ...item, testId: `sidebar-${item.id}`, tooltip: item.label })),
      header: { image: { src: state.iconUrl || PROJECT_LOGO_PLACEHOLDER, alt: 'Project', width: 48, height: 48 }, path: '/project' },
      selected: selectedItemOf(state.path),
    }),
    setIcon: ({ state }, { iconUrl }) => { state.iconUrl = iconUrl ?? null; },
    setPath: ({ state }, { path }) => { state.path = path; },
  },
  handlers: {
    handleBeforeMount: (deps) => {
      deps.store.setPath({ path: window.location.pathname });
      const watched = deps.subject.pipe(filter(({ action }) => action === 'redirect' || action === 'project-image-update')).subscribe(({ action }) => {
        if (action === 'project-image-update') deps.handlers.refreshIcon();
        // The redirect is handled after this list hears of it; the window's path is read once it is recorded.
        else queueMicrotask(() => requestAnimationFrame(() => deps.handlers.refreshPath()));
      });
      return () => watched.unsubscribe();
    },
    handleAfterMount: (deps) => deps.handlers.refreshIcon(),
    refreshIcon: async (deps) => {
      const entry = await deps.appService.refreshCurrentProjectEntry();
      deps.store.setIcon({ iconUrl: entry?.iconUrl });
      deps.render();
    },
    refreshPath: (deps) => {
      deps.store.setPath({ path: window.location.pathname });
      deps.render();
    },
    handleItemClick: (deps, { _event }) => {
      const item = _event.detail?.item;
      if (item?.path) deps.subject.dispatch('redirect', { path: item.path, payload: deps.appService.getPayload() });
    },
    handleHeaderClick: (deps) => deps.subject.dispatch('redirect', { path: '/project', payload: deps.appService.getPayload() }),
  },
});
