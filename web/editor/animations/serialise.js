// The edited animation as it is stored: tracks cleaned to numbers and defaults, sections present only with
// tracks, the mask only while enabled.
import { isObject } from '../../export/values.js';

const numberOr = (value, fallback) => (typeof value === 'number' && Number.isFinite(value) ? value : fallback);

function serialiseTrack(track) {
  if (isObject(track.auto)) {
    const duration = numberOr(track.auto.duration, 0) > 0 ? track.auto.duration : 1000;
    return { auto: { duration, easing: track.auto.easing || 'linear' } };
  }
  const keyframes = (Array.isArray(track.keyframes) ? track.keyframes : []).map((frame) => ({
    duration: numberOr(frame.duration, 0), value: numberOr(frame.value, 0), easing: frame.easing || 'linear', relative: frame.relative === true,
  }));
  const hasInitial = track.initialValue !== undefined && track.initialValue !== null;
  return { keyframes, ...(hasInitial ? { initialValue: numberOr(track.initialValue, 0) } : {}) };
}

const serialiseTween = (tracks) => Object.fromEntries(Object.entries(tracks ?? {}).map(([property, track]) => [property, serialiseTrack(track)]));

/** {name, description, animation} of the editor's state {name, description, type, tracks {update|prev|next}, mask, maskEnabled}. */
export function serialiseAnimation(edited) {
  const name = String(edited.name ?? '').trim() || 'New Animation';
  const description = edited.description ?? '';
  if (edited.type !== 'transition') return { name, description, animation: { type: 'update', tween: serialiseTween(edited.tracks?.update) } };
  const animation = { type: 'transition' };
  for (const section of ['prev', 'next']) {
    const tracks = edited.tracks?.[section] ?? {};
    if (Object.keys(tracks).length > 0) animation[section] = { tween: serialiseTween(tracks) };
  }
  if (edited.maskEnabled && isObject(edited.mask)) animation.mask = structuredClone(edited.mask);
  return { name, description, animation };
}
