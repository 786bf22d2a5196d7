// The story's picture: background, characters and visuals, placed by their transforms, with their animations.
import { deepCopy, ownValue } from './ownKeys.js';
import { sheetAnimationFps } from '../export/layout/index.js';

const TRANSFORM_FIELDS = ['x', 'y', 'anchorX', 'anchorY', 'scaleX', 'scaleY', 'rotation'];

/** Position, anchor, scale and rotation: the defaults overridden by the transform's own values. */
export function placement(transform, defaults = {}) {
  const placed = { x: 0, y: 0, anchorX: 0, anchorY: 0, scaleX: 1, scaleY: 1, rotation: 0, ...defaults };
  for (const field of TRANSFORM_FIELDS) if (typeof transform?.[field] === 'number') placed[field] = transform[field];
  return placed;
}

const videoVolume = (video, ctx) => (ctx.runtime.muteAll ? 0 : (video.volume ?? 50));

/** {kind, record} of a media or layout resource; kind is "sprite", "video" or "container". */
function backgroundResource(resources, id) {
  const image = ownValue(resources.images, id);
  if (image) return { kind: 'sprite', record: image };
  const video = ownValue(resources.videos, id);
  if (video) return { kind: 'video', record: video };
  const layout = ownValue(resources.layouts, id);
  return layout ? { kind: 'container', record: layout } : undefined;
}

const backgroundId = (kind) => `bg-cg-background-${kind}`;

function mediaElement(id, kind, record, placed, ctx, { loop } = {}) {
  const element = { id, type: kind, ...placed, src: String(record.fileId), width: record.width ?? 0, height: record.height ?? 0, alpha: 1 };
  if (kind === 'video') Object.assign(element, { loop: loop ?? false, volume: videoVolume(record, ctx) });
  return element;
}

function layoutContainer(id, layout, placed, ctx) {
  return { id, type: 'container', ...placed, width: ctx.screen.width, height: ctx.screen.height, children: ctx.renderLayout(layout.elements) };
}

export function buildBackground(ctx) {
  const background = ctx.presentation.background;
  const found = background?.resourceId ? backgroundResource(ctx.resources, background.resourceId) : undefined;
  let targetId;
  if (found) {
    const transform = background.transformId ? ownValue(ctx.resources.transforms, background.transformId) : undefined;
    if (background.transformId && !transform) console.warn(`Transform "${background.transformId}" not found for background`);
    const id = backgroundId(found.kind);
    const element = found.kind === 'container'
      ? layoutContainer(id, found.record, placement(transform), ctx)
      : mediaElement(id, found.kind, found.record, placement(transform, { x: ctx.screen.width / 2, y: ctx.screen.height / 2, anchorX: 0.5, anchorY: 0.5 }), ctx, { loop: background.loop });
    ctx.story.push(element);
    targetId = id;
  }
  if (background?.animations === undefined) return;
  const before = ctx.previous?.background;
  const beforeFound = before?.resourceId ? backgroundResource(ctx.resources, before.resourceId) : undefined;
  ctx.animate(background.animations, {
    prefix: 'bg-cg-background',
    path: 'background.animations',
    previous: beforeFound && { resourceId: before.resourceId, targetId: backgroundId(beforeFound.kind) },
    current: targetId && { resourceId: background.resourceId, targetId },
    authored: ctx.lineActions.background?.animations !== undefined,
  });
}

const hasSprites = (item) => Array.isArray(item?.sprites) && item.sprites.length > 0;
const spriteKey = (item) => item.sprites.map((sprite) => sprite?.resourceId).join('-');

/** Container ids of a character list; an item id used twice gets its index and sprites in its id. */
function characterIds(items) {
  const counts = new Map();
  for (const item of items) counts.set(item.id, (counts.get(item.id) ?? 0) + 1);
  return items.map((item, index) => (counts.get(item.id) > 1 && hasSprites(item)
    ? `character-container-${item.id}-${index}-${spriteKey(item)}`
    : `character-container-${item.id}`));
}

function spriteElements(containerId, sprites, ctx) {
  const children = [];
  for (const sprite of sprites) {
    const image = ownValue(ctx.resources.images, sprite?.resourceId);
    if (!image) {
      console.warn(`Image resource not found: ${sprite?.resourceId}`);
      continue;
    }
    children.push({ id: `${containerId}-${sprite.id}`, type: 'sprite', x: 0, y: 0, src: String(image.fileId), width: image.width ?? 0, height: image.height ?? 0 });
  }
  return children;
}

/** A container of sprites placed by a transform, sized to its largest sprite so that its anchor applies. */
function spriteContainer(id, sprites, placed, ctx) {
  const children = spriteElements(id, sprites, ctx);
  const width = Math.max(0, ...children.map((child) => child.width));
  const height = Math.max(0, ...children.map((child) => child.height));
  return { id, type: 'container', ...placed, width, height, children };
}

function characterElement(item, id, ctx) {
  if (!hasSprites(item) || !item.transformId) {
    console.warn('Character item missing sprites or transformId:', item);
    return undefined;
  }
  const transform = ownValue(ctx.resources.transforms, item.transformId);
  if (!transform) {
    console.warn('Transform not found:', item.transformId);
    return undefined;
  }
  const placed = placement(transform);
  if (typeof item.x === 'number') placed.x = item.x;
  if (typeof item.y === 'number') placed.y = item.y;
  return spriteContainer(id, item.sprites, placed, ctx);
}

