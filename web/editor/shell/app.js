// vlm-app: the page the window holds. The address decides the page; the sidebar (or the touch tab bar),
// the "g" shortcuts and the help button move between pages.
import { filter } from 'rxjs';
import { frameScheduler } from '../../ui/framework/frameScheduler.js';
import { composite } from '../../ui/library/composites/composite.js';
import { DOCS_BASE_URL } from './addresses.js';
import { addNavigationIcons } from './icons.js';
import { loadingText } from './loading.js';
import { scenesInOrder } from './mobileSidebar.js';
import { createNavigator } from './navigator.js';
import { isTouchConfig } from './touchMode.js';
import { helpAddress, isBareRoute, SHORTCUT_PAGES, SHORTCUT_WINDOW_MS } from './routes.js';

// The window opens its start page by file name; both name the projects page.
const START_PATHS = new Set(['/', '/index.html']);

const TABS = [
  { id: 'assets', label: 'Assets', icon: 'image' },
  { id: 'scene-map', label: 'Scene Map', icon: 'script' },
  { id: 'release', label: 'Release', icon: 'rocket' },
  { id: 'settings', label: 'Settings', icon: 'settings' },
];

const EDITABLE_TAGS = new Set(['input', 'textarea', 'select', 'lmcr-input', 'lmcr-select', 'lmcr-textarea']);

// Per element: the navigator, the pending shortcut and the frame-coalesced render.
const runtimes = new WeakMap();

/** The project load under way as {phase, current, total}, or null. */
function loadingOf(state) {
  if (!state.isRepositoryLoading) return null;
  return { phase: state.repositoryLoadingPhase, current: state.repositoryLoadingCurrent, total: state.repositoryLoadingTotal };
}

function isTyping(appService, event) {
  if (appService.isInputFocused?.()) return true;
  return event.composedPath().some((node) => EDITABLE_TAGS.has(node.localName) || node.isContentEditable === true);
}

function handleShortcutKey(deps, runtime, event) {
  const path = deps.store.getState().currentRoute;
  if (!(path === '/project' || path.startsWith('/project/'))) return;
  if (event.ctrlKey || event.metaKey || event.altKey || event.repeat || event.defaultPrevented) return;
  if (isTyping(deps.appService, event)) return;
  const key = event.key.toLowerCase();
  const started = runtime.shortcutAt !== null && performance.now() - runtime.shortcutAt <= SHORTCUT_WINDOW_MS;
  if (started) {
    runtime.shortcutAt = null;
    const target = SHORTCUT_PAGES[key];
    if (!target) return;
    event.preventDefault();
    event.stopPropagation();
    const payload = deps.appService.getPayload();
    deps.appService.navigate(target, Object.keys(payload).length > 0 ? payload : undefined);
    return;
  }
  if (key !== 'g') return;
  runtime.shortcutAt = performance.now();
  event.preventDefault();
  event.stopPropagation();
}

function startRuntime(deps) {
  const { appService, projectService, subject, store } = deps;
  const runtime = { shortcutAt: null, subscriptions: [] };
  runtimes.set(store, runtime);
  runtime.navigator = createNavigator({
    appService,
    projectService,
    view: {
      getState: () => store.getState(),
      getLoading: () => loadingOf(store.getState()),
      setRoute: (route) => store.setRoute(route),
      setLoading: (loading) => store.setLoading({ loading }),
      render: () => deps.render(),
      scheduleRender: frameScheduler(() => deps.render()),
      flushPage: () => deps.refs.currentPage?.flushPending?.(),
    },
  });
  const run = (request) => runtime.navigator.navigate(request).catch((error) => console.error('Failed to navigate:', error));
  runtime.subscriptions.push(
    subject.pipe(filter(({ action }) => action === 'redirect')).subscribe(({ payload }) => run({ path: payload.path, payload: payload.payload, shouldUpdateHistory: true })),
    subject.pipe(filter(({ action }) => action === 'app.route.request')).subscribe(({ payload }) => run(payload)),
  );
  const onPop = () => run({ path: appService.getPath(), payload: appService.getPayload(), shouldUpdateHistory: false, fromHistory: true });
  const onKey = (event) => handleShortcutKey(deps, runtime, event);
  window.addEventListener('popstate', onPop);
  window.addEventListener('keydown', onKey, true);
  // The close guard writes what the shown page holds through the same hook as leaving it.
  const removeHook = appService.addFlushHook?.(async () => deps.refs.currentPage?.flushPending?.());
  return () => {
    runtime.subscriptions.forEach((subscription) => subscription.unsubscribe());
    window.removeEventListener('popstate', onPop);
    window.removeEventListener('keydown', onKey, true);
    removeHook?.();
  };
}

