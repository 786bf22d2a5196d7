import { deepEqual } from './values.js';

/** The ancestor ids and the element of `id` in a parsed tree, or null. */
function locate(elements, id, ancestors = []) {
  for (const element of elements) {
    if (element.id === id) return { ancestors, element };
    const found = locate(element.children ?? [], id, [...ancestors, element.id]);
    if (found) return found;
  }
  return null;
}

function subtreeIds(element, ids = new Set()) {
  ids.add(element.id);
  for (const child of element.children ?? []) subtreeIds(child, ids);
  return ids;
}

/**
 * Ids of the running persistent animations that go on through the next render: the same definition on an
 * unchanged target (for transitions, also no other animation of the next state inside that target).
 */
export function continuedAnimations(animationBus, previous, next) {
  if (!previous) return [];
  return animationBus.getContinuableAnimations().filter((running) => {
    const wanted = next.animations.find((animation) => animation.id === running.id);
    if (!wanted || wanted.targetId !== running.targetId || wanted.definitionKey !== running.definitionKey) return false;
    const before = locate(previous.elements, running.targetId);
    const after = locate(next.elements, running.targetId);
    if (!before || !after || !deepEqual(before, after)) return false;
    if (wanted.type !== 'transition') return true;
    const inside = subtreeIds(after.element);
    return !next.animations.some((animation) => animation.id !== wanted.id && inside.has(animation.targetId));
  }).map((running) => running.id);
}