export function buildCharacters(ctx) {
  const items = ctx.presentation.character?.items ?? [];
  const ids = characterIds(items);
  const beforeItems = ctx.previous?.character?.items ?? [];
  const beforeIds = characterIds(beforeItems);
  items.forEach((item, index) => {
    const beforeIndex = beforeItems.findIndex((candidate) => candidate.id === item.id);
    const before = beforeIndex < 0 ? undefined : beforeItems[beforeIndex];
    const previous = hasSprites(before) ? { resourceId: spriteKey(before), targetId: beforeIds[beforeIndex] } : undefined;
    const exitOnly = item.animations !== undefined && !hasSprites(item) && !item.transformId;
    if (exitOnly && !previous) return;
    const element = exitOnly ? undefined : characterElement(item, ids[index], ctx);
    if (!exitOnly && !element) return;
    if (element) ctx.story.push(element);
    if (item.animations === undefined) return;
    ctx.animate(item.animations, {
      prefix: ids[index],
      path: `character.items[${index}].animations`,
      previous,
      current: element && { resourceId: spriteKey(item), targetId: element.id },
      authored: ctx.lineActions.character !== undefined,
    });
  });
}

/** Frame names of a sheet animation, from its frame indices into the atlas's frame list. */
function clipFrames(sheet, animation) {
  const names = Object.keys(sheet.jsonData?.frames ?? {});
  return (Array.isArray(animation?.frames) ? animation.frames : []).map((index) => names[index]).filter((name) => name !== undefined);
}

/** The drawn size of the sheet: its own size, else that of its first frame. */
function sheetSize(sheet) {
  const first = Object.values(sheet.jsonData?.frames ?? {})[0];
  const size = first?.sourceSize ?? first?.frame;
  return { width: sheet.width ?? size?.w ?? 0, height: sheet.height ?? size?.h ?? 0 };
}

function sheetElement(item, sheet, placed) {
  if (!item.animationName) return undefined;
  const animation = ownValue(sheet.animations, item.animationName);
  if (!animation) throw new Error(`Animation '${item.animationName}' not found in spritesheet resource '${item.resourceId}'`);
  const size = sheetSize(sheet);
  const speed = item.animationSpeed > 0 ? { animationSpeed: item.animationSpeed } : animation;
  return {
    id: `visual-${item.id}`,
    type: 'spritesheet-animation',
    ...placed,
    x: item.x ?? placed.x,
    y: item.y ?? placed.y,
    width: item.width ?? size.width,
    height: item.height ?? size.height,
    alpha: item.alpha ?? 1,
    src: String(sheet.fileId),
    atlas: deepCopy(sheet.jsonData),
    clips: { [item.animationName]: clipFrames(sheet, animation) },
    playback: {
      clip: item.animationName,
      frames: clipFrames(sheet, animation),
      fps: sheetAnimationFps(speed),
      loop: item.loop ?? animation.loop ?? true,
      autoplay: true,
    },
  };
}

function visualElement(item, ctx) {
  if (!item.transformId) throw new Error(`Visual item "${item.id}" requires transformId`);
  const transform = ownValue(ctx.resources.transforms, item.transformId);
  if (!transform) throw new Error(`Transform "${item.transformId}" not found for visual item "${item.id}"`);
  const placed = placement(transform);
  const id = `visual-${item.id}`;
  const { resources } = ctx;
  const sheet = ownValue(resources.spritesheets, item.resourceId);
  if (sheet) return sheetElement(item, sheet, placed);
  const found = backgroundResource(resources, item.resourceId);
  if (!found) return undefined;
  if (found.kind === 'container') return layoutContainer(id, found.record, placed, ctx);
  const element = mediaElement(id, found.kind, found.record, placed, ctx, { loop: found.record.loop });
  if (typeof item.alpha === 'number') element.alpha = item.alpha;
  return element;
}

export function buildVisuals(ctx) {
  const items = ctx.presentation.visual?.items ?? [];
  const beforeItems = ctx.previous?.visual?.items ?? [];
  items.forEach((item, index) => {
    const element = item.resourceId ? visualElement(item, ctx) : undefined;
    if (element) ctx.story.push(element);
    if (item.animations === undefined) return;
    const before = beforeItems.find((candidate) => candidate.id === item.id);
    ctx.animate(item.animations, {
      prefix: `visual-${item.id}`,
      path: `visual.items[${index}].animations`,
      previous: before?.resourceId ? { resourceId: before.resourceId, targetId: `visual-${before.id}` } : undefined,
      current: element && { resourceId: item.resourceId, targetId: element.id },
      authored: ctx.lineActions.visual !== undefined,
    });
  });
}

/** The speaker's sprite beside the dialogue: {element, resourceId} or undefined. */
export function dialogueSprite(sprite, ctx) {
  if (!sprite?.transformId || !Array.isArray(sprite.items) || sprite.items.length === 0) return undefined;
  const transform = ownValue(ctx.resources.transforms, sprite.transformId);
  if (!transform) {
    console.warn('Transform not found:', sprite.transformId);
    return undefined;
  }
  const items = sprite.items.map((item) => ({ id: item.id, resourceId: item.resourceId }));
  return { element: spriteContainer('dialogue-character-sprite', items, placement(transform), ctx), resourceId: items.map((item) => item.resourceId).join('-') };
}
