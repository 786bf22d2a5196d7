import { Container, Rectangle, Sprite } from 'pixi.js';
import { createMaskMesh, prepareMask } from './maskFilter.js';
import { buildTimeline, sampleTimeline, timelineDuration } from './timeline.js';

const NEUTRAL = { translateX: 0, translateY: 0, alpha: 1, scaleX: 1, scaleY: 1, rotation: 0 };

function sideTimelines(tween) {
  return Object.entries(tween ?? {})
    .filter(([, definition]) => definition.keyframes.length > 0)
    .map(([property, definition]) => ({ property, points: buildTimeline(definition.initialValue ?? NEUTRAL[property], definition.keyframes) }));
}

/** The box of a display object in its parent's coordinates. */
function boundsInParent(display) {
  const holder = new Container();
  const { parent } = display;
  const index = parent.getChildIndex(display);
  holder.addChild(display);
  const bounds = holder.getLocalBounds().rectangle.clone();
  parent.addChildAt(display, index);
  holder.destroy();
  return bounds;
}

/** Renders a display object into a texture of `frame` (parent coordinates). */
function capture(renderer, display, frame) {
  const { parent } = display;
  const index = parent.getChildIndex(display);
  const holder = new Container();
  holder.addChild(display);
  const texture = renderer.generateTexture({ target: holder, frame });
  parent.addChildAt(display, index);
  holder.destroy();
  return texture;
}

function unionFrame(boxes) {
  const present = boxes.filter((box) => box && box.width > 0 && box.height > 0);
  if (present.length === 0) return new Rectangle(0, 0, 1, 1);
  const left = Math.floor(Math.min(...present.map((box) => box.x)));
  const top = Math.floor(Math.min(...present.map((box) => box.y)));
  const right = Math.ceil(Math.max(...present.map((box) => box.x + box.width)));
  const bottom = Math.ceil(Math.max(...present.map((box) => box.y + box.height)));
  return new Rectangle(left, top, Math.max(1, right - left), Math.max(1, bottom - top));
}

function centredSprite(texture, frame) {
  const sprite = new Sprite(texture);
  sprite.anchor.set(0.5);
  sprite.position.set(frame.width / 2, frame.height / 2);
  return sprite;
}

/** Places a display centred in the overlay's `frame` with a side's tweens at `time`. */
function applySide(display, timelines, time, screen, frame) {
  let x = 0;
  let y = 0;
  let alpha = 1;
  let scaleX = 1;
  let scaleY = 1;
  let rotation = 0;
  for (const { property, points } of timelines) {
    const value = sampleTimeline(points, time);
    if (property === 'translateX') x += value * screen.width;
    else if (property === 'translateY') y += value * screen.height;
    else if (property === 'alpha') alpha *= value;
    else if (property === 'scaleX') scaleX *= value;
    else if (property === 'scaleY') scaleY *= value;
    else rotation += value;
  }
  display.position.set(frame.width / 2 + x, frame.height / 2 + y);
  display.alpha = alpha;
  display.scale.set(scaleX, scaleY);
  display.angle = rotation;
}

/**
 * Replaces `oldDisplay` (or nothing) by the display `createNext()` makes (or nothing) through an overlay of
 * two captures; `disposeOld()` removes the old element once it is captured. Returns {overlay, nextDisplay};
 * `onEnd(nextDisplay)` runs when the overlay goes away.
 */
export function runTransition(animation, { oldDisplay, disposeOld, createNext, context, onEnd }) {
  const { renderer } = context.app;
  const oldBox = oldDisplay ? boundsInParent(oldDisplay) : null;
  const nextDisplay = createNext();
  const nextBox = nextDisplay ? boundsInParent(nextDisplay) : null;
  const frame = unionFrame([oldBox, nextBox]);
  const blank = () => renderer.generateTexture({ target: new Container(), frame });
  const oldTexture = oldDisplay ? capture(renderer, oldDisplay, frame) : blank();
  const nextTexture = nextDisplay ? capture(renderer, nextDisplay, frame) : blank();
  if (oldDisplay) disposeOld();
  if (nextDisplay) nextDisplay.visible = false;

  const overlay = new Container({ label: `${animation.targetId}:transition` });
  overlay.position.set(frame.x, frame.y);
  const prevTimelines = sideTimelines(animation.prev);
  const nextTimelines = sideTimelines(animation.next);
  const maskOnly = animation.mask && !animation.prev && !animation.next;
  const oldSprite = centredSprite(oldTexture, frame);
  const newSprite = centredSprite(nextTexture, frame);
  let maskMesh = null;
  let progressPoints = null;
  let releaseMask = () => {};
  if (animation.mask) {
    const prepared = prepareMask(animation.mask, (key) => context.assets.texture(key), frame.width, frame.height);
    releaseMask = prepared.release;
    maskMesh = createMaskMesh(oldTexture, nextTexture, prepared, frame.width, frame.height);
    progressPoints = buildTimeline(animation.mask.progress.initialValue, animation.mask.progress.keyframes);
    overlay.addChild(maskMesh);
  } else {
    if (animation.prev || maskOnly) overlay.addChild(oldSprite);
    if (animation.next || maskOnly) overlay.addChild(newSprite);
  }
  const durations = [...prevTimelines, ...nextTimelines].map((timeline) => timelineDuration(timeline.points));
  if (progressPoints) durations.push(timelineDuration(progressPoints));
  const duration = Math.max(0, ...durations);
  const screen = context.app.screen;
  const version = context.version;
  const persistent = animation.continuity === 'persistent';
  let ended = false;
  const end = () => {
    if (ended) return;
    ended = true;
    overlay.destroy({ children: true });
    oldTexture.destroy(true);
    nextTexture.destroy(true);
    releaseMask();
    if (nextDisplay && !nextDisplay.destroyed) nextDisplay.visible = true;
    onEnd(nextDisplay);
    if (!persistent) context.completionTracker.complete(version);
    context.requestFrame();
  };
  if (!persistent) context.completionTracker.track(version);
  context.animationBus.dispatch({
    type: 'START',
    payload: {
      id: animation.id,
      targetId: animation.targetId,
      continuity: animation.continuity,
      definitionKey: animation.definitionKey,
      duration,
      applyFrame: (time) => {
        if (ended) return;
        applySide(maskMesh ?? oldSprite, prevTimelines, time, screen, frame);
        applySide(newSprite, nextTimelines, time, screen, frame);
        if (maskMesh) maskMesh.setProgress(Math.min(1, Math.max(0, sampleTimeline(progressPoints, time))));
      },
      onComplete: end,
      onCancel: end,
      isValid: () => !ended,
    },
  });
  return { overlay, nextDisplay };
}
