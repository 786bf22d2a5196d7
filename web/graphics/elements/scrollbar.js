import { Container, Sprite } from 'pixi.js';
import { followPointer } from '../pointerFollow.js';

const THUMB_MIN = 24;

function imageSprite(config, context) {
  const sprite = new Sprite(context.assets.texture(config?.src ?? ''));
  sprite.eventMode = 'static';
  const show = (key) => {
    sprite.texture = context.assets.texture(key ?? config?.src ?? '');
    context.requestFrame();
  };
  sprite.on('pointerenter', () => show(config?.hoverSrc));
  sprite.on('pointerleave', () => show(config?.src));
  sprite.on('pointerdown', () => show(config?.pressSrc ?? config?.hoverSrc));
  sprite.on('pointerup', () => show(config?.hoverSrc));
  return sprite;
}

/**
 * A vertical scrollbar at the container's right edge: start button, track, thumb and end button, each drawn
 * from its image config. `onScroll(offsetY)` moves the content.
 */
export function drawScrollbar(display, config, context, onScroll) {
  display.vlmScrollbar?.destroy({ children: true });
  display.vlmScrollbar = null;
  const scroll = display.vlmScroll;
  const thickness = config?.thickness ?? 0;
  if (!config || !scroll || thickness <= 0 || scroll.extent.height <= scroll.box.height) return;
  const bar = new Container({ label: '__scrollbar' });
  bar.position.set(scroll.box.width - thickness, 0);
  const buttonSize = (button) => (button ? button.size ?? thickness : 0);
  const startSize = buttonSize(config.startButton);
  const endSize = buttonSize(config.endButton);
  const track = Math.max(0, scroll.box.height - startSize - endSize);
  const range = scroll.extent.height - scroll.box.height;
  const thumbLength = config.thumb?.length !== undefined
    ? Math.min(track, config.thumb.length)
    : Math.min(track, Math.max(Math.min(THUMB_MIN, track), (track * scroll.box.height) / scroll.extent.height));
  const trackSprite = imageSprite(config.track, context);
  trackSprite.position.set(0, startSize);
  trackSprite.setSize(thickness, track);
  const thumb = imageSprite(config.thumb, context);
  thumb.setSize(thickness, thumbLength);
  bar.addChild(trackSprite, thumb);
  const placeThumb = () => {
    const fraction = range > 0 ? -display.vlmScroll.y / range : 0;
    thumb.position.set(0, startSize + fraction * (track - thumbLength));
  };
  scroll.redraw = placeThumb;
  placeThumb();
  trackSprite.on('pointerdown', (event) => {
    const y = bar.toLocal(event.global).y;
    const page = y < thumb.y ? scroll.box.height : -scroll.box.height;
    onScroll(display.vlmScroll.y + page);
    context.requestFrame();
  });
  thumb.on('pointerdown', (event) => {
    event.stopPropagation();
    const startY = event.global.y;
    const startOffset = display.vlmScroll.y;
    const move = (point) => {
      if (display.destroyed) return;
      const travel = Math.max(1, track - thumbLength);
      onScroll(startOffset - ((point.y - startY) / travel) * range);
      context.requestFrame();
    };
    followPointer(context, move);
  });
  for (const [button, y, direction] of [[config.startButton, 0, 1], [config.endButton, scroll.box.height - endSize, -1]]) {
    if (!button) continue;
    const sprite = imageSprite(button, context);
    sprite.position.set(0, y);
    sprite.setSize(thickness, buttonSize(button));
    sprite.on('pointerdown', () => {
      onScroll(display.vlmScroll.y + direction * (button.step ?? 24));
      context.requestFrame();
    });
    bar.addChild(sprite);
  }
  display.addChild(bar);
  display.vlmScrollbar = bar;
}
