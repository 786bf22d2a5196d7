import { EASING_NAMES } from './easings.js';

// The animation plugin the application registers: property tweens and transitions between elements.
export const tweenPlugin = Object.freeze({
  type: 'tween',
  instanceTypes: ['update', 'transition'],
  updateProperties: ['alpha', 'x', 'y', 'scaleX', 'scaleY', 'rotation', 'blurX', 'blurY'],
  transitionProperties: ['translateX', 'translateY', 'alpha', 'scaleX', 'scaleY', 'rotation'],
  easings: EASING_NAMES,
});
