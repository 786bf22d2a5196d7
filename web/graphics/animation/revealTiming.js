// Timing of dialogue text reveal: characters per second from the speed, the typewriter's reveal times and
// the soft wipe's line schedule.
import { easings } from './easings.js';

/** Characters per second for a speed 0..100: 10 at 0 up to 120 at 99; Infinity (show at once) from 100. */
export function charactersPerSecond(speed) {
  const clamped = typeof speed === 'number' && Number.isFinite(speed) ? Math.min(100, Math.max(0, speed)) : 50;
  if (clamped >= 100) return Infinity;
  return 10 * 12 ** ((Math.min(clamped, 99) / 99) ** 0.9);
}

/**
 * The time (ms) at which each character appears, line by line: characters of a part floor(1000 / cps) apart,
 * lines floor(4000 / cps) apart; the first `initial` characters appear at once.
 */
export function typewriterTimes(lineLengths, cps, initial = 0) {
  const charDelay = Math.max(1, Math.floor(1000 / cps));
  const lineDelay = Math.floor(4000 / cps);
  const times = [];
  let time = 0;
  lineLengths.forEach((length, line) => {
    for (let i = 0; i < length; i += 1) {
      const index = times.length;
      if (index >= initial && index > 0) time += i === 0 && line > 0 ? lineDelay : charDelay;
      times.push(index < initial ? 0 : time);
    }
  });
  return times;
}

/**
 * Soft-wipe line schedule: [{start, duration, from}] per line, sharing round(chars / cps * 1000) ms in
 * proportion to characters x (1 + edge / line width); `from` is the progress already revealed.
 */
export function softWipeSchedule(lines, cps, { edge, lineOverlap = 0, lineDelay = 0, initial = 0 }) {
  const chars = lines.reduce((sum, line) => sum + line.chars, 0);
  const total = Math.max(1, Math.round((chars / cps) * 1000));
  const weights = lines.map((line) => line.chars * (1 + edge / Math.max(1, line.width)));
  const weightSum = weights.reduce((sum, weight) => sum + weight, 0) || 1;
  let start = 0;
  let before = 0;
  return lines.map((line, i) => {
    const duration = (total * weights[i]) / weightSum;
    const from = line.chars > 0 ? Math.min(1, Math.max(0, (initial - before) / line.chars)) : 1;
    before += line.chars;
    const entry = { start, duration, from };
    start += duration * (1 - Math.min(0.95, Math.max(0, lineOverlap))) + lineDelay;
    return entry;
  });
}

/** Progress 0..1 of a scheduled line at `time`. */
export function lineProgress(entry, time, easing = 'linear') {
  if (entry.from >= 1) return 1;
  const raw = entry.duration > 0 ? (time - entry.start) / entry.duration : 1;
  const clamped = Math.min(1, Math.max(0, raw));
  return entry.from + (1 - entry.from) * easings[easing === 'easeOutCubic' ? 'easeOutCubic' : 'linear'](clamped);
}
