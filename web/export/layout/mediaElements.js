import { findImageItem, withResolvedTexture } from '../particles.js';
import { deepCopy, isNonEmptyText, isObject, itemOfType, pick } from '../values.js';
import { SAVE_SLOT_IMAGE } from './elementTypes.js';

const SAVE_SLOT_IMAGE_ID = '${item.image}';

/** The file id of an image item, or undefined. */
export function imageFileId(images, id) {
  const fileId = findImageItem(images, id)?.fileId;
  return isNonEmptyText(fileId) || typeof fileId === 'number' ? String(fileId) : undefined;
}

/** Turns the element into an empty container (its resource is missing). */
function emptyContainer(element) {
  element.type = 'container';
  element.children = [];
}

export function compileSprite(node, element) {
  element.type = 'sprite';
  if (node.type === SAVE_SLOT_IMAGE) element.imageId = SAVE_SLOT_IMAGE_ID;
  Object.assign(element, pick(node, node.type === SAVE_SLOT_IMAGE ? ['src', 'hoverImageId', 'clickImageId'] : ['imageId', 'src', 'hoverImageId', 'clickImageId']));
}

export function compileParticle(node, element, context) {
  const item = itemOfType(context.particles, node.particleId, 'particle');
  const particle = item && withResolvedTexture(item, context.images);
  if (!particle?.modules?.appearance?.texture) {
    emptyContainer(element);
    return;
  }
  element.type = 'particles';
  element.modules = particle.modules;
  if (particle.seed !== undefined) element.seed = particle.seed;
}

/** Frames per second of a sheet animation: its fps, else animationSpeed x 60, else 24. */
export function sheetAnimationFps(animation) {
  if (animation?.fps > 0) return animation.fps;
  if (animation?.animationSpeed > 0) return animation.animationSpeed * 60;
  return 24;
}

function clipsOf(sheet) {
  const frameNames = Object.keys(isObject(sheet.jsonData.frames) ? sheet.jsonData.frames : {});
  const clips = {};
  for (const [name, animation] of Object.entries(isObject(sheet.animations) ? sheet.animations : {})) {
    const frames = Array.isArray(animation?.frames) ? animation.frames.map((index) => frameNames[index]).filter((frame) => frame !== undefined) : [];
    if (frames.length > 0) clips[name] = frames;
  }
  return clips;
}

export function compileSpritesheetAnimation(node, element, context) {
  const sheet = itemOfType(context.spritesheets, node.resourceId, 'spritesheet');
  if (!sheet || (!isNonEmptyText(sheet.fileId) && typeof sheet.fileId !== 'number') || !isObject(sheet.jsonData)) {
    emptyContainer(element);
    return;
  }
  const animations = isObject(sheet.animations) ? sheet.animations : {};
  const clip = Object.hasOwn(animations, node.animationName) ? node.animationName : Object.keys(animations)[0];
  const animation = clip === undefined ? undefined : animations[clip];
  const clips = clipsOf(sheet);
  Object.assign(element, {
    type: 'spritesheet-animation',
    resourceId: node.resourceId,
    resourceType: 'spritesheet',
    animationName: node.animationName,
    src: String(sheet.fileId),
    atlas: deepCopy(sheet.jsonData),
  });
  if (Object.keys(clips).length > 0) element.clips = clips;
  element.playback = { autoplay: true, fps: sheetAnimationFps(animation), loop: animation?.loop ?? true, clip };
}
