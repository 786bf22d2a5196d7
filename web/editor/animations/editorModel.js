// The animation editor's edited animation: read from the stored item, and changed one edit at a time
// (tracks, keyframes, initial values, auto tweens; the mask in maskModel.js). Every function returns a new state.
import { isObject } from '../../export/values.js';
import { EASING_NAMES } from '../../graphics/animation/easings.js';

/** [property, label, default (by resolution), min, max, step, sections] */
const PROPERTIES = [
  ['alpha', 'Alpha', () => 1, () => 0, () => 1, 0.01, ['update', 'prev', 'next']],
  ['x', 'Position X', (r) => r.width / 2, (r) => -r.width, (r) => r.width, 0.01, ['update']],
  ['y', 'Position Y', (r) => r.height / 2, (r) => -r.height, (r) => r.height, 0.01, ['update']],
  ['scaleX', 'Scale X', () => 1, () => 0.1, () => 5, 0.1, ['update', 'prev', 'next']],
  ['scaleY', 'Scale Y', () => 1, () => 0.1, () => 5, 0.1, ['update', 'prev', 'next']],
  ['translateX', 'Translate X', () => 0, () => -2, () => 2, 0.05, ['prev', 'next']],
  ['translateY', 'Translate Y', () => 0, () => -2, () => 2, 0.05, ['prev', 'next']],
];
const ORDER = { update: ['alpha', 'x', 'y', 'scaleX', 'scaleY'], transition: ['translateX', 'translateY', 'alpha', 'scaleX', 'scaleY'] };
export const SECTION_LABELS = { update: 'Properties', prev: 'Out', next: 'In' };
export const NEW_KEYFRAME = Object.freeze({ relative: false, duration: 1000, value: 0, easing: 'linear' });

/** "easeInOutQuad" reads "Ease In Out Quad". */
export const easingLabel = (name) => name.replace(/([a-z])([A-Z])/g, '$1 $2').replace(/^./, (first) => first.toUpperCase());
export const EASING_OPTIONS = EASING_NAMES.map((name) => ({ value: name, label: easingLabel(name) }));

/** The property's label, default value and slider range at the project resolution. */
export function propertyInfo(property, resolution) {
  const row = PROPERTIES.find(([name]) => name === property);
  if (!row) return undefined;
  const [, label, fallback, min, max, step, sections] = row;
  return { property, label, defaultValue: fallback(resolution), min: min(resolution), max: max(resolution), step, sections };
}

export const sectionsOf = (type) => (type === 'transition' ? ['prev', 'next'] : ['update']);

/** Properties of a section, in display order, that have no track yet. */
export function availableProperties(edited, section) {
  const present = edited.tracks[section] ?? {};
  return ORDER[section === 'update' ? 'update' : 'transition'].filter((property) => !present[property]);
}

const tracksOfTween = (tween) => (isObject(tween) ? structuredClone(tween) : {});

/** The editor's state of a stored animation item, or of a new one from the page query. */
export function editedFromItem(item, query = {}) {
  const animation = item?.animation ?? { type: query.at === 'transition' ? 'transition' : 'update' };
  const type = animation.type === 'transition' ? 'transition' : 'update';
  return {
    name: item?.name ?? query.anm ?? '',
    description: item?.description ?? query.ads ?? '',
    type,
    tracks: type === 'update'
      ? { update: tracksOfTween(animation.tween) }
      : { prev: tracksOfTween(animation.prev?.tween), next: tracksOfTween(animation.next?.tween) },
    mask: isObject(animation.mask) ? structuredClone(animation.mask) : undefined,
    maskEnabled: isObject(animation.mask),
    preview: isObject(item?.preview) ? structuredClone(item.preview) : {},
  };
}

function withTrack(edited, section, property, change) {
  const next = structuredClone(edited);
  const track = next.tracks[section][property];
  if (!track) return edited;
  change(track, next.tracks[section]);
  return next;
}

/** A new track: keyframes (empty) with an optional initial value, or in update animations an auto tween. */
export function addTrack(edited, section, property, { mode = 'keyframes', useInitial = false, initialValue, duration = 1000, easing = 'linear' } = {}) {
  const next = structuredClone(edited);
  next.tracks[section] ??= {};
  if (mode === 'auto' && section === 'update') next.tracks[section][property] = { auto: { duration: Number(duration) || 1000, easing: easing || 'linear' } };
  else next.tracks[section][property] = { keyframes: [], ...(useInitial ? { initialValue: Number(initialValue) || 0 } : {}) };
  return next;
}

export const deleteTrack = (edited, section, property) => withTrack(edited, section, property, (_, tracks) => { delete tracks[property]; });

const keyframeOf = (values) => ({
  duration: Number(values.duration) || 0, value: Number(values.value) || 0, easing: values.easing || 'linear', relative: values.relative === true || values.relative === 'true',
});

/** Inserts a keyframe at `index` (the end when undefined). */
export const addKeyframe = (edited, section, property, values, index) => withTrack(edited, section, property, (track) => {
  track.keyframes ??= [];
  track.keyframes.splice(index ?? track.keyframes.length, 0, keyframeOf(values));
});

export const updateKeyframe = (edited, section, property, index, values) => withTrack(edited, section, property, (track) => {
  track.keyframes[index] = keyframeOf(values);
});

export const deleteKeyframe = (edited, section, property, index) => withTrack(edited, section, property, (track) => {
  track.keyframes.splice(index, 1);
});

/** Swaps the keyframe with its neighbour (`offset` -1 left, 1 right); nothing past either end. */
export const moveKeyframe = (edited, section, property, index, offset) => withTrack(edited, section, property, (track) => {
  const target = index + offset;
  if (target < 0 || target >= track.keyframes.length) return;
  [track.keyframes[index], track.keyframes[target]] = [track.keyframes[target], track.keyframes[index]];
});

/** `value` undefined uses the element's value at the start ("D" on the timeline). */
export const setInitialValue = (edited, section, property, value) => withTrack(edited, section, property, (track) => {
  if (value === undefined) delete track.initialValue;
  else track.initialValue = Number(value) || 0;
});

export const setAutoTween = (edited, section, property, { duration, easing }) => withTrack(edited, section, property, (track) => {
  track.auto = { duration: Number(duration) || 1000, easing: easing || 'linear' };
});

/** The edited animation as the renderer's settings of one preview target. */
export function previewAnimation(edited) {
  const tweenOf = (tracks) => Object.fromEntries(Object.entries(tracks ?? {}).map(([property, track]) => [property, structuredClone(track)]));
  if (edited.type !== 'transition') return { type: 'update', tween: tweenOf(edited.tracks.update) };
  const animation = { type: 'transition' };
  for (const section of ['prev', 'next']) if (Object.keys(edited.tracks[section] ?? {}).length > 0) animation[section] = { tween: tweenOf(edited.tracks[section]) };
  if (edited.maskEnabled && edited.mask) animation.mask = structuredClone(edited.mask);
  return animation;
}
