import { Container, Sprite, Text, Texture } from 'pixi.js';
import { charactersPerSecond, lineProgress, softWipeSchedule, typewriterTimes } from '../animation/revealTiming.js';
import { createElementPlugin } from '../elementPlugin.js';
import { applyTransform, parseCommon } from '../geometry.js';
import { measureText, parseTextStyle, toPixiStyle } from '../textStyle.js';
import { deepEqual, isObject } from '../values.js';
import { contentParts, layoutParts } from './richText.js';

const EFFECTS = ['typewriter', 'softWipe', 'none'];
const SOFT_WIPE_DEFAULTS = { softness: 1.25, easing: 'linear', lineOverlap: 0, lineDelay: 0 };

function parseIndicator(indicator) {
  if (!isObject(indicator)) return undefined;
  const image = (config) => (isObject(config) ? { src: config.src, width: config.width ?? 12, height: config.height ?? 12 } : undefined);
  return { revealing: image(indicator.revealing), complete: image(indicator.complete), offset: indicator.offset ?? 12 };
}

function parseTextRevealing(element) {
  const revealEffect = element.revealEffect ?? 'typewriter';
  if (!EFFECTS.includes(revealEffect)) throw new Error(`Input Error: text-revealing.revealEffect must be one of ${EFFECTS.join(', ')} (id: ${element.id}).`);
  const content = element.content ?? '';
  if (typeof content !== 'string' && !Array.isArray(content)) throw new Error(`Input Error: text-revealing.content must be a text or a list of parts (id: ${element.id}).`);
  return {
    ...element,
    ...parseCommon(element, { sizeRequired: false }),
    width: element.width ?? 500,
    content,
    textStyle: parseTextStyle(element.textStyle),
    speed: element.speed ?? 50,
    revealEffect,
    softWipe: { ...SOFT_WIPE_DEFAULTS, ...(isObject(element.softWipe) ? element.softWipe : {}) },
    initialRevealedCharacters: Math.max(0, element.initialRevealedCharacters ?? 0),
    indicator: parseIndicator(element.indicator),
  };
}

/** Text objects of the laid-out parts, one container per line. */
function buildBlock(layout) {
  const block = new Container();
  const lines = layout.lines.map((line) => {
    const row = new Container();
    row.position.set(0, line.y);
    const parts = line.parts.map((part) => {
      const style = toPixiStyle(part.style);
      const text = new Text({ text: '', style });
      text.position.set(part.x, part.y);
      row.addChild(text);
      const ruby = part.furigana ? new Text({ text: '', style: toPixiStyle(part.furigana.style) }) : null;
      if (ruby) {
        const size = measureText(part.furigana.text, ruby.style);
        ruby.position.set(part.x + (part.width - size.width) / 2, part.furigana.placement === 'top' ? part.y - size.height + 2 - part.furigana.gap : part.y + part.height + part.furigana.gap);
        row.addChild(ruby);
      }
      return { part, text, ruby, style };
    });
    block.addChild(row);
    return { line, row, parts };
  });
  return { block, lines };
}

/** Shows the first `count` characters of every part (furigana in proportion to its part). */
function showCharacters(lines, count) {
  let left = count;
  let last = null;
  for (const { line, parts } of lines) {
    for (const entry of parts) {
      const shown = Math.max(0, Math.min(entry.part.text.length, left));
      left -= entry.part.text.length;
      entry.text.text = entry.part.text.slice(0, shown);
      if (entry.ruby) entry.ruby.text = entry.part.furigana.text.slice(0, Math.round((entry.part.furigana.text.length * shown) / entry.part.text.length));
      if (shown > 0) last = { line, entry, width: measureText(entry.text.text, entry.style).width };
    }
  }
  return last;
}

function placeIndicator(reveal, last, complete) {
  const { indicator, sprite } = reveal;
  if (!indicator || !sprite) return;
  const config = complete ? indicator.complete : indicator.revealing;
  sprite.visible = Boolean(config);
  if (!config) return;
  sprite.texture = reveal.context.assets.texture(config.src ?? '');
  sprite.setSize(config.width, config.height);
  const x = last ? last.entry.part.x + last.width + indicator.offset : indicator.offset;
  const bottom = last ? last.line.y + last.line.height : config.height;
  sprite.position.set(x, bottom - config.height);
}

function wipeMask(row, width, height) {
  const canvas = document.createElement('canvas');
  canvas.width = Math.max(1, Math.ceil(width));
  canvas.height = Math.max(1, Math.ceil(height));
  const mask = new Sprite(Texture.from(canvas));
  row.addChild(mask);
  row.mask = mask;
  return { canvas, mask };
}

