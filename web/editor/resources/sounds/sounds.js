// "vlm-sounds": the project's sounds by folder, with uploads, the detail column, the edit dialog, tags and a
// player bar docked at the bottom between the side panels.
import { mediaResourcePage } from '../engine/mediaResourcePage.js';
import { soundsHandlers } from './soundsHandlers.js';
import { soundsStore } from './soundsStore.js';

export const sounds = mediaResourcePage({
  componentName: 'vlm-sounds',
  slotPrefix: 'sound',
  itemsPerRowConfigKey: 'groupSoundsView.itemsPerRow',
  cardEvents: { 'item-dblclick': 'handleSoundItemDoubleClick', 'item-preview': 'handleSoundItemPreview' },
  store: soundsStore,
  handlers: soundsHandlers,
});
