// Animation instances: a presentation entry's animation reference turned into the renderer's instances for
// the element it targets now and the one it targeted on the line before, and the rule deciding which play.
import { drawableAnimation } from './drawableAnimation.js';
import { isPlainObject, ownValue } from './ownKeys.js';

const LEGACY_KEYS = ['in', 'out', 'update'];

/** Stable JSON with sorted keys, the way running animations are recognised across renders. */
export function stableJson(value) {
  if (Array.isArray(value)) return `[${value.map(stableJson).join(',')}]`;
  if (isPlainObject(value)) {
    return `{${Object.keys(value).sort().filter((key) => value[key] !== undefined).map((key) => `${JSON.stringify(key)}:${stableJson(value[key])}`).join(',')}}`;
  }
  return JSON.stringify(value) ?? 'null';
}

/** What identifies a running animation: the instance without its playback. */
export function animationSignature(instance) {
  const { playback: _playback, ...rest } = instance;
  return stableJson(rest);
}

export const isPersistent = (instance) => instance?.playback?.continuity === 'persistent';

function referenceParts(reference, path) {
  if (typeof reference === 'string') return { resourceId: reference };
  if (!isPlainObject(reference)) return undefined;
  if (LEGACY_KEYS.some((key) => Object.hasOwn(reference, key))) {
    throw new Error(`[${path}] Legacy animations.in/out/update is no longer supported. Use a single animations.resourceId reference.`);
  }
  return typeof reference.resourceId === 'string' && reference.resourceId !== '' ? reference : undefined;
}

function animationType(resource, id, path) {
  const type = resource.type ?? (resource.prev || resource.next || resource.mask ? 'transition' : 'update');
  if (type !== 'update' && type !== 'transition') {
    throw new Error(`[${path}] Animation "${id}" has unsupported type "${type}". Use "update" or "transition".`);
  }
  return type;
}

function instanceOf(resource, type, id, targetId, playback) {
  const { name: _name, playback: _playback, ...definition } = resource;
  return drawableAnimation({ ...definition, type, id, targetId, ...(playback ? { playback } : {}) });
}

/**
 * The instances of one entry's animation reference. `previous` and `current` are {resourceId, targetId} of
 * the entry on the line before and now (either may be missing); `prefix` begins every instance id.
 */
export function animationInstances(reference, { previous, current, prefix, path, animations }) {
  const parts = referenceParts(reference, path);
  const resource = parts && ownValue(animations, parts.resourceId);
  if (!isPlainObject(resource)) return [];
  const type = animationType(resource, parts.resourceId, path);
  const playback = isPlainObject(parts.playback) ? parts.playback : undefined;
  const make = (suffix, targetId) => instanceOf(resource, type, `${prefix}-animation-${suffix}`, targetId, playback);
  let made;
  if (type === 'update') {
    const targetId = current?.targetId ?? previous?.targetId;
    made = targetId ? [make('update', targetId)] : [];
  } else if (previous?.resourceId && current?.resourceId && previous.targetId === current.targetId) {
    made = [make('transition', current.targetId)];
  } else {
    made = [];
    if (previous?.targetId) made.push(make('out', previous.targetId));
    if (current?.targetId) made.push(make(playback?.continuity === 'persistent' ? 'transition' : 'in', current.targetId));
  }
  return made.filter(Boolean);
}

/** Whether a session of `sessions` (id -> {signature, expiresAt}) still runs this instance at `now`. */
function runsIn(sessions, instance, now) {
  const session = sessions?.get(instance.id);
  return Boolean(session) && session.signature === animationSignature(instance) && (session.expiresAt === undefined || session.expiresAt > now);
}

/**
 * Which instances play. `line` {skip, completed, now, active, restored}: nothing while animations are
 * skipped; everything authored on an unfinished line; otherwise only persistent animations that a session
 * still runs (a restored session counts for entries the line did not author).
 */
export function admitInstances(instances, { authored }, line) {
  if (line.skip) return [];
  if (authored && !line.completed) return instances;
  return instances.filter((instance) => isPersistent(instance)
    && (runsIn(line.active, instance, line.now) || (!authored && runsIn(line.restored, instance, line.now))));
}
