import { easings } from './easings.js';

/**
 * Points of one property's timeline: the first holds `initialValue` at time 0, each keyframe adds its duration
 * and gives its value (added to the previous one when relative).
 */
export function buildTimeline(initialValue, keyframes) {
  const points = [{ time: 0, value: initialValue, easing: 'linear' }];
  for (const frame of keyframes) {
    const last = points[points.length - 1];
    points.push({
      time: last.time + frame.duration,
      value: frame.relative ? last.value + frame.value : frame.value,
      easing: frame.easing ?? 'linear',
    });
  }
  return points;
}

export const timelineDuration = (points) => points[points.length - 1].time;

/** The value at `time`, eased by the later point's easing; end values hold outside the timeline. */
export function sampleTimeline(points, time) {
  if (time <= points[0].time) return points[0].value;
  for (let i = 1; i < points.length; i += 1) {
    const to = points[i];
    if (time < to.time) {
      const from = points[i - 1];
      const progress = easings[to.easing]((time - from.time) / (to.time - from.time));
      return from.value + (to.value - from.value) * progress;
    }
  }
  return points[points.length - 1].value;
}
