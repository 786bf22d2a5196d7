// The mask of a transition as the editor changes it: one image ("single"), a sequence of images stepped or
// blended by progress ("sequence"), or images combined into one ("composite"). Every mask the editor makes
// names at least one image, so the stored animation always passes the store's rules.
import { isObject } from '../../export/values.js';

export const MASK_DEFAULTS = Object.freeze({
  kind: 'single', channel: 'red', sample: 'step', combine: 'max', invert: false, softness: 0.08, progressDuration: 900, progressEasing: 'linear',
});
export const MASK_KINDS = ['single', 'sequence', 'composite'];

/**
 * How long a mask's progress lasts and its easing: its own `progressDuration` and `progressEasing`, else those
 * of the `progress` keyframes it may carry from elsewhere, else the defaults.
 */
export function maskTiming(mask) {
  const keyframes = Array.isArray(mask?.progress?.keyframes) ? mask.progress.keyframes : [];
  const own = Number(mask?.progressDuration);
  const summed = keyframes.reduce((sum, frame) => sum + (Number(frame?.duration) || 0), 0);
  return {
    progressDuration: Number.isFinite(own) && own >= 1 ? own : summed > 0 ? summed : MASK_DEFAULTS.progressDuration,
    progressEasing: mask?.progressEasing ?? keyframes[0]?.easing ?? MASK_DEFAULTS.progressEasing,
  };
}

const isTrue = (value) => value === true || value === 'true';
const channelOf = (value) => (value === 'alpha' ? 'alpha' : 'red');

/** The images of a mask as [{imageId, channel, invert}] in order, whatever its kind. */
export function maskImages(mask) {
  if (!isObject(mask)) return [];
  if (mask.kind === 'composite') return (Array.isArray(mask.items) ? mask.items : []).filter(isObject).map((item) => ({ ...item }));
  const ids = mask.kind === 'sequence' ? (Array.isArray(mask.imageIds) ? mask.imageIds : []) : [mask.imageId];
  return ids.filter(Boolean).map((imageId) => ({ imageId, channel: mask.channel ?? 'red', invert: mask.invert === true }));
}

// The mask of `kind` over `images` with the kind's own settings: sequences carry no softness (feathering
// belongs in their frames), composites carry channel and invert per image.
function shaped(kind, settings, images) {
  const timing = { progressDuration: settings.progressDuration, progressEasing: settings.progressEasing };
  const look = { channel: settings.channel, invert: settings.invert };
  if (kind === 'single') return { kind, imageId: images[0]?.imageId, ...look, softness: settings.softness, ...timing };
  if (kind === 'sequence') return { kind, imageIds: images.map((image) => image.imageId), ...look, sample: settings.sample, ...timing };
  const items = images.map((image) => ({ imageId: image.imageId, channel: channelOf(image.channel), invert: image.invert === true }));
  return { kind, items, combine: settings.combine, softness: settings.softness, ...timing };
}

/**
 * Turns the mask on with the form's `values` over the current mask and the defaults. A mask without images
 * starts from `values.imageId`; switching kinds keeps the images.
 */
export function setMask(edited, values) {
  const current = isObject(edited.mask) ? edited.mask : {};
  const given = Object.fromEntries(Object.entries(values).filter(([, value]) => value !== undefined && value !== null && value !== ''));
  const settings = { ...MASK_DEFAULTS, ...current, ...maskTiming(current), ...given };
  const kind = MASK_KINDS.includes(settings.kind) ? settings.kind : 'single';
  settings.invert = isTrue(settings.invert);
  settings.channel = channelOf(settings.channel);
  settings.softness = Number(settings.softness);
  if (!Number.isFinite(settings.softness) || settings.softness < 0) settings.softness = MASK_DEFAULTS.softness;
  settings.progressDuration = Math.max(1, Number(settings.progressDuration) || MASK_DEFAULTS.progressDuration);
  let images = maskImages(current);
  if (kind === 'single' && given.imageId) images = [{ imageId: given.imageId }, ...images.slice(1)];
  if (images.length === 0 && given.imageId) images = [{ imageId: given.imageId }];
  images = images.map((image) => (kind === 'composite' && current.kind === 'composite' ? image : { ...image, channel: settings.channel, invert: settings.invert }));
  return { ...structuredClone(edited), mask: shaped(kind, settings, images), maskEnabled: true };
}

export const disableMask = (edited) => ({ ...structuredClone(edited), maskEnabled: false });

function withImages(edited, change) {
  const images = maskImages(edited.mask);
  const next = change(images);
  if (!next) return edited;
  return { ...structuredClone(edited), mask: shaped(edited.mask.kind, { ...MASK_DEFAULTS, ...edited.mask, ...maskTiming(edited.mask) }, next) };
}

/** Appends an image ({imageId, channel, invert}) to a sequence or composite mask. */
export const addMaskImage = (edited, values) => withImages(edited, (images) => [...images, {
  imageId: values.imageId, channel: channelOf(values.channel ?? edited.mask.channel), invert: isTrue(values.invert ?? edited.mask.invert),
}]);

export const updateMaskImage = (edited, index, values) => withImages(edited, (images) => images.map((image, i) => (i === index ? {
  imageId: values.imageId ?? image.imageId, channel: channelOf(values.channel ?? image.channel), invert: isTrue(values.invert ?? image.invert),
} : image)));

/** Swaps the image with its neighbour (`offset` -1 earlier, 1 later); nothing past either end. */
export const moveMaskImage = (edited, index, offset) => withImages(edited, (images) => {
  const target = index + offset;
  if (target < 0 || target >= images.length) return null;
  [images[index], images[target]] = [images[target], images[index]];
  return images;
});

/** Removes an image; the last one stays, as a mask needs one. */
export const deleteMaskImage = (edited, index) => withImages(edited, (images) => (images.length > 1 ? images.filter((_, i) => i !== index) : null));
