// "vlm-fonts": the project's font files by folder, with uploads, the detail column with each font's analysis,
// the edit dialog and tags.
import { mediaResourcePage } from '../engine/mediaResourcePage.js';
import { fontsHandlers } from './fontsHandlers.js';
import { fontsStore } from './fontsStore.js';

export const fonts = mediaResourcePage({
  componentName: 'vlm-fonts',
  slotPrefix: 'font',
  itemsPerRowConfigKey: 'groupFontsView.itemsPerRow',
  store: fontsStore,
  handlers: fontsHandlers,
});
