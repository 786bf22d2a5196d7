// Particle items to the editor form's texts and back. The form exposes the main emitter fields; everything else
// of the base particle is kept as it was.
import { BUILT_IN_SHAPES, findImageItem } from '../../../export/particles.js';
import { buildPreset } from './presets.js';

const isRecord = (value) => typeof value === 'object' && value !== null && !Array.isArray(value);
const isNumber = (value) => typeof value === 'number' && Number.isFinite(value);
const text = (value) => (isNumber(value) ? String(value) : '');
const rangeOf = (value, min, max) => {
  if (isNumber(value)) return { min: value, max: value };
  if (isRecord(value)) return { min: isNumber(value.min) ? value.min : min, max: isNumber(value.max) ? value.max : (isNumber(value.min) ? value.min : max) };
  return { min, max };
};

function durationValues(duration) {
  if (duration === undefined || duration === 'infinite' || !isNumber(duration)) return { durationMode: 'infinite', durationSeconds: '' };
  return { durationMode: 'timed', durationSeconds: String(duration) };
}

function sourceValues(source, width, height) {
  const data = isRecord(source?.data) ? source.data : {};
  const kind = ['point', 'rect', 'circle', 'line'].includes(source?.kind) ? source.kind : 'point';
  const at = (key, fallback) => text(isNumber(data[key]) ? data[key] : fallback);
  const line = kind === 'line';
  return {
    sourceKind: kind,
    sourceX: at(line ? 'x1' : 'x', width / 2), sourceY: at(line ? 'y1' : 'y', height / 2),
    sourceWidth: at('width', width * 0.2), sourceHeight: at('height', 24),
    sourceRadius: at('radius', 24), sourceInnerRadius: at('innerRadius', 0),
    sourceX2: at('x2', width / 2), sourceY2: at('y2', 0),
  };
}

function scaleValues(scale) {
  if (scale?.mode === 'single' && isNumber(scale.value)) return { scaleMin: text(scale.value), scaleMax: text(scale.value) };
  if (scale?.mode === 'curve') {
    const values = (Array.isArray(scale.keys) ? scale.keys : []).map((key) => key?.value).filter(isNumber);
    return values.length > 0 ? { scaleMin: text(Math.min(...values)), scaleMax: text(Math.max(...values)) } : { scaleMin: '0.4', scaleMax: '1' };
  }
  const range = rangeOf(scale?.mode === 'range' ? scale : undefined, 0.4, 1);
  return { scaleMin: text(range.min), scaleMax: text(range.max) };
}

const textureImageId = (texture, images) => (typeof texture === 'string' && !BUILT_IN_SHAPES.has(texture) && findImageItem(images, texture) ? texture : '');

/** The form values of a preset (for the resolution), else of the item, else of the default preset. */
export function particleToFormValues({ item, presetId, resolution, images } = {}) {
  const particle = (presetId && buildPreset(presetId, resolution)) || (item ? structuredClone(item) : buildPreset('snow', resolution));
  const width = isNumber(particle.width) ? particle.width : 1280;
  const height = isNumber(particle.height) ? particle.height : 720;
  const { emission = {}, movement = {}, appearance = {} } = isRecord(particle.modules) ? particle.modules : {};
  const velocity = isRecord(movement.velocity) ? movement.velocity : {};
  const velocityKind = velocity.kind === 'radial' ? 'radial' : 'directional';
  const speed = rangeOf(velocity.speed, 0, 0);
  const direction = velocityKind === 'radial' ? rangeOf(velocity.angle, 0, 360) : rangeOf(velocity.direction, 90, 90);
  const lifetime = rangeOf(emission.particleLifetime, 1, 2);
  return {
    name: particle.name ?? '', description: particle.description ?? '', tagIds: [...(particle.tagIds ?? [])],
    width: text(width), height: text(height), seed: text(particle.seed),
    emissionMode: emission.mode === 'burst' ? 'burst' : 'continuous',
    emissionRate: text(isNumber(emission.rate) ? emission.rate : 20),
    burstCount: text(isNumber(emission.burstCount) ? emission.burstCount : 8),
    maxActive: text(isNumber(emission.maxActive) ? emission.maxActive : 60),
    ...durationValues(emission.duration),
    lifetimeMin: text(lifetime.min), lifetimeMax: text(lifetime.max),
    ...sourceValues(emission.source, width, height),
    velocityKind, speedMin: text(speed.min), speedMax: text(speed.max),
    directionMin: text(direction.min), directionMax: text(direction.max),
    accelerationX: text(movement.acceleration?.x ?? 0), accelerationY: text(movement.acceleration?.y ?? 0),
    maxSpeed: text(isNumber(movement.maxSpeed) ? movement.maxSpeed : 0),
    faceVelocity: movement.faceVelocity === true ? 'true' : 'false',
    textureImageId: textureImageId(appearance.texture, images),
    ...scaleValues(appearance.scale),
  };
}

// A form text as a number, or undefined for empty or non-numeric text.
const num = (value) => {
  if (value === undefined || value === null || String(value).trim() === '') return undefined;
  const parsed = Number(value);
  return Number.isFinite(parsed) ? parsed : undefined;
};
const or = (value, fallback) => (value === undefined ? fallback : value);
const positive = (value, fallback) => (value !== undefined && value > 0 ? value : fallback);
const rangeValue = (min, max) => (min === max ? min : { min, max });

