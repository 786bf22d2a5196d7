import { Container, Sprite, Texture } from 'pixi.js';
import { createElementPlugin } from '../elementPlugin.js';
import { applyTransform, parseCommon } from '../geometry.js';
import { clamp } from '../values.js';

/** Starts the element's video from 0; a non-looping video holds its render's completion until it ends. */
function play(display, element, context) {
  const video = display.vlmVideo;
  if (!video) return;
  const version = context.version;
  video.loop = element.loop === true;
  video.volume = clamp(element.volume ?? 100, 0, 100) / 100;
  video.currentTime = 0;
  if (!video.loop) {
    context.completionTracker.track(version);
    const ended = () => context.completionTracker.complete(version);
    video.addEventListener('ended', ended, { once: true });
    video.addEventListener('error', ended, { once: true });
  }
  video.play().catch((error) => console.error('Video playback failed:', error));
  const stop = context.onFrame(() => {
    if (display.destroyed) {
      stop();
      video.pause();
      return false;
    }
    display.children[0]?.texture.source.update();
    return !video.paused;
  });
}

function show(display, element, context, restart) {
  const sprite = display.children[0];
  display.vlmSize = { width: element.width, height: element.height };
  applyTransform(display, element);
  if (restart) {
    display.vlmVideo?.pause();
    display.vlmVideo = context.assets.video(element.src);
    sprite.texture = display.vlmVideo ? Texture.from(display.vlmVideo) : Texture.EMPTY;
    context.defer(() => play(display, element, context));
  } else if (display.vlmVideo) {
    display.vlmVideo.loop = element.loop === true;
    display.vlmVideo.volume = clamp(element.volume ?? 100, 0, 100) / 100;
  }
  sprite.setSize(element.width, element.height);
}

export const videoPlugin = createElementPlugin({
  type: 'video',
  parse: (element) => ({ ...element, ...parseCommon(element) }),
  add(context) {
    const display = new Container();
    display.addChild(new Sprite());
    show(display, context.element, context, true);
    context.parent.addChild(display);
    return display;
  },
  update(context) {
    show(context.display, context.nextElement, context, context.prevElement.src !== context.nextElement.src);
    return context.display;
  },
  delete({ display }) {
    display.vlmVideo?.pause();
    display.destroy({ children: true });
  },
});
