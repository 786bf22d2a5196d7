import { maskImageIds } from './animations.js';
import { textureImageIds } from './particles.js';
import { ELEMENT_KEYS, STORY_KEYS, STYLE_KEYS, walkProperties } from './resourceIndex.js';
import { isObject, itemsOf } from './values.js';

const TARGETS = {
  scenes: [['scenes', 'sections', 'lines'], new Set(STORY_KEYS)],
  layouts: [['layouts'], new Set(ELEMENT_KEYS)],
  controls: [['controls'], new Set(ELEMENT_KEYS)],
  textStyles: [['textStyles'], new Set(STYLE_KEYS)],
};

/** Where an item's id is used in a domain state: {inProps, isUsed, count}. */
export function findResourceUsage({ state, itemId, checkTargets = [] }) {
  const inProps = {};
  let count = 0;
  const add = (name, property) => {
    if (!Object.hasOwn(inProps, name)) inProps[name] = [];
    inProps[name].push({ property });
    count += 1;
  };
  const animationIds = new Set();
  const particleIds = new Set();
  for (const target of new Set(checkTargets)) {
    if (!Object.hasOwn(TARGETS, target)) continue;
    const [collections, keys] = TARGETS[target];
    for (const name of collections) {
      walkProperties(state?.[name], (key, value) => {
        if (keys.has(key) && value === itemId) add(name, key);
        // A character action names its characters by the `id` of each item, not by a reference key.
        if (target === 'scenes' && key === 'character' && Array.isArray(value?.items)) {
          for (const item of value.items) if (item?.id === itemId) add(name, 'character.items.id');
        }
        if (key === 'animation' && typeof value === 'string') animationIds.add(value);
        if (key === 'particleId' && typeof value === 'string') particleIds.add(value);
      });
    }
  }
  for (const id of animationIds) {
    const animation = itemsOf(state?.animations)[id]?.animation;
    if (!isObject(animation)) continue;
    let found = 0;
    walkProperties(animation, (key, value) => {
      if (key === 'imageId' && value === itemId) found += 1;
    });
    for (let i = 0; i < found; i += 1) add('animations', 'imageId');
    if (found === 0 && maskImageIds(animation.mask, state.images).includes(itemId)) add('animations', 'mask');
  }
  for (const id of particleIds) {
    const particle = itemsOf(state?.particles)[id];
    if (particle?.type === 'particle' && textureImageIds(particle, state.images).includes(itemId)) add('particles', 'modules.appearance.texture');
  }
  return { inProps, isUsed: count > 0, count };
}
