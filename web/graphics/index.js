// The renderer library: `createVelmoraGraphics` and the plugins the editor and the player register.
import { containerPlugin } from './elements/container.js';
import { rectPlugin } from './elements/rect.js';
import { spritePlugin } from './elements/sprite.js';
import { textPlugin } from './elements/text.js';

export { createVelmoraGraphics } from './velmoraGraphics.js';
export { createElementPlugin } from './elementPlugin.js';
export { createAnimationBus } from './animation/animationBus.js';
export { createCompletionTracker } from './animation/completionTracker.js';
export { easings, EASING_NAMES } from './animation/easings.js';
export { containerPlugin, rectPlugin, spritePlugin, textPlugin };

/** The plugin set of the editor and the player. */
export const applicationPlugins = () => ({
  elements: [textPlugin, rectPlugin, spritePlugin, containerPlugin],
  animations: [],
  audio: [],
});
