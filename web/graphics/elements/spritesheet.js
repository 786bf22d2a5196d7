import { AnimatedSprite, Container, Spritesheet, Texture } from 'pixi.js';
import { createElementPlugin } from '../elementPlugin.js';
import { applyTransform, parseCommon } from '../geometry.js';
import { deepEqual, isObject } from '../values.js';

const withoutPlacement = (element) => ({ ...element, x: 0, y: 0, alpha: 1 });

// A clip without a frame rate plays at 24 frames per second, as the editors and the compiler assume.
const DEFAULT_FPS = 24;

/** Atlas frames in the hash layout, converting the list layout ([{filename, frame, ...}]). */
function hashAtlas(atlas) {
  if (Array.isArray(atlas?.frames)) {
    return { ...atlas, frames: Object.fromEntries(atlas.frames.map((record, i) => [record.filename ?? String(i), record])) };
  }
  return { ...atlas, meta: atlas?.meta ?? { scale: 1 } };
}

function framesOf(sheet, element) {
  const names = Object.keys(sheet.textures);
  const playback = element.playback ?? {};
  const pick = (frames) => frames.map((frame) => (typeof frame === 'number' ? sheet.textures[names[frame]] : sheet.textures[frame])).filter(Boolean);
  if (Array.isArray(playback.frames)) return pick(playback.frames);
  const clip = playback.clip ?? Object.keys(element.clips ?? {})[0];
  if (clip !== undefined && Array.isArray(element.clips?.[clip])) return pick(element.clips[clip]);
  return names.map((name) => sheet.textures[name]);
}

/**
 * Parses the sheet and shows its clip. Only a newer build of the same element or its removal supersedes a
 * parse: a later render that leaves the element alone must not lose its frames.
 */
async function build(display, element, context) {
  const version = context.version;
  const token = Symbol('build');
  display.vlmBuild = token;
  context.completionTracker.track(version);
  try {
    const sheet = new Spritesheet(context.assets.texture(element.src), hashAtlas(element.atlas));
    await sheet.parse();
    if (display.vlmBuild !== token || display.destroyed) return;
    const frames = framesOf(sheet, element);
    display.removeChildren().forEach((child) => child.destroy());
    const sprite = new AnimatedSprite(frames.length > 0 ? frames : [Texture.EMPTY], false);
    const playback = element.playback ?? {};
    sprite.animationSpeed = (playback.fps ?? (playback.animationSpeed !== undefined ? playback.animationSpeed * 60 : DEFAULT_FPS)) / 60;
    sprite.loop = playback.loop !== false;
    sprite.setSize(element.width, element.height);
    display.addChild(sprite);
    if (playback.autoplay !== false) context.defer(() => sprite.play());
    const stop = context.onFrame((deltaMS) => {
      if (sprite.destroyed) {
        stop();
        return false;
      }
      if (!sprite.playing) return false;
      sprite.update({ deltaTime: deltaMS / (1000 / 60), deltaMS, elapsedMS: deltaMS });
      return true;
    });
    context.requestFrame();
  } catch (error) {
    console.error(`Failed to parse sprite sheet ${element.src}:`, error);
  } finally {
    context.completionTracker.complete(version);
  }
}

function parseSheet(element) {
  if (!isObject(element.atlas)) throw new Error(`Input Error: spritesheet-animation.atlas must be an object (id: ${element.id}).`);
  return { ...element, ...parseCommon(element) };
}

export const spritesheetPlugin = createElementPlugin({
  type: 'spritesheet-animation',
  parse: parseSheet,
  add(context) {
    const display = new Container();
    display.vlmSize = { width: context.element.width, height: context.element.height };
    applyTransform(display, context.element);
    build(display, context.element, context);
    context.parent.addChild(display);
    return display;
  },
  update(context) {
    const { display, prevElement, nextElement } = context;
    display.vlmSize = { width: nextElement.width, height: nextElement.height };
    applyTransform(display, nextElement);
    if (!deepEqual(withoutPlacement(prevElement), withoutPlacement(nextElement))) build(display, nextElement, context);
    return display;
  },
  delete: ({ display }) => display.destroy({ children: true }),
});
