// vlm-about: the application's version, the update check and the community links. In touch mode the side
// panel hides and the title stays at the top while the page scrolls.
import { composite } from '../../ui/library/composites/composite.js';
import { COMMUNITY_ADDRESSES } from '../shell/addresses.js';
import { isTouchConfig } from '../shell/touchMode.js';
import { SETTINGS_PANEL } from './settingsPanel.js';

export const COMMUNITY_LINKS = [
  { id: 'website', label: 'Website' },
  { id: 'discord', label: 'Discord' },
  { id: 'reddit', label: 'Reddit' },
  { id: 'bluesky', label: 'BlueSky' },
  { id: 'x', label: 'X' },
].map((link) => ({ ...link, url: COMMUNITY_ADDRESSES[link.id] }));

export const about = composite({
  name: 'vlm-about',
  props: ['uiConfig'],
  template: [{
    'lmcr-view d=h h=100vh': [
      SETTINGS_PANEL,
      { 'lmcr-view class=body p=lg g=lg w=1fg': [
        { 'lmcr-view class=title pv=sm data-sticky=${isTouchMode} data-testid=about-title': [{ 'lmcr-text s=h3': 'About' }] },
        { 'lmcr-view g=sm': [
          { 'lmcr-text s=md': 'Version Information' },
          { 'lmcr-text s=sm data-testid=app-version': '${versionText}' },
          { '$if canUpdate': [{ 'lmcr-view d=h': [{ 'lmcr-button#checkUpdates v=se data-testid=check-updates': 'Check for Updates' }] }] },
        ] },
        { 'lmcr-view g=sm': [
          { 'lmcr-text s=md': 'Community' },
          { 'lmcr-view d=h g=sm': [{ '$for link in links': [{ 'lmcr-button class=link v=se data-link=${link.id} data-testid=link-${link.id}': '${link.label}' }] }] },
        ] },
      ] },
    ],
  }],
  styles: {
    '.title[data-sticky="true"]': { position: 'sticky', top: '0', 'z-index': '1', background: 'var(--background)' },
  },
  refs: {
    checkUpdates: { eventListeners: { click: { handler: 'handleCheckUpdates' } } },
    '.link': { eventListeners: { click: { handler: 'handleLink' } } },
  },
  store: {
    createInitialState: () => ({ version: '', platform: 'desktop' }),
    selectViewData: ({ state, props }) => ({
      versionText: `Velmora Zirozed ${state.version}`,
      canUpdate: state.platform !== 'web',
      links: COMMUNITY_LINKS,
      uiConfig: props.uiConfig ?? null,
      isTouchMode: String(isTouchConfig(props.uiConfig)),
      selected: 'about',
    }),
    setInfo: ({ state }, { version, platform }) => Object.assign(state, { version, platform }),
  },
  handlers: {
    handleBeforeMount: (deps) => {
      deps.store.setInfo({ version: deps.appService.getAppVersion() ?? '', platform: deps.appService.getPlatform() });
    },
    handleCheckUpdates: (deps) => deps.updaterService?.checkForUpdates(false),
    handleLink: (deps, { _event }) => {
      const link = COMMUNITY_LINKS.find((candidate) => candidate.id === _event.currentTarget.dataset.link);
      if (link) deps.appService.openUrl(link.url);
    },
  },
});
