// A packing tool's atlas JSON normalised into frames, meta and clips. Every map is built with Object.fromEntries
// so that names read from the file ("__proto__" among them) stay ordinary own keys.
const isRecord = (value) => typeof value === 'object' && value !== null && !Array.isArray(value);
const numberOr = (value, fallback) => (typeof value === 'number' && Number.isFinite(value) ? value : fallback);
const own = (object, key) => (isRecord(object) && Object.hasOwn(object, key) ? object[key] : undefined);

export const DEFAULT_CLIP_FPS = 24;

function rect(value, fallback) {
  return {
    x: numberOr(own(value, 'x'), fallback.x), y: numberOr(own(value, 'y'), fallback.y),
    w: numberOr(own(value, 'w'), fallback.w), h: numberOr(own(value, 'h'), fallback.h),
  };
}

function point(value) {
  return isRecord(value) ? { x: numberOr(value.x, 0), y: numberOr(value.y, 0) } : undefined;
}

function packedFrame(entry) {
  const frame = rect(entry.frame, { x: 0, y: 0, w: 0, h: 0 });
  const sourceSize = own(entry, 'sourceSize');
  return {
    frame,
    spriteSourceSize: rect(own(entry, 'spriteSourceSize'), { x: 0, y: 0, w: frame.w, h: frame.h }),
    sourceSize: { w: numberOr(own(sourceSize, 'w'), frame.w), h: numberOr(own(sourceSize, 'h'), frame.h) },
  };
}

function flatFrame(entry) {
  const w = numberOr(own(entry, 'width'), numberOr(own(entry, 'w'), 0));
  const h = numberOr(own(entry, 'height'), numberOr(own(entry, 'h'), 0));
  return {
    frame: { x: numberOr(own(entry, 'x'), 0), y: numberOr(own(entry, 'y'), 0), w, h },
    spriteSourceSize: { x: numberOr(own(entry, 'offsetX'), 0), y: numberOr(own(entry, 'offsetY'), 0), w, h },
    sourceSize: { w: numberOr(own(entry, 'sourceWidth'), w), h: numberOr(own(entry, 'sourceHeight'), h) },
  };
}

function normaliseFrame(entry) {
  const source = isRecord(entry) ? entry : {};
  const base = isRecord(source.frame) ? packedFrame(source) : flatFrame(source);
  const anchor = point(own(source, 'anchor')) ?? point(own(source, 'pivot'));
  return {
    frame: base.frame,
    rotated: own(source, 'rotated') === true,
    trimmed: own(source, 'trimmed') === true,
    spriteSourceSize: base.spriteSourceSize,
    sourceSize: base.sourceSize,
    ...(anchor ? { anchor } : {}),
    ...(own(source, 'borders') !== undefined ? { borders: structuredClone(source.borders) } : {}),
  };
}

function frameEntries(frames) {
  if (Array.isArray(frames)) {
    return frames
      .map((entry) => [own(entry, 'filename') ?? own(entry, 'name'), entry])
      .filter(([name]) => typeof name === 'string' && name !== '');
  }
  return isRecord(frames) ? Object.entries(frames) : [];
}

function normaliseAnimations(animations) {
  if (!isRecord(animations)) return undefined;
  const entries = Object.entries(animations)
    .filter(([, names]) => Array.isArray(names))
    .map(([name, names]) => [name, names.filter((frameName) => typeof frameName === 'string')]);
  return entries.length > 0 ? Object.fromEntries(entries) : undefined;
}

function normaliseMeta(json) {
  const meta = isRecord(json.meta) ? structuredClone(json.meta) : {};
  meta.scale = String(own(json, 'scale') ?? own(json.meta, 'scale') ?? '1');
  if (own(json, 'width') !== undefined || own(json, 'height') !== undefined) {
    meta.size = { w: numberOr(json.width, 0), h: numberOr(json.height, 0) };
  }
  return meta;
}

/** The normalised atlas {frames, animations?, meta} of a parsed atlas JSON. */
export function normaliseAtlas(json) {
  const source = isRecord(json) ? json : {};
  const frames = Object.fromEntries(frameEntries(source.frames).map(([name, entry]) => [name, normaliseFrame(entry)]));
  const animations = normaliseAnimations(source.animations);
  return { frames, ...(animations ? { animations } : {}), meta: normaliseMeta(source) };
}

const clamp = (value, low, high) => Math.min(high, Math.max(low, value));

// Frame indexes a frame tag walks through, by its direction.
export function tagIndexes({ from, to, direction }, frameCount) {
  if (frameCount === 0) return [];
  const start = clamp(Math.trunc(numberOr(from, 0)), 0, frameCount - 1);
  const end = clamp(Math.trunc(numberOr(to, frameCount - 1)), 0, frameCount - 1);
  const forward = [];
  for (let index = Math.min(start, end); index <= Math.max(start, end); index += 1) forward.push(index);
  const backward = [...forward].reverse();
  switch (direction) {
    case 'reverse':
    case 'backward':
      return backward;
    case 'pingpong':
      return [...forward, ...backward.slice(1, -1)];
    case 'pingpong_reverse':
      return [...backward, ...forward.slice(1, -1)];
    default:
      return forward;
  }
}

/** Clip name -> {frames, fps, loop}: frame tags merged with named animations, else one "default" clip. */
export function buildClips(atlas) {
  const names = Object.keys(atlas.frames);
  const indexOf = new Map(names.map((name, index) => [name, index]));
  const clipFrames = new Map();
  const tags = own(atlas.meta, 'frameTags');
  for (const tag of Array.isArray(tags) ? tags : []) {
    if (isRecord(tag) && typeof tag.name === 'string') clipFrames.set(tag.name, tagIndexes(tag, names.length).map((index) => names[index]));
  }
  for (const [name, frameNames] of Object.entries(atlas.animations ?? {})) clipFrames.set(name, frameNames);
  if (clipFrames.size === 0) clipFrames.set('default', names);
  const clips = [...clipFrames]
    .map(([name, frameNames]) => [name, frameNames.filter((frameName) => indexOf.has(frameName)).map((frameName) => indexOf.get(frameName))])
    .filter(([, frames]) => frames.length > 0)
    .map(([name, frames]) => [name, { frames, fps: DEFAULT_CLIP_FPS, loop: true }]);
  return Object.fromEntries(clips);
}

/** A clip's frames per second: its own when positive, else its animation speed at 60 Hz, else 24. */
export function clipFps(clip) {
  const fps = own(clip, 'fps');
  if (typeof fps === 'number' && fps > 0) return fps;
  const speed = own(clip, 'animationSpeed');
  if (typeof speed === 'number' && speed > 0) return speed * 60;
  return DEFAULT_CLIP_FPS;
}

/** The stored clip: frames, loop and the FPS rule's value, without an animation speed. */
export function storedClip(clip, fpsOverride) {
  const { animationSpeed: _speed, ...rest } = clip;
  return { ...rest, fps: typeof fpsOverride === 'number' && fpsOverride > 0 ? fpsOverride : clipFps(clip) };
}

/** Source size (else frame size) of the first clip's first frame, else of the first frame; 0 by 0 without one. */
export function defaultFrameSize(atlas, clips) {
  const names = Object.keys(atlas.frames);
  const firstClip = Object.values(clips)[0];
  const name = names[firstClip?.frames?.[0] ?? 0];
  const frame = name === undefined ? undefined : atlas.frames[name];
  if (!frame) return { width: 0, height: 0 };
  const size = frame.sourceSize ?? { w: frame.frame.w, h: frame.frame.h };
  return { width: size.w, height: size.h };
}
