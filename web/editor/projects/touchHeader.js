// The projects page's header in touch mode: the logo with "Zirozed" and a "+" menu in place of the buttons.

export const APP_LOGO = `data:image/svg+xml,${encodeURIComponent('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32"><rect width="32" height="32" rx="7" fill="#18181b"/><path d="M8 9h16l-11 14h11" fill="none" stroke="#fafafa" stroke-width="3" stroke-linecap="round" stroke-linejoin="round"/></svg>')}`;

export const TOUCH_MENU = [
  { id: 'create-project', label: 'Create Project', value: 'create-project', testId: 'menu-create-project' },
  { id: 'import-project', label: 'Import Project', value: 'import-project', disabled: true, testId: 'menu-import-project' },
];

export const TOUCH_HEADER = { 'lmcr-view class=touchHeader d=h av=c g=sm pv=sm data-testid=touch-header': [
  { 'lmcr-image :src=${appLogo} wh=32 br=md': [] },
  { 'lmcr-text s=lg': 'Zirozed' },
  { 'lmcr-view w=1fg': [] },
  { 'lmcr-button#touchAdd v=pr data-testid=touch-add': '+' },
] };
