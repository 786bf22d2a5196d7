import { isFiniteNumber, isObject } from '../values.js';

const clamp = (value, min, max) => Math.min(max, Math.max(min, value));
const PHASE_FIELDS = { enter: ['from', 'duration', 'easing'], exit: ['to', 'duration', 'easing'], update: ['duration', 'easing'] };

function fail(message) {
  throw new Error(message);
}

function number(node, field, fallback, path, { min = -Infinity } = {}) {
  const value = node[field] ?? fallback;
  if (value === undefined) return undefined;
  if (!isFiniteNumber(value) || value < min) fail(`Input error: ${path}.${field} must be a number${min > -Infinity ? ` of at least ${min}` : ''}.`);
  return value;
}

function parseSound(node, path, channelId) {
  if (node.delay !== undefined) fail(`Input error: ${path}.delay is not supported. Use ${path}.startDelayMs instead.`);
  if (typeof node.src !== 'string' || node.src === '') fail(`Input error: ${path}.src must be a non-empty string.`);
  const startAt = number(node, 'startAt', 0, path, { min: 0 });
  return {
    id: node.id,
    type: 'sound',
    src: node.src,
    volume: clamp(number(node, 'volume', 100, path), 0, 100),
    muted: node.muted === true,
    pan: clamp(number(node, 'pan', 0, path), -1, 1),
    loop: node.loop === true,
    startDelayMs: number(node, 'startDelayMs', 0, path, { min: 0 }),
    playbackRate: number(node, 'playbackRate', 1, path, { min: 0 }),
    startAt,
    endAt: number(node, 'endAt', undefined, path, { min: startAt }),
    channelId,
  };
}

function parseTransition(effect, path, ids) {
  if (effect.type !== 'audioTransition') fail(`Input error: ${path}.type must be "audioTransition".`);
  if (!ids.has(effect.targetId)) fail(`Input error: ${path}.targetId "${effect.targetId}" does not resolve to an audio node.`);
  const volume = effect.properties?.volume;
  if (!isObject(volume)) fail(`Input error: ${path}.properties.volume must be an object.`);
  const parsed = {};
  for (const [phase, definition] of Object.entries(volume)) {
    const at = `${path}.properties.volume.${phase}`;
    if (!PHASE_FIELDS[phase]) fail(`Input error: unsupported audio transition field "${phase}" at ${path}.properties.volume.`);
    for (const field of Object.keys(definition ?? {})) {
      if (!PHASE_FIELDS[phase].includes(field)) fail(`Input error: unsupported audio transition field "${field}" at ${at}.`);
    }
    for (const field of PHASE_FIELDS[phase]) {
      if (definition[field] === undefined) fail(`Input error: ${at}.${field} is required.`);
    }
    if (definition.easing !== 'linear') fail(`Input error: ${at}.easing must be "linear".`);
    if (!isFiniteNumber(definition.duration) || definition.duration < 0) fail(`Input error: ${at}.duration must be a number of at least 0.`);
    for (const field of ['from', 'to']) {
      if (definition[field] !== undefined && (!isFiniteNumber(definition[field]) || definition[field] < 0 || definition[field] > 100)) {
        fail(`Input error: ${at}.${field} must be a number from 0 to 100.`);
      }
    }
    parsed[phase] = definition;
  }
  return { id: effect.id, targetId: effect.targetId, volume: parsed };
}

/**
 * The graph's nodes (channels and sounds by id), the other nodes for the audio plugins, and the volume
 * transitions by target id.
 */
export function parseAudio(audio, audioEffects, audioPlugins = {}) {
  const channels = new Map();
  const sounds = new Map();
  const others = [];
  const ids = new Set();
  const claim = (id, path) => {
    if (typeof id !== 'string' || id === '') fail(`Input error: ${path}.id must be a non-empty string.`);
    if (ids.has(id)) fail(`Input error: duplicate audio render-state id "${id}" at ${path}.`);
    ids.add(id);
  };
  audio.forEach((node, i) => {
    const path = `audio[${i}]`;
    if (!isObject(node)) fail(`Input error: ${path} must be an object.`);
    claim(node.id, path);
    if (node.type === 'sound') {
      sounds.set(node.id, parseSound(node, path, null));
    } else if (node.type === 'audio-channel') {
      channels.set(node.id, { id: node.id, volume: clamp(number(node, 'volume', 100, path), 0, 100), muted: node.muted === true, pan: clamp(number(node, 'pan', 0, path), -1, 1) });
      (node.children ?? []).forEach((child, j) => {
        const at = `${path}.children[${j}]`;
        if (child?.type === 'audio-channel') fail(`Input error: nested audio-channel nodes are not supported at ${at}.`);
        if (child?.type !== 'sound') fail(`Input error: ${at}.type must be "sound".`);
        claim(child.id, at);
        sounds.set(child.id, parseSound(child, at, node.id));
      });
    } else if (audioPlugins[node.type]) {
      others.push(node);
    } else {
      fail(`Input error: ${path}.type must be "sound" or "audio-channel".`);
    }
  });
  const transitions = new Map();
  audioEffects.forEach((effect, i) => {
    const path = `audioEffects[${i}]`;
    if (!isObject(effect)) fail(`Input error: ${path} must be an object.`);
    claim(effect.id, path);
    const parsed = parseTransition(effect, path, new Set([...channels.keys(), ...sounds.keys()]));
    transitions.set(parsed.targetId, parsed.volume);
  });
  return { channels, sounds, others, transitions };
}
