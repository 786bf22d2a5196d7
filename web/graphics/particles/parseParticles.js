// A particles element's description, validated and turned into an emitter configuration. The editor's
// `modules` form and the older flat form (texture, behaviors, emitter) are both accepted.
import { isFiniteNumber, isObject } from '../values.js';

const SOURCE_KINDS = ['point', 'rect', 'circle', 'line'];
const LEGACY_FIELDS = ['texture', 'behaviors', 'emitter'];

function fail(message) {
  throw new Error(`Input Error: ${message}`);
}

function number(value, path, { min = -Infinity, fallback } = {}) {
  const given = value ?? fallback;
  if (!isFiniteNumber(given) || given < min) fail(`${path} must be a number${min > -Infinity ? ` of at least ${min}` : ''}`);
  return given;
}

/** A number or {min, max (default min), distribution}. */
export function parseRange(value, path, options = {}) {
  if (isFiniteNumber(value)) {
    if (options.min !== undefined && value < options.min) fail(`${path} must be at least ${options.min}`);
    return { min: value, max: value };
  }
  if (!isObject(value)) fail(`${path} must be a number or a range`);
  const min = number(value.min, `${path}.min`, options);
  const max = number(value.max, `${path}.max`, { ...options, fallback: min });
  const distribution = value.distribution;
  if (distribution !== undefined && (!isObject(distribution) || !['uniform', 'normal', 'bias'].includes(distribution.kind))) {
    fail(`${path}.distribution.kind must be uniform, normal or bias`);
  }
  return { min: Math.min(min, max), max: Math.max(min, max), distribution };
}

function parseKeys(keys, path, parseValue) {
  if (!Array.isArray(keys) || keys.length === 0) fail(`${path} must be a non-empty list`);
  return keys.map((key, i) => {
    const time = number(key?.time, `${path}[${i}].time`);
    if (time < 0 || time > 1 || (i > 0 && time < keys[i - 1].time)) fail(`${path}[${i}].time must be ascending within 0..1`);
    return { time, value: parseValue(key.value, `${path}[${i}].value`) };
  });
}

