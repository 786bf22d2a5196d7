// vlm-settings-user: the place of the user settings, not yet filled.
import { composite } from '../../ui/library/composites/composite.js';
import { SETTINGS_PANEL } from './settingsPanel.js';

export const settingsUser = composite({
  name: 'vlm-settings-user',
  props: ['uiConfig'],
  template: [{
    'lmcr-view d=h h=100vh': [
      SETTINGS_PANEL,
      { 'lmcr-view p=lg g=md w=1fg': [
        { 'lmcr-text s=h3': 'User Settings' },
        { 'lmcr-text s=md': 'User settings content will go here' },
        { 'lmcr-text s=sm c=mu': 'This is a placeholder for the user settings interface' },
      ] },
    ],
  }],
  store: { selectViewData: ({ props }) => ({ uiConfig: props.uiConfig ?? null, selected: 'user' }) },
});
