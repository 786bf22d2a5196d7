import { PROPERTY_ACCESS } from '../geometry.js';
import { buildTimeline, sampleTimeline, timelineDuration } from './timeline.js';

/** Current values of every property an update animation may drive, read before the element changes. */
export const readProperties = (display) =>
  Object.fromEntries(Object.entries(PROPERTY_ACCESS).map(([name, access]) => [name, access.get(display)]));

function timelinesOf(animation, display, element, before) {
  const timelines = [];
  for (const [property, definition] of Object.entries(animation.tween)) {
    const access = PROPERTY_ACCESS[property];
    if (!access) throw new Error(`${property} is not a supported property for animation.`);
    const current = before?.[property] ?? access.get(display);
    if (definition.auto) {
      const target = element ? access.target(element) : undefined;
      if (target === undefined) throw new Error(`Animation "${animation.id}" cannot auto-resolve property "${property}" from targetState.`);
      if (target === current) continue;
      timelines.push({ access, points: buildTimeline(current, [{ value: target, ...definition.auto }]) });
    } else if (definition.keyframes.length > 0) {
      timelines.push({ access, points: buildTimeline(definition.initialValue ?? current, definition.keyframes) });
    }
  }
  return timelines;
}

/**
 * Starts the update animations of one element. `element` is its new parsed state (null when it is being
 * deleted: the display object is destroyed at the end); `before` the property values before the change.
 * An animation with nothing to move completes at once. `held` animations wait on the bus until the
 * context's deferred effects run (the element is mounted inside a transition).
 */
export function startUpdateAnimations(animations, { display, element, before, context, onDeleted, held = false }) {
  for (const animation of animations) {
    if (context.continuedIds.has(animation.id)) continue;
    const timelines = timelinesOf(animation, display, element, before);
    const duration = Math.max(0, ...timelines.map((timeline) => timelineDuration(timeline.points)));
    const version = context.version;
    const persistent = animation.continuity === 'persistent';
    const done = () => {
      if (!element) onDeleted?.();
      if (!persistent) context.completionTracker.complete(version);
    };
    if (!persistent) context.completionTracker.track(version);
    const payload = {
      id: animation.id,
      targetId: animation.targetId,
      continuity: animation.continuity,
      definitionKey: animation.definitionKey,
      duration,
      applyFrame: (time) => {
        if (display.destroyed) return;
        for (const { access, points } of timelines) access.set(display, sampleTimeline(points, time));
      },
      applyTargetState: () => {
        if (display.destroyed || !element) return;
        for (const { access } of timelines) access.set(display, access.target(element));
      },
      onComplete: done,
      onCancel: done,
      isValid: () => !display.destroyed,
    };
    if (held) {
      payload.applyFrame(0);
      context.animationBus.registerPending(payload);
      context.defer(() => context.animationBus.activatePending(payload.id));
    } else {
      context.animationBus.dispatch({ type: 'START', payload });
    }
  }
}