function buildSource(values, width, height) {
  const defaultWidth = Math.max(1, Math.round(width * 0.2));
  switch (values.sourceKind) {
    case 'circle': {
      const radius = positive(num(values.sourceRadius), 24);
      return { kind: 'circle', data: { x: or(num(values.sourceX), width / 2), y: or(num(values.sourceY), height / 2), radius, innerRadius: Math.min(or(num(values.sourceInnerRadius), 0), radius) } };
    }
    case 'line':
      return { kind: 'line', data: { x1: or(num(values.sourceX), 0), y1: or(num(values.sourceY), 0), x2: or(num(values.sourceX2), width), y2: or(num(values.sourceY2), 0) } };
    case 'rect': {
      const rectWidth = positive(num(values.sourceWidth), defaultWidth);
      return { kind: 'rect', data: { x: or(num(values.sourceX), Math.round((width - rectWidth) / 2)), y: or(num(values.sourceY), 0), width: rectWidth, height: positive(num(values.sourceHeight), 24) } };
    }
    default:
      return { kind: 'point', data: { x: or(num(values.sourceX), width / 2), y: or(num(values.sourceY), height / 2) } };
  }
}

function buildEmission(values, baseEmission, width, height) {
  const { rate: _rate, maxActive: _max, duration: _duration, burstCount: _burst, ...kept } = baseEmission;
  const lifetimeMin = Math.max(0, or(num(values.lifetimeMin), 1));
  const emission = {
    ...kept,
    mode: values.emissionMode === 'burst' ? 'burst' : 'continuous',
    particleLifetime: { min: lifetimeMin, max: Math.max(0, or(num(values.lifetimeMax), lifetimeMin)) },
    source: buildSource(values, width, height),
  };
  if (emission.mode === 'burst') return { ...emission, burstCount: Math.max(1, Math.round(or(num(values.burstCount), 1))) };
  const baseDuration = isNumber(baseEmission.duration) ? baseEmission.duration : 1;
  const rate = num(values.emissionRate);
  return {
    ...emission,
    maxActive: Math.max(1, Math.round(or(num(values.maxActive), 60))),
    duration: values.durationMode === 'timed' ? Math.max(0, or(num(values.durationSeconds), baseDuration)) : 'infinite',
    ...(rate !== undefined && rate >= 0 ? { rate } : (baseEmission.rate !== undefined ? { rate: baseEmission.rate } : {})),
  };
}

function buildMovement(values, baseMovement) {
  const kind = values.velocityKind === 'radial' ? 'radial' : 'directional';
  const speedMin = or(num(values.speedMin), 0);
  const [fromDefault, toDefault] = kind === 'radial' ? [0, 360] : [90, 90];
  const directionMin = or(num(values.directionMin), fromDefault);
  const directionMax = or(num(values.directionMax), num(values.directionMin) === undefined ? toDefault : directionMin);
  return {
    ...baseMovement,
    velocity: { kind, speed: rangeValue(speedMin, or(num(values.speedMax), speedMin)), [kind === 'radial' ? 'angle' : 'direction']: rangeValue(directionMin, directionMax) },
    acceleration: { x: or(num(values.accelerationX), 0), y: or(num(values.accelerationY), 0) },
    maxSpeed: or(num(values.maxSpeed), 0),
    faceVelocity: [true, 'true', '1', 'yes'].includes(values.faceVelocity),
  };
}

function buildAppearance(values, baseAppearance, initial) {
  const appearance = { ...baseAppearance };
  const textureUnchanged = values.textureImageId === initial.textureImageId && baseAppearance.texture !== undefined;
  if (!textureUnchanged) {
    if (values.textureImageId) appearance.texture = values.textureImageId;
    else delete appearance.texture;
  }
  if (values.scaleMin !== initial.scaleMin || values.scaleMax !== initial.scaleMax) {
    const min = or(num(values.scaleMin), 0.4);
    const max = or(num(values.scaleMax), min);
    appearance.scale = min === max ? { mode: 'single', value: min } : { mode: 'range', min, max };
  }
  return appearance;
}

/** The particle of the form values over a base particle; `initial` are the values the form opened with. */
export function formValuesToParticle(values, base = {}, initial = {}) {
  const modules = isRecord(base.modules) ? base.modules : {};
  const sizeOr = (value, fallback) => Math.max(1, Math.round(positive(num(value), fallback)));
  const width = sizeOr(values.width, isNumber(base.width) ? base.width : 1);
  const height = sizeOr(values.height, isNumber(base.height) ? base.height : 1);
  const seed = num(values.seed);
  const tagIds = [...(values.tagIds ?? [])];
  const { tagIds: _tags, ...rest } = structuredClone(base);
  return {
    ...rest,
    name: String(values.name ?? '').trim(),
    description: values.description ?? '',
    width, height,
    seed: seed === undefined ? null : seed,
    modules: {
      ...structuredClone(modules),
      emission: buildEmission(values, isRecord(modules.emission) ? modules.emission : {}, width, height),
      movement: buildMovement(values, isRecord(modules.movement) ? modules.movement : {}),
      appearance: buildAppearance(values, isRecord(modules.appearance) ? modules.appearance : {}, initial),
    },
    // Always given: an update merges into the stored item, and only an empty list removes its tags.
    tagIds,
  };
}