export const app = composite({
  name: 'vlm-app',
  props: ['uiConfig'],
  template: [{
    'div class=app data-touch=${touchAttr}': [
      { '$if showSidebar': [{ 'vlm-sidebar class=sidebar': [] }] },
      { 'div class=content data-layout=${layout}': [
        { '$if isLoading': { 'div class=loading data-testid=project-loading': [
          { 'lmcr-text s=md': '${loadingText}' },
          { '$if loadingPhase': [{ 'lmcr-text s=sm c=mu': '${loadingPhase}' }] },
        ] },
        '$elif pageTag': { '${pageTag}#currentPage :uiConfig=${uiConfig}': [] } },
      ] },
      { '$if showTabBar': [{ 'div class=tabBar': [{ '$for tab in tabs': [
        { 'lmcr-view class=tab d=v av=c ah=c g=xs cur=pointer data-tab=${tab.id} data-testid=tab-${tab.id}': [
          { 'lmcr-svg :svg=${tab.icon} wh=20': [] },
          { 'lmcr-text s=xs': '${tab.label}' },
        ] },
      ] }] }] },
      { '$if showTabBar': [{ 'vlm-mobile-sheet class=sheet :open=${sheetOpen}': [
        { 'vlm-mobile-sidebar slot=content :variant=${sheetVariant} :scenes=${sheetScenes}': [] },
      ] }] },
      { 'button class=help data-testid=help-button title=Help': '?' },
    ],
  }],
  refs: {
    currentPage: { eventListeners: {} },
    '.tab': { eventListeners: { click: { handler: 'handleTabClick' } } },
    '.sheet': { eventListeners: { close: { handler: 'handleSheetClose' } } },
    '.help': { eventListeners: { click: { handler: 'handleHelpClick' } } },
  },
  styles: {
    '.app': { display: 'flex', width: '100vw', height: '100vh', overflow: 'hidden', background: 'var(--background)', color: 'var(--foreground)' },
    '.sidebar': { flex: '0 0 64px' },
    // Pages keep this much of their bottom right free of controls, so the help button covers nothing.
    '.content': { position: 'relative', width: '100vw', height: '100vh', overflow: 'auto', '--vlm-help-clearance': '104px' },
    '.content[data-layout="sidebar"]': { width: 'calc(100vw - 64px)' },
    '.content[data-layout="tabs"]': { height: 'calc(100vh - 64px - env(safe-area-inset-bottom, 0px))' },
    '.loading': { display: 'flex', 'flex-direction': 'column', gap: '8px', 'align-items': 'center', 'justify-content': 'center', height: '100%' },
    '.tabBar': {
      position: 'fixed', left: '0', right: '0', bottom: 'env(safe-area-inset-bottom, 0px)', height: '64px', display: 'flex',
      'justify-content': 'space-around', 'align-items': 'center', background: 'var(--background)', 'border-top': '1px solid var(--border)',
    },
    '.help': {
      position: 'fixed', right: '24px', bottom: '24px', width: '56px', height: '56px', 'border-radius': '50%', border: '1px solid var(--border)',
      background: 'var(--primary)', color: 'var(--primary-foreground)', 'font-size': '24px', cursor: 'pointer', 'z-index': '900',
    },
    '.app[data-touch="true"] .help': { bottom: 'calc(88px + env(safe-area-inset-bottom, 0px))' },
  },
  store: {
    createInitialState: () => ({
      currentRoute: '/projects', pageTag: null, uiConfig: {}, isTouchMode: false, isMobileSheetOpen: false, mobileSheetVariant: 'assets', sheetScenes: [],
      isRepositoryLoading: false, repositoryLoadingPhase: '', repositoryLoadingCurrent: 0, repositoryLoadingTotal: 0,
    }),
    selectViewData: ({ state }) => {
      const loading = loadingOf(state);
      const framed = !isBareRoute(state.currentRoute) && state.currentRoute !== '';
      const sidebar = framed && !state.isTouchMode;
      const tabs = framed && state.isTouchMode;
      return {
        touchAttr: String(state.isTouchMode),
        uiConfig: state.uiConfig,
        showSidebar: sidebar,
        showTabBar: tabs,
        layout: sidebar ? 'sidebar' : tabs ? 'tabs' : 'full',
        isLoading: Boolean(loading),
        loadingText: loading ? loadingText(loading) : '',
        loadingPhase: loading?.phase && loading.phase !== 'Loading project...' ? loading.phase : '',
        pageTag: state.pageTag,
        tabs: TABS,
        sheetOpen: state.isMobileSheetOpen,
        sheetVariant: state.mobileSheetVariant,
        sheetScenes: state.sheetScenes,
      };
    },
    setUIConfig: ({ state }, { uiConfig }) => {
      state.uiConfig = uiConfig;
      state.isTouchMode = isTouchConfig(uiConfig);
    },
    setRoute: ({ state }, { route, pageTag }) => {
      state.currentRoute = route;
      state.pageTag = pageTag;
      state.isMobileSheetOpen = false;
    },
    setLoading: ({ state }, { loading }) => {
      // Ending a load clears its phase and progress.
      state.isRepositoryLoading = Boolean(loading);
      state.repositoryLoadingPhase = loading?.phase ?? '';
      state.repositoryLoadingCurrent = loading?.current ?? 0;
      state.repositoryLoadingTotal = loading?.total ?? 0;
    },
    openSheet: ({ state }, { variant, scenes }) => {
      state.isMobileSheetOpen = true;
      state.mobileSheetVariant = variant;
      state.sheetScenes = scenes;
    },
    closeSheet: ({ state }) => { state.isMobileSheetOpen = false; },
  },
  handlers: {
    handleBeforeMount: (deps) => {
      addNavigationIcons();
      deps.store.setUIConfig({ uiConfig: deps.props.uiConfig ?? deps.appService.getUIConfig() });
      const stop = startRuntime(deps);
      const start = deps.appService.getPath();
      const atStart = START_PATHS.has(start);
      deps.subject.dispatch('app.route.request', { path: atStart ? '/projects' : start, payload: deps.appService.getPayload(), shouldUpdateHistory: atStart });
      return stop;
    },
    handleAfterMount: (deps) => {
      if (deps.updaterService) deps.appService.startAutomaticUpdateChecks();
    },
    handleTabClick: (deps, { _event }) => {
      // The scene list is read when the sheet opens: the project's scenes as they are now.
      const scenes = scenesInOrder(deps.projectService.getRepositoryState?.()?.scenes).map(({ id, name }) => ({ id, name }));
      deps.store.openSheet({ variant: _event.currentTarget.dataset.tab, scenes });
      deps.render();
    },
    handleSheetClose: (deps) => {
      deps.store.closeSheet();
      deps.render();
    },
    handleHelpClick: (deps) => deps.appService.openUrl(helpAddress(DOCS_BASE_URL, deps.store.getState().currentRoute)),
    updateTransform: (deps, { transformId, data }) => deps.projectService.updateTransform({ transformId, data }),
    updateColor: (deps, { colorId, data }) => deps.projectService.updateColor({ colorId, data }),
  },
});
