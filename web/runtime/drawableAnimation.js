// Animation resources come from the editor's store, which accepts more than the renderer draws (empty tweens,
// keyframe-less properties, sequence masks as texture lists). An instance is put in the renderer's form here,
// or dropped with a warning, so that one animation can never fail a whole frame.
import { deepCopy, isPlainObject } from './ownKeys.js';

const UPDATE_PROPERTIES = new Set(['alpha', 'x', 'y', 'scaleX', 'scaleY', 'rotation', 'blurX', 'blurY']);
const TRANSITION_PROPERTIES = new Set(['translateX', 'translateY', 'alpha', 'scaleX', 'scaleY', 'rotation']);
const CHANNELS = new Set(['red', 'green', 'blue', 'alpha']);

const warn = (id, what) => console.warn(`Animation "${id}": ${what}`);

const hasKeyframes = (definition) => Array.isArray(definition?.keyframes) && definition.keyframes.length > 0;

/** The tween's drawable properties, or undefined when none is left. */
function drawableTween(tween, supported, allowAuto, id) {
  if (!isPlainObject(tween)) return undefined;
  const kept = {};
  for (const [property, definition] of Object.entries(tween)) {
    const drawable = supported.has(property) && (hasKeyframes(definition) || (allowAuto && isPlainObject(definition?.auto)));
    if (drawable) kept[property] = definition;
    else warn(id, `property "${property}" cannot be animated and is left out.`);
  }
  return Object.keys(kept).length > 0 ? kept : undefined;
}

const channelOf = (channel) => (CHANNELS.has(channel) ? channel : 'red');

function sequenceFrames(mask) {
  if (Array.isArray(mask.frames)) return mask.frames;
  const textures = (Array.isArray(mask.textures) ? mask.textures : []).filter((texture) => typeof texture === 'string' && texture !== '');
  if (textures.length === 0) return undefined;
  if (textures.length === 1) textures.push(textures[0]);
  return textures.map((texture, i) => ({ texture, at: i / (textures.length - 1) }));
}

/** The mask in a form the renderer draws, or undefined. */
function drawableMask(mask, id) {
  if (!isPlainObject(mask)) return undefined;
  const common = { invert: mask.invert === true, ...(mask.progress === undefined ? {} : { progress: mask.progress }) };
  if (mask.kind === 'single' && typeof mask.texture === 'string' && mask.texture !== '') {
    return { ...common, kind: 'single', texture: mask.texture, channel: channelOf(mask.channel), ...(typeof mask.softness === 'number' ? { softness: mask.softness } : {}) };
  }
  if (mask.kind === 'sequence') {
    const frames = sequenceFrames(mask);
    if (frames) return { ...common, kind: 'sequence', frames, channel: channelOf(mask.channel), sample: mask.sample === 'linear' ? 'linear' : 'hold' };
  }
  if (mask.kind === 'composite' && Array.isArray(mask.items)) {
    const items = mask.items.filter((item) => typeof item?.texture === 'string' && item.texture !== '');
    if (items.length === 1) {
      const [item] = items;
      return drawableMask({ ...mask, kind: 'single', texture: item.texture, channel: item.channel, invert: item.invert }, id);
    }
    if (items.length > 1) return { ...common, kind: 'composite', items, combine: mask.combine ?? 'max', ...(typeof mask.softness === 'number' ? { softness: mask.softness } : {}) };
  }
  warn(id, `mask of kind "${mask.kind}" cannot be drawn and is left out.`);
  return undefined;
}

function drawableTransition(instance) {
  const next = { ...instance };
  for (const side of ['prev', 'next']) {
    if (instance[side] === undefined) continue;
    const tween = drawableTween(instance[side]?.tween, TRANSITION_PROPERTIES, false, instance.id);
    if (tween) next[side] = { ...instance[side], tween };
    else delete next[side];
  }
  if (instance.mask !== undefined) {
    const mask = drawableMask(instance.mask, instance.id);
    if (mask) next.mask = mask;
    else delete next.mask;
  }
  return next.prev || next.next || next.mask ? next : null;
}

/** The instance as the renderer draws it, or null (with a warning) when nothing of it can be drawn. */
export function drawableAnimation(instance) {
  const copy = deepCopy(instance);
  let drawable = null;
  if (copy.type === 'update') {
    const tween = drawableTween(copy.tween, UPDATE_PROPERTIES, true, copy.id);
    drawable = tween ? { ...copy, tween } : null;
  } else if (copy.type === 'transition') {
    drawable = drawableTransition(copy);
  }
  if (!drawable) warn(copy.id, 'nothing in it can be drawn; it is dropped.');
  return drawable;
}

const keyframesDuration = (definition) => {
  if (isPlainObject(definition?.auto)) return Number(definition.auto.duration) || 0;
  return (Array.isArray(definition?.keyframes) ? definition.keyframes : []).reduce((total, frame) => total + (Number(frame?.duration) || 0), 0);
};

const tweenDuration = (tween) => Math.max(0, ...Object.values(isPlainObject(tween) ? tween : {}).map(keyframesDuration));

/** The running time of an instance: its longest property, side or mask timeline. */
export function animationDuration(instance) {
  return Math.max(
    tweenDuration(instance.tween),
    tweenDuration(instance.prev?.tween),
    tweenDuration(instance.next?.tween),
    keyframesDuration(instance.mask?.progress),
  );
}
