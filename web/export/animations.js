import { findImageItem } from './particles.js';
import { deepCopy, isNonEmptyText, isObject } from './values.js';

const MASK_KINDS = new Set(['single', 'sequence', 'composite']);

const readsAsNumber = (value) =>
  (typeof value === 'number' && Number.isFinite(value)) ||
  (typeof value === 'string' && value.trim() !== '' && Number.isFinite(Number(value)));

const channelOf = (channel) => (channel === 'alpha' ? 'alpha' : 'red');

function imageFile(images, imageId) {
  const fileId = findImageItem(images, imageId)?.fileId;
  return fileId === undefined || fileId === null || fileId === '' ? undefined : String(fileId);
}

const textureOf = (images, source) => imageFile(images, source.imageId) ?? (isNonEmptyText(source.texture) ? source.texture : undefined);

function progressOf(mask) {
  const ownKeyframes = Array.isArray(mask.progress?.keyframes) ? mask.progress.keyframes : [];
  const timed = readsAsNumber(mask.progressDuration);
  let duration = Math.max(1, Number(mask.progressDuration));
  if (!timed) {
    const sum = ownKeyframes.reduce((total, frame) => total + (typeof frame?.duration === 'number' ? frame.duration : 0), 0);
    duration = sum > 0 ? sum : 900;
  }
  const easing = mask.progressEasing ?? (timed ? 'linear' : (ownKeyframes[0]?.easing ?? 'linear'));
  return { initialValue: 0, keyframes: [{ duration, value: 1, easing }] };
}

/** The runtime form of a transition mask, or null when nothing drawable is left. */
function convertMask(mask, images) {
  const base = {
    kind: mask.kind,
    softness: typeof mask.softness === 'number' && mask.softness >= 0 ? mask.softness : 0.08,
    progress: progressOf(mask),
  };
  if (mask.kind === 'single') {
    const texture = textureOf(images, mask);
    return texture ? { ...base, texture, channel: channelOf(mask.channel), invert: mask.invert ?? false } : null;
  }
  if (mask.kind === 'sequence') {
    const fromImages = (Array.isArray(mask.imageIds) ? mask.imageIds : []).map((id) => imageFile(images, id));
    const own = Array.isArray(mask.textures) ? mask.textures : [];
    const textures = [...new Set([...fromImages, ...own].filter(isNonEmptyText))];
    if (textures.length === 0) return null;
    return { ...base, textures, channel: channelOf(mask.channel), invert: mask.invert ?? false, sample: mask.sample ?? 'step' };
  }
  const items = (Array.isArray(mask.items) ? mask.items : [])
    .filter(isObject)
    .map((item) => ({ texture: textureOf(images, item), channel: channelOf(item.channel), invert: item.invert ?? false }))
    .filter((item) => item.texture !== undefined);
  return items.length > 0 ? { ...base, items, combine: mask.combine ?? 'max' } : null;
}

/** A deep copy of an animation's settings; a transition's mask is converted to file textures, any other mask removed. */
export function toRuntimeAnimation(animation, images) {
  const copy = deepCopy(animation);
  const mask = copy.type === 'transition' && isObject(copy.mask) && MASK_KINDS.has(copy.mask.kind) ? convertMask(copy.mask, images) : null;
  if (mask) copy.mask = mask;
  else delete copy.mask;
  return copy;
}

/** Ids of the image items that a mask shows (its own image ids, or images found by their file ids). */
export function maskImageIds(mask, images) {
  if (!isObject(mask)) return [];
  const imageItems = isObject(images?.items) ? Object.values(images.items) : [];
  const byFile = (fileId) => imageItems.filter((item) => isObject(item) && item.type === 'image' && isNonEmptyText(fileId) && String(item.fileId) === fileId).map((item) => item.id);
  const fromSource = (source) => (isNonEmptyText(source?.imageId) ? [source.imageId] : byFile(source?.texture));
  if (mask.kind === 'single') return fromSource(mask);
  if (mask.kind === 'sequence') {
    if (Array.isArray(mask.imageIds) && mask.imageIds.length > 0) return mask.imageIds.filter(isNonEmptyText);
    return (Array.isArray(mask.textures) ? mask.textures : []).flatMap(byFile);
  }
  if (mask.kind === 'composite') return (Array.isArray(mask.items) ? mask.items : []).flatMap(fromSource);
  return [];
}
