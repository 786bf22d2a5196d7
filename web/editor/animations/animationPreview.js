// The animation editor's live preview: the preview images (or stand-in rectangles) drawn on the graphics
// service with the edited animation on the target, and a playhead from 0 to the animation's duration.
import { toRuntimeAnimation } from '../../export/animations.js';
import { itemsOf } from '../../export/values.js';
import { previewAnimation } from './editorModel.js';
import { maskImages } from './maskModel.js';

export const TARGET_ID = 'animation-preview-target';

const state = (id, elements, animations = []) => ({ id, elements, animations, audio: [], audioEffects: [], global: {} });

function imageOf(images, slot) {
  const image = itemsOf(images)[slot?.imageId];
  return image?.type === 'image' && image.fileId ? image : undefined;
}

function background(images, preview, resolution) {
  const image = imageOf(images, preview.background);
  const box = { id: 'animation-preview-bg', x: 0, y: 0, width: resolution.width, height: resolution.height };
  return image ? { ...box, type: 'sprite', src: image.fileId } : { ...box, type: 'rect', fill: '#4a4a4a' };
}

// Centred on the screen, sized to the image, else to the screen; a chosen transform places it instead.
function target(image, transform, resolution) {
  const size = image?.width > 0 && image?.height > 0 ? { width: image.width, height: image.height } : { width: resolution.width, height: resolution.height };
  const place = transform
    ? { x: transform.x, y: transform.y, anchorX: transform.anchorX, anchorY: transform.anchorY, scaleX: transform.scaleX, scaleY: transform.scaleY, rotation: transform.rotation ?? 0 }
    : { x: resolution.width / 2, y: resolution.height / 2, anchorX: 0.5, anchorY: 0.5 };
  const base = { id: TARGET_ID, ...place, ...size };
  return image ? { ...base, type: 'sprite', src: image.fileId } : { ...base, type: 'rect', fill: '#ffffff' };
}

function transformOf(transforms, slot) {
  const transform = itemsOf(transforms)[slot?.transformId];
  return transform?.type === 'transform' ? transform : undefined;
}

/** The file ids the preview draws (images and mask textures), for loading before the first render. */
export function previewFileIds(edited, images) {
  const { preview } = edited;
  const slots = ['background', 'target', 'outgoing', 'incoming'].map((slot) => imageOf(images, preview?.[slot])?.fileId);
  const masks = edited.maskEnabled ? maskImages(edited.mask).map((image) => itemsOf(images)[image.imageId]?.fileId) : [];
  return [...new Set([...slots, ...masks].filter(Boolean))];
}

/**
 * The render states that play the animation on the project's `images` (and the target's `transforms`):
 * a transition first shows the outgoing image, then the incoming.
 */
export function previewStates(edited, { images, transforms }, resolution, run) {
  const preview = edited.preview ?? {};
  const bg = background(images, preview, resolution);
  const animation = toRuntimeAnimation(previewAnimation(edited), images);
  const playable = animation.type === 'update' || animation.prev || animation.next || animation.mask;
  const animations = playable ? [{ id: `animation-preview-${run}`, targetId: TARGET_ID, ...animation }] : [];
  const element = (slot) => target(imageOf(images, preview[slot]), transformOf(transforms, preview[slot]), resolution);
  if (edited.type !== 'transition') return [state(`animation-preview-${run}`, [bg, element('target')], animations)];
  return [
    state(`animation-preview-${run}-out`, [bg, element('outgoing')]),
    state(`animation-preview-${run}`, [bg, element('incoming')], animations),
  ];
}
