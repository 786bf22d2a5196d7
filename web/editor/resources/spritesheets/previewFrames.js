// What the sprite sheet preview draws at a moment: which frame, where in the box, and which frame comes when.
import { clipFps } from './atlas.js';

const MARGIN = 16;
const isRecord = (value) => typeof value === 'object' && value !== null && !Array.isArray(value);

/** The atlas frame at `offset` in the animation's frame list (the first entry when out of range), or undefined. */
export function frameAt(atlas, animation, offset) {
  const frames = isRecord(atlas?.frames) ? atlas.frames : {};
  const list = Array.isArray(animation?.frames) ? animation.frames : [];
  const index = list[offset] ?? list[0];
  const name = Object.keys(frames)[index];
  return name === undefined ? undefined : frames[name];
}

/**
 * Source and destination rectangles of a frame drawn in a `boxWidth` x `boxHeight` canvas: its source size (else
 * frame size, else the image's) fitted 16 pixels inside every edge, centred; a trimmed frame sits at its offset.
 */
export function frameDrawing(frame, box, image) {
  const source = frame?.frame ?? { x: 0, y: 0, w: image.width, h: image.height };
  const full = frame?.sourceSize ?? (frame?.frame ? { w: source.w, h: source.h } : { w: image.width, h: image.height });
  const scale = Math.max(0, Math.min((box.width - 2 * MARGIN) / full.w, (box.height - 2 * MARGIN) / full.h));
  const left = (box.width - full.w * scale) / 2;
  const top = (box.height - full.h * scale) / 2;
  const offset = frame?.trimmed && frame.spriteSourceSize ? frame.spriteSourceSize : { x: 0, y: 0 };
  return {
    sx: source.x, sy: source.y, sw: source.w, sh: source.h,
    dx: left + offset.x * scale, dy: top + offset.y * scale, dw: source.w * scale, dh: source.h * scale,
  };
}

/** {offset, done} after `elapsed` ms of playback: wrapping when looping (the default), else held on the last frame. */
export function playbackOffset(animation, elapsed) {
  const count = Array.isArray(animation?.frames) ? animation.frames.length : 0;
  if (count <= 1) return { offset: 0, done: true };
  const step = Math.floor(elapsed / (1000 / clipFps(animation ?? {})));
  if (animation.loop === false) return step >= count - 1 ? { offset: count - 1, done: true } : { offset: step, done: false };
  return { offset: step % count, done: false };
}
