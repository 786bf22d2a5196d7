// vlm-appearance: the light or dark theme, each shown as a small preview in its own colours.
import { composite } from '../../ui/library/composites/composite.js';
import { SETTINGS_PANEL } from './settingsPanel.js';

export const THEMES = [
  { id: 'dark', name: 'Dark', page: 'oklch(0.145 0 0)', panel: 'oklch(0.18 0 0)', card: 'oklch(0.269 0 0)', accent: 'oklch(0.371 0 0)', border: 'oklch(1 0 0 / 10%)' },
  { id: 'light', name: 'Light', page: 'oklch(1 0 0)', panel: 'oklch(0.99 0 0)', card: 'oklch(0.97 0 0)', accent: 'oklch(0.95 0 0)', border: 'oklch(0.922 0 0)' },
];

function paintPreviews(deps) {
  for (const theme of THEMES) {
    const card = deps.refs[`theme${theme.name}`];
    if (!card) continue;
    const set = (selector, property, value) => card.querySelectorAll(selector).forEach((node) => node.style.setProperty(property, value));
    set('.preview', 'background', theme.page);
    set('.preview', 'border-color', theme.border);
    set('.previewPanel', 'background', theme.panel);
    set('.previewCard', 'background', theme.card);
    set('.previewAccent30', 'background', theme.accent);
    set('.previewAccent30', 'opacity', '0.3');
    set('.previewAccent65', 'background', theme.accent);
    set('.previewAccent65', 'opacity', '0.65');
  }
}

export const appearance = composite({
  name: 'vlm-appearance',
  props: ['uiConfig'],
  template: [{
    'lmcr-view d=h h=100vh': [
      SETTINGS_PANEL,
      { 'lmcr-view p=lg g=md w=1fg': [
        { 'lmcr-text s=h3': 'Appearance' },
        { 'lmcr-text s=md': 'Themes' },
        { 'lmcr-view d=h g=md': [{ '$for theme in themes': [
          { 'lmcr-view#theme${theme.name} class=theme w=320 g=sm p=sm br=lg bw=sm cur=pointer data-theme=${theme.id} data-current=${theme.current} :bc=${theme.borderColor}': [
            { 'div class=preview': [
              { 'div class=previewPanel': [] },
              { 'div class=previewBlocks': [{ 'div class=previewCard': [] }, { 'div class=previewAccent30': [] }, { 'div class=previewAccent65': [] }] },
            ] },
            { 'lmcr-text s=sm': '${theme.name}' },
          ] },
        ] }] },
      ] },
    ],
  }],
  refs: { 'theme*': { eventListeners: { click: { handler: 'handleThemeClick' } } } },
  styles: {
    '.preview': { display: 'flex', gap: '8px', height: '120px', padding: '8px', border: '1px solid', 'border-radius': '8px', 'box-sizing': 'border-box' },
    '.previewPanel': { width: '64px', 'border-radius': '4px' },
    '.previewBlocks': { flex: '1', display: 'flex', 'flex-direction': 'column', gap: '8px' },
    '.previewBlocks div': { flex: '1', 'border-radius': '4px' },
  },
  store: {
    createInitialState: () => ({ theme: 'dark' }),
    selectViewData: ({ state, props }) => ({
      themes: THEMES.map((theme) => ({ ...theme, current: String(theme.id === state.theme), borderColor: theme.id === state.theme ? 'pr' : 'bo' })),
      uiConfig: props.uiConfig ?? null,
      selected: 'appearance',
    }),
    setTheme: ({ state }, { theme }) => { state.theme = theme; },
  },
  handlers: {
    handleBeforeMount: (deps) => deps.store.setTheme({ theme: deps.appService.getTheme() }),
    handleAfterMount: (deps) => paintPreviews(deps),
    handleThemeClick: (deps, { _event }) => {
      const wanted = _event.currentTarget.dataset.theme;
      if (wanted === deps.store.getState().theme) return;
      const applied = deps.appService.setTheme(wanted);
      deps.store.setTheme({ theme: applied === 'light' ? 'light' : 'dark' });
      deps.render();
      paintPreviews(deps);
    },
  },
});