/** "#RRGGBB", "0x" hex texts or numbers. */
export function parseColor(value, path) {
  if (isFiniteNumber(value)) return value;
  if (typeof value === 'string' && /^#[0-9a-f]{6}$/i.test(value)) return Number.parseInt(value.slice(1), 16);
  if (typeof value === 'string' && /^0x[0-9a-f]+$/i.test(value)) return Number.parseInt(value.slice(2), 16);
  return fail(`${path} must be a colour`);
}

function parseSource(source) {
  const path = 'modules.emission.source';
  if (!isObject(source) || !SOURCE_KINDS.includes(source.kind)) fail(`${path}.kind must be one of ${SOURCE_KINDS.join(', ')}`);
  const data = isObject(source.data) ? source.data : {};
  const at = (field, options) => number(data[field], `${path}.data.${field}`, options);
  if (source.kind === 'point') return { kind: 'point', x: at('x', { fallback: 0 }), y: at('y', { fallback: 0 }) };
  if (source.kind === 'rect') {
    const rect = { kind: 'rect', x: at('x', { fallback: 0 }), y: at('y', { fallback: 0 }), width: at('width'), height: at('height') };
    if (rect.width <= 0 || rect.height <= 0) fail(`${path}.data.width and height must be greater than 0`);
    return rect;
  }
  if (source.kind === 'circle') {
    const radius = at('radius');
    if (radius <= 0) fail(`${path}.data.radius must be greater than 0`);
    const innerRadius = at('innerRadius', { fallback: 0 });
    if (innerRadius < 0 || innerRadius > radius) fail(`${path}.data.innerRadius must be between 0 and radius`);
    return { kind: 'circle', x: at('x', { fallback: 0 }), y: at('y', { fallback: 0 }), radius, innerRadius, affectRotation: data.affectRotation === true };
  }
  return { kind: 'line', x1: at('x1'), y1: at('y1'), x2: at('x2'), y2: at('y2') };
}

function parseTextureItem(item, path) {
  if (typeof item === 'string') return item;
  if (isObject(item) && typeof item.src === 'string') return item.src;
  if (isObject(item) && ['circle', 'ellipse', 'rect'].includes(item.shape)) {
    return { shape: item.shape, radius: item.radius ?? 4, width: item.width ?? 8, height: item.height ?? 8, color: item.color === undefined ? 0xffffff : parseColor(item.color, `${path}.color`) };
  }
  return fail(`${path} must name a texture or a shape`);
}

/** A texture set: {mode, pick, items: [{texture, weight}]}. */
function parseTexture(texture) {
  const path = 'modules.appearance.texture';
  if (texture === undefined) fail(`${path} is required`);
  if (!isObject(texture) || texture.items === undefined) return { mode: 'single', pick: 'perParticle', items: [{ texture: parseTextureItem(texture, path), weight: 1 }] };
  const mode = texture.mode ?? 'single';
  if (!['single', 'random', 'cycle'].includes(mode)) fail(`${path}.mode must be single, random or cycle`);
  if (!Array.isArray(texture.items) || texture.items.length === 0) fail(`${path}.items must be a non-empty list`);
  if (mode === 'single' && texture.items.length !== 1) fail(`${path}.mode 'single' requires exactly one item`);
  const items = texture.items.map((item, i) => {
    const weight = item?.weight ?? 1;
    if (!isFiniteNumber(weight) || weight <= 0) fail(`${path}.items[${i}].weight must be greater than 0`);
    return { texture: parseTextureItem(item, `${path}.items[${i}]`), weight };
  });
  return { mode, pick: texture.pick === 'perWave' ? 'perWave' : 'perParticle', items };
}

function parseAppearance(appearance, faceVelocity) {
  if (!isObject(appearance)) fail('modules.appearance is required');
  const path = 'modules.appearance';
  const out = { texture: parseTexture(appearance.texture) };
  const { scale, alpha, color, rotation } = appearance;
  if (scale !== undefined) {
    if (scale.mode === 'single' || scale.mode === undefined) out.scale = { kind: 'range', range: parseRange(scale.value ?? 1, `${path}.scale.value`) };
    else if (scale.mode === 'range') out.scale = { kind: 'range', range: parseRange({ min: scale.min, max: scale.max }, `${path}.scale`) };
    else if (scale.mode === 'curve') out.scale = { kind: 'curve', keys: parseKeys(scale.keys, `${path}.scale.keys`, number) };
    else fail(`${path}.scale.mode must be single, range or curve`);
  }
  if (alpha !== undefined) {
    if (alpha.mode === 'curve') out.alpha = { kind: 'curve', keys: parseKeys(alpha.keys, `${path}.alpha.keys`, number) };
    else out.alpha = { kind: 'range', range: parseRange(alpha.value ?? 1, `${path}.alpha.value`) };
  }
  if (color !== undefined) {
    if (color.mode === 'gradient') out.color = { kind: 'curve', keys: parseKeys(color.keys, `${path}.color.keys`, parseColor) };
    else out.color = { kind: 'single', value: parseColor(color.value ?? 0xffffff, `${path}.color.value`) };
  }
  if (rotation !== undefined && rotation.mode !== 'none') {
    if (faceVelocity) fail('modules.appearance.rotation cannot be combined with modules.movement.faceVelocity');
    if (rotation.mode === 'fixed') out.rotation = { kind: 'fixed', value: number(rotation.value, `${path}.rotation.value`) };
    else if (rotation.mode === 'random') out.rotation = { kind: 'random', range: parseRange(rotation.range ?? { min: 0, max: 360 }, `${path}.rotation.range`) };
    else if (rotation.mode === 'spin') {
      out.rotation = {
        kind: 'spin', start: parseRange(rotation.start ?? 0, `${path}.rotation.start`),
        speed: parseRange(rotation.speed ?? 0, `${path}.rotation.speed`), accel: number(rotation.accel, `${path}.rotation.accel`, { fallback: 0 }),
      };
    } else fail(`${path}.rotation.mode must be none, fixed, random or spin`);
  }
  return out;
}

function parseMovement(movement) {
  if (movement === undefined) return null;
  const path = 'modules.movement';
  if (!isObject(movement) || (movement.velocity === undefined && movement.acceleration === undefined)) {
    fail('modules.movement must define velocity, acceleration, or both');
  }
  const out = { velocity: null, acceleration: null, maxSpeed: number(movement.maxSpeed, `${path}.maxSpeed`, { min: 0, fallback: 0 }), faceVelocity: movement.faceVelocity === true };
  const velocity = movement.velocity;
  if (velocity !== undefined) {
    if (velocity.kind === 'directional') out.velocity = { kind: 'directional', speed: parseRange(velocity.speed ?? 0, `${path}.velocity.speed`), direction: parseRange(velocity.direction ?? 0, `${path}.velocity.direction`) };
    else if (velocity.kind === 'radial') out.velocity = { kind: 'radial', speed: parseRange(velocity.speed ?? 0, `${path}.velocity.speed`), angle: parseRange(velocity.angle ?? { min: 0, max: 360 }, `${path}.velocity.angle`) };
    else fail(`${path}.velocity.kind must be directional or radial`);
  }
  if (movement.acceleration !== undefined) {
    out.acceleration = { x: number(movement.acceleration.x, `${path}.acceleration.x`, { fallback: 0 }), y: number(movement.acceleration.y, `${path}.acceleration.y`, { fallback: 0 }) };
  }
  return out;
}

function parseBounds(bounds, element) {
  if (bounds === undefined || bounds.mode === 'none' || bounds.mode === undefined) return null;
  if (bounds.mode !== 'recycle') fail("modules.bounds.mode must be 'none' or 'recycle'");
  if (bounds.source === 'custom') {
    const custom = bounds.custom ?? bounds;
    return { x: number(custom.x, 'modules.bounds.custom.x'), y: number(custom.y, 'modules.bounds.custom.y'), width: number(custom.width, 'modules.bounds.custom.width'), height: number(custom.height, 'modules.bounds.custom.height') };
  }
  const padding = isFiniteNumber(bounds.padding)
    ? { top: bounds.padding, right: bounds.padding, bottom: bounds.padding, left: bounds.padding }
    : { top: 0, right: 0, bottom: 0, left: 0, ...(isObject(bounds.padding) ? bounds.padding : {}) };
  return { x: -padding.left, y: -padding.top, width: element.width + padding.left + padding.right, height: element.height + padding.top + padding.bottom };
}

function fromModules(element) {
  const { modules } = element;
  if (element.count !== undefined) fail("Structured particles do not support legacy 'count'");
  if (LEGACY_FIELDS.some((field) => element[field] !== undefined)) fail("Structured particles cannot mix 'modules' with legacy texture/behaviors/emitter fields");
  const emission = modules.emission;
  if (!isObject(emission)) fail('modules.emission is required');
  if (!['continuous', 'burst'].includes(emission.mode)) fail("modules.emission.mode must be 'continuous' or 'burst'");
  const maxActive = emission.maxActive === undefined ? undefined : number(emission.maxActive, 'modules.emission.maxActive', { min: 1 });
  if (maxActive !== undefined && !Number.isInteger(maxActive)) fail('modules.emission.maxActive must be a positive integer');
  let interval;
  let perWave;
  let maxParticles;
  if (emission.mode === 'continuous') {
    const rate = number(emission.rate, 'modules.emission.rate');
    if (rate <= 0) fail('modules.emission.rate must be greater than 0');
    interval = 1 / rate;
    perWave = 1;
    maxParticles = maxActive ?? 100;
  } else {
    perWave = number(emission.burstCount, 'modules.emission.burstCount', { min: 1 });
    if (!Number.isInteger(perWave)) fail('modules.emission.burstCount must be a positive integer');
    interval = 0;
    maxParticles = Math.max(maxActive ?? perWave, perWave);
  }
  const duration = emission.duration === undefined || emission.duration === 'infinite' ? -1 : number(emission.duration, 'modules.emission.duration', { min: 0 });
  const movement = parseMovement(modules.movement);
  const bounds = parseBounds(modules.bounds, element);
  return {
    lifetime: parseRange(emission.particleLifetime ?? 1, 'modules.emission.particleLifetime', { min: 0 }),
    interval, perWave, maxParticles, emitterLifetime: duration,
    spawn: parseSource(emission.source ?? { kind: 'point', data: { x: 0, y: 0 } }),
    movement, bounds, appearance: parseAppearance(modules.appearance, movement?.faceVelocity === true),
    prefill: bounds ? maxParticles : 0,
  };
}

/** The flat form: a texture, behaviours and emitter settings given directly. */
function fromLegacy(element) {
  const emitter = isObject(element.emitter) ? element.emitter : {};
  const config = {
    lifetime: parseRange(emitter.lifetime ?? { min: 1, max: 1 }, 'emitter.lifetime', { min: 0 }),
    interval: number(emitter.frequency, 'emitter.frequency', { min: 0, fallback: 0.1 }),
    perWave: number(emitter.particlesPerWave, 'emitter.particlesPerWave', { min: 1, fallback: 1 }),
    maxParticles: number(emitter.maxParticles, 'emitter.maxParticles', { min: 1, fallback: 100 }),
    emitterLifetime: number(emitter.emitterLifetime, 'emitter.emitterLifetime', { fallback: -1 }),
    spawn: { kind: 'point', x: 0, y: 0 },
    movement: null,
    bounds: null,
    appearance: { texture: { mode: 'single', pick: 'perParticle', items: [{ texture: parseTextureItem(element.texture ?? 'circle', 'texture'), weight: 1 }] } },
    prefill: 0,
  };
  for (const behavior of Array.isArray(element.behaviors) ? element.behaviors : []) {
    const settings = behavior?.config ?? {};
    if (behavior?.type === 'alphaStatic') config.appearance.alpha = { kind: 'range', range: parseRange(settings.alpha ?? 1, 'behaviors.alphaStatic.alpha') };
    else if (behavior?.type === 'scaleStatic') config.appearance.scale = { kind: 'range', range: parseRange({ min: settings.min ?? 1, max: settings.max }, 'behaviors.scaleStatic') };
    else if (behavior?.type === 'speed' || behavior?.type === 'movePoint') {
      config.movement = config.movement ?? { velocity: null, acceleration: null, maxSpeed: 0, faceVelocity: false };
      config.movement.velocity = { kind: 'directional', speed: parseRange(settings.speed ?? { min: settings.min ?? 0, max: settings.max }, 'behaviors.speed'), direction: parseRange(settings.direction ?? 90, 'behaviors.speed.direction') };
    } else if (behavior?.type === 'acceleration' || behavior?.type === 'gravity') {
      config.movement = config.movement ?? { velocity: null, acceleration: null, maxSpeed: 0, faceVelocity: false };
      const accel = behavior.type === 'gravity' ? { x: 0, y: settings.value ?? 98 } : settings.accel ?? settings;
      config.movement.acceleration = { x: accel.x ?? 0, y: accel.y ?? 0 };
      config.movement.maxSpeed = settings.maxSpeed ?? 0;
    } else if (behavior?.type === 'spawnShape') {
      config.spawn = parseSource({ kind: settings.type === 'rect' ? 'rect' : settings.type ?? 'point', data: settings.data ?? settings });
    } else if (behavior?.type === 'spawnBurst') {
      config.spawn = { kind: 'point', x: settings.x ?? 0, y: settings.y ?? 0 };
    }
  }
  if (element.count !== undefined) {
    config.bounds = { x: 0, y: 0, width: element.width, height: element.height };
    config.prefill = Math.min(number(element.count, 'count', { min: 0 }), config.maxParticles);
  }
  return config;
}

/** Validates a particles element and returns it with its emitter configuration. */
export function parseParticles(element) {
  const width = number(element.width, 'particles.width');
  const height = number(element.height, 'particles.height');
  if (width <= 0 || height <= 0) fail('particles.width and particles.height must be positive numbers');
  const alpha = number(element.alpha, 'particles.alpha', { fallback: 1 });
  if (alpha < 0 || alpha > 1) fail('particles.alpha must be between 0 and 1');
  if (element.seed !== undefined && !isFiniteNumber(element.seed)) fail('particles.seed must be a number');
  const base = { ...element, width, height };
  if (element.modules !== undefined) {
    if (!isObject(element.modules)) fail("Particles require 'modules'");
    return { ...base, emitterConfig: fromModules(base) };
  }
  if (LEGACY_FIELDS.some((field) => element[field] !== undefined)) return { ...base, emitterConfig: fromLegacy(base) };
  return fail("Particles require 'modules'");
}
