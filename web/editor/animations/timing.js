// How long tracks, sections and animations last, how a duration reads, and the timeline ruler's ticks.
import { isObject } from '../../export/values.js';
import { maskTiming } from './maskModel.js';

const tracksOf = (tween) => (isObject(tween) ? Object.values(tween).filter(isObject) : []);

/** A track lasts its auto duration, else the sum of its keyframes' durations. */
export function trackDuration(track) {
  if (isObject(track?.auto)) return Number(track.auto.duration) || 0;
  return (Array.isArray(track?.keyframes) ? track.keyframes : []).reduce((sum, frame) => sum + (Number(frame?.duration) || 0), 0);
}

export const sectionDuration = (tween) => Math.max(0, ...tracksOf(tween).map(trackDuration));

/** A transition lasts as long as the longest of its out section, its in section and its mask's progress. */
export function animationDuration(animation) {
  if (animation?.type !== 'transition') return sectionDuration(animation?.tween);
  const mask = isObject(animation.mask) ? maskTiming(animation.mask).progressDuration : 0;
  return Math.max(sectionDuration(animation.prev?.tween), sectionDuration(animation.next?.tween), mask);
}

export const propertyCount = (animation) => (animation?.type === 'transition'
  ? tracksOf(animation.prev?.tween).length + tracksOf(animation.next?.tween).length
  : tracksOf(animation?.tween).length);

/** "{n}ms" below a second, else seconds: one decimal below 10 s, two above (trailing zeros dropped). */
export function formatDuration(ms) {
  const value = Math.max(0, Math.round(Number(ms) || 0));
  if (value < 1000) return `${value}ms`;
  const seconds = value / 1000;
  return `${Number(seconds.toFixed(seconds < 10 ? 1 : 2))}s`;
}

// 1, 2, 2.5, 5 or 10 times a power of ten, the nearest at or above `value`.
function niceStep(value) {
  const power = 10 ** Math.floor(Math.log10(value));
  const fraction = value / power;
  const nice = [1, 2, 2.5, 5, 10].find((step) => fraction <= step);
  return Math.max(1, Math.round(nice * power));
}

/** [{time, major, label}] for a timeline of `total` ms. */
export function rulerTicks(total) {
  const duration = Math.max(0, Number(total) || 0);
  if (duration === 0) return [{ time: 0, major: true, label: formatDuration(0) }];
  const major = niceStep(duration / 6);
  const minor = Math.max(1, Math.round(major / 5));
  const ticks = new Map();
  for (let index = 0; index * minor <= duration; index += 1) {
    const time = Math.round(index * minor);
    const isMajor = index % 5 === 0;
    ticks.set(time, { time, major: isMajor, label: isMajor ? formatDuration(time) : undefined });
  }
  ticks.set(Math.round(duration), { time: Math.round(duration), major: true, label: formatDuration(duration) });
  return [...ticks.values()].sort((a, b) => a.time - b.time);
}