function drawWipe(wipe, progress, width, edge) {
  const context = wipe.canvas.getContext('2d');
  const { width: w, height: h } = wipe.canvas;
  context.clearRect(0, 0, w, h);
  const front = progress * (width + edge) - edge;
  context.fillStyle = '#ffffff';
  if (front > 0) context.fillRect(0, 0, Math.min(front, w), h);
  const gradient = context.createLinearGradient(Math.max(front, 0), 0, Math.max(front + edge, 1), 0);
  gradient.addColorStop(0, 'rgba(255,255,255,1)');
  gradient.addColorStop(1, 'rgba(255,255,255,0)');
  context.fillStyle = gradient;
  context.fillRect(Math.max(front, 0), 0, edge, h);
  wipe.mask.texture.source.update();
}

/** Starts the reveal: counts as pending work of the render until every character shows. */
function startReveal(display, reveal) {
  const { context } = reveal;
  reveal.version = context.version;
  context.completionTracker.track(reveal.version);
  reveal.running = true;
  const stop = context.onFrame((deltaMS) => {
    if (display.destroyed || !reveal.running) {
      stop();
      return false;
    }
    reveal.elapsed += deltaMS;
    reveal.apply(reveal.elapsed);
    if (reveal.elapsed >= reveal.duration) {
      reveal.running = false;
      stop();
      context.completionTracker.complete(reveal.version);
    }
    return true;
  });
}

function createReveal(display, element, context) {
  const parts = contentParts(element.content, element.textStyle);
  const layout = layoutParts(parts, element.width, { minWidth: element.width });
  const { block, lines } = buildBlock(layout);
  display.removeChildren().forEach((child) => child.destroy({ children: true }));
  display.addChild(block);
  display.vlmSize = { width: layout.width, height: layout.height };
  const reveal = { context, elapsed: 0, running: false, duration: 0, indicator: element.indicator, sprite: null, apply: () => {} };
  if (element.indicator) {
    reveal.sprite = new Sprite();
    block.addChild(reveal.sprite);
  }
  const cps = charactersPerSecond(element.speed);
  const total = layout.lines.reduce((sum, line) => sum + line.parts.reduce((n, part) => n + part.text.length, 0), 0);
  if (element.revealEffect === 'none' || cps === Infinity) {
    placeIndicator(reveal, showCharacters(lines, total), true);
    return reveal;
  }
  if (element.revealEffect === 'typewriter') {
    const times = typewriterTimes(layout.lines.map((line) => line.parts.reduce((n, part) => n + part.text.length, 0)), cps, element.initialRevealedCharacters);
    reveal.duration = times.length > 0 ? times[times.length - 1] : 0;
    reveal.apply = (time) => {
      let count = 0;
      while (count < times.length && times[count] <= time) count += 1;
      if (count === reveal.shown) return;
      reveal.shown = count;
      placeIndicator(reveal, showCharacters(lines, count), count >= times.length);
    };
  } else {
    showCharacters(lines, total);
    const tallest = Math.max(0, ...layout.lines.map((line) => line.height));
    const edge = Math.min(64, Math.max(18, Math.round(tallest * element.softWipe.softness)));
    const lineInfo = layout.lines.map((line) => ({ chars: line.parts.reduce((n, part) => n + part.text.length, 0), width: line.width }));
    const schedule = softWipeSchedule(lineInfo, cps, { edge, lineOverlap: element.softWipe.lineOverlap, lineDelay: element.softWipe.lineDelay, initial: element.initialRevealedCharacters });
    const wipes = lines.map(({ line, row }) => wipeMask(row, line.width + edge, line.height));
    reveal.duration = Math.max(0, ...schedule.map((entry) => entry.start + entry.duration));
    reveal.apply = (time) => {
      schedule.forEach((entry, i) => drawWipe(wipes[i], lineProgress(entry, time, element.softWipe.easing), layout.lines[i].width, edge));
      placeIndicator(reveal, null, time >= reveal.duration);
    };
  }
  reveal.apply(0);
  if (reveal.duration > 0) context.defer(() => startReveal(display, reveal));
  else placeIndicator(reveal, showCharacters(lines, total), true);
  return reveal;
}

const revealOf = (display) => display.vlmReveal;

export const textRevealingPlugin = createElementPlugin({
  type: 'text-revealing',
  parse: parseTextRevealing,
  add(context) {
    const display = new Container();
    display.vlmReveal = createReveal(display, context.element, context);
    applyTransform(display, context.element, display.vlmSize);
    context.parent.addChild(display);
    return display;
  },
  /** A reveal still running asks to be carried into the next render. */
  shouldUpdateUnchanged: (element, record) => revealOf(record.display)?.running === true,
  update(context) {
    const { display, prevElement, nextElement } = context;
    const reveal = revealOf(display);
    if (deepEqual({ ...prevElement, x: 0, y: 0, alpha: 1 }, { ...nextElement, x: 0, y: 0, alpha: 1 })) {
      if (reveal?.running) {
        reveal.version = context.version;
        context.completionTracker.track(reveal.version);
      }
    } else {
      if (reveal) reveal.running = false;
      display.vlmReveal = createReveal(display, nextElement, context);
    }
    applyTransform(display, nextElement, display.vlmSize);
    return display;
  },
  delete({ display }) {
    if (display.vlmReveal) display.vlmReveal.running = false;
    display.destroy({ children: true });
  },
});
