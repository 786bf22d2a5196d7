import { Container, Graphics, Sprite } from 'pixi.js';
import { createElementPlugin } from '../elementPlugin.js';
import { applyTransform } from '../geometry.js';
import { createEmitter } from '../particles/emitter.js';
import { parseParticles } from '../particles/parseParticles.js';
import { deepEqual } from '../values.js';

const BUILT_IN = {
  circle: { shape: 'circle', radius: 4, color: 0xffffff },
  snowflake: { shape: 'circle', radius: 3, color: 0xffffff },
  raindrop: { shape: 'rect', width: 1, height: 8, color: 0x88ccff },
};
const shapeTextures = new WeakMap();
const DEG = Math.PI / 180;

function shapeTexture(renderer, shape) {
  let cache = shapeTextures.get(renderer);
  if (!cache) {
    cache = new Map();
    shapeTextures.set(renderer, cache);
  }
  const key = JSON.stringify(shape);
  if (!cache.has(key)) {
    const graphics = new Graphics();
    if (shape.shape === 'circle') graphics.circle(shape.radius, shape.radius, shape.radius);
    else if (shape.shape === 'ellipse') graphics.ellipse(shape.width / 2, shape.height / 2, shape.width / 2, shape.height / 2);
    else graphics.rect(0, 0, shape.width, shape.height);
    graphics.fill(shape.color);
    cache.set(key, renderer.generateTexture(graphics));
    graphics.destroy();
  }
  return cache.get(key);
}

/** The textures of the emitter's set; null when an image cannot be found. */
function texturesOf(emitter, context) {
  return emitter.textures.map((texture) => {
    if (typeof texture === 'object') return shapeTexture(context.app.renderer, texture);
    if (BUILT_IN[texture]) return shapeTexture(context.app.renderer, BUILT_IN[texture]);
    if (context.assets.hasTexture(texture)) return context.assets.texture(texture);
    console.error(`Failed to load particle texture: ${texture}`);
    return null;
  });
}

/** Keeps one sprite per live particle, reusing sprites as particles come and go. */
function sync(layer, emitter, textures) {
  const { particles } = emitter;
  while (layer.children.length < particles.length) {
    const sprite = new Sprite();
    sprite.anchor.set(0.5);
    layer.addChild(sprite);
  }
  for (let i = 0; i < layer.children.length; i += 1) {
    const sprite = layer.children[i];
    const particle = particles[i];
    sprite.visible = particle !== undefined;
    if (!particle) continue;
    sprite.texture = textures[particle.textureIndex];
    sprite.position.set(particle.x, particle.y);
    sprite.scale.set(particle.scale);
    sprite.alpha = particle.alpha;
    sprite.rotation = particle.rotation * DEG;
    // Setting a tint parses the colour each time; most particles keep theirs.
    if (sprite.vlmTint !== particle.tint) {
      sprite.tint = particle.tint;
      sprite.vlmTint = particle.tint;
    }
  }
}

function start(display, element, context) {
  display.vlmStop?.();
  const layer = display.children[0];
  layer.removeChildren().forEach((child) => child.destroy());
  const emitter = createEmitter(element.emitterConfig, { seed: element.seed });
  const textures = texturesOf(emitter, context);
  if (textures.some((texture) => texture === null)) return;
  display.vlmEmitter = emitter;
  sync(layer, emitter, textures);
  let firstFrame = true;
  const stop = context.onFrame((deltaMS) => {
    if (display.destroyed) {
      stop();
      return false;
    }
    const first = firstFrame;
    firstFrame = false;
    emitter.update(deltaMS / 1000);
    if (first && emitter.isBurst && emitter.particles.length === 0) retryBurst(display, emitter, layer, textures, context);
    sync(layer, emitter, textures);
    return true;
  });
  display.vlmStop = stop;
}

/** A burst that left no live particle is released again on the next animation frame and after 50 and 150 ms. */
function retryBurst(display, emitter, layer, textures, context) {
  const retry = () => {
    if (display.destroyed || display.vlmEmitter !== emitter) return;
    emitter.retryBurst();
    sync(layer, emitter, textures);
    context.requestFrame();
  };
  requestAnimationFrame(retry);
  setTimeout(retry, 50);
  setTimeout(retry, 150);
}

const placement = (element) => ({
  id: element.id, type: element.type, x: element.x ?? 0, y: element.y ?? 0, width: element.width, height: element.height,
  anchorX: element.anchorX ?? 0, anchorY: element.anchorY ?? 0, scaleX: element.scaleX ?? 1, scaleY: element.scaleY ?? 1,
  rotation: element.rotation ?? 0, alpha: element.alpha ?? 1,
});
const description = (element) => ({ ...element, x: 0, y: 0, alpha: 1 });

export const particlesPlugin = createElementPlugin({
  type: 'particles',
  parse: parseParticles,
  add(context) {
    const display = new Container();
    display.addChild(new Container());
    display.vlmSize = { width: context.element.width, height: context.element.height };
    applyTransform(display, placement(context.element));
    context.defer(() => start(display, context.element, context));
    context.parent.addChild(display);
    return display;
  },
  update(context) {
    const { display, prevElement, nextElement } = context;
    applyTransform(display, placement(nextElement));
    if (!deepEqual(description(prevElement), description(nextElement))) start(display, nextElement, context);
    return display;
  },
  delete({ display }) {
    display.vlmStop?.();
    display.destroy({ children: true });
  },
});
