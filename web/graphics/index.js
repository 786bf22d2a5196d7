// The renderer library: `createVelmoraGraphics` and the plugins the editor and the player register.
import { tweenPlugin } from './animation/tweenPlugin.js';
import { soundPlugin } from './audio/soundPlugin.js';
import { containerPlugin } from './elements/container.js';
import { inputPlugin } from './elements/input.js';
import { particlesPlugin } from './elements/particles.js';
import { rectPlugin } from './elements/rect.js';
import { sliderPlugin } from './elements/slider.js';
import { spritePlugin } from './elements/sprite.js';
import { spritesheetPlugin } from './elements/spritesheet.js';
import { textPlugin } from './elements/text.js';
import { textRevealingPlugin } from './elements/textRevealing.js';
import { videoPlugin } from './elements/video.js';

export { createVelmoraGraphics } from './velmoraGraphics.js';
export { createElementPlugin } from './elementPlugin.js';
export { captureSaveThumbnail, createImagePreloader } from './saveThumbnails.js';
export { createAnimationBus } from './animation/animationBus.js';
export { createCompletionTracker } from './animation/completionTracker.js';
export { easings, EASING_NAMES } from './animation/easings.js';
export {
  containerPlugin, inputPlugin, particlesPlugin, rectPlugin, sliderPlugin, soundPlugin, spritePlugin, spritesheetPlugin,
  textPlugin, textRevealingPlugin, tweenPlugin, videoPlugin,
};

/** The plugin set of the editor and the player (the input element is not part of it). */
export const applicationPlugins = () => ({
  elements: [textPlugin, rectPlugin, spritePlugin, sliderPlugin, containerPlugin, textRevealingPlugin, videoPlugin, particlesPlugin, spritesheetPlugin],
  animations: [tweenPlugin],
  audio: [soundPlugin],
});
