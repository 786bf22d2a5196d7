// The animation editor's page state and what its view shows: sections of tracks with their keyframes as
// shares of the section's duration, the ruler of the whole animation and the mask's state.
import { editedFromItem, propertyInfo, SECTION_LABELS, sectionsOf, easingLabel } from './editorModel.js';
import { maskImages } from './maskModel.js';
import { animationDuration, formatDuration, rulerTicks, sectionDuration } from './timing.js';
import { serialiseAnimation } from './serialise.js';

// Inside the timeline a keyframe without a usable duration counts as 1000 ms.
const shownDuration = (frame) => (Number(frame?.duration) > 0 ? Number(frame.duration) : 1000);
const percent = (part, whole) => String(whole > 0 ? (part / whole) * 100 : 0);

function trackRows(tracks, section, resolution) {
  const total = Math.max(1, sectionDuration(Object.fromEntries(Object.entries(tracks).map(([property, track]) => [property, track.auto
    ? track : { keyframes: (track.keyframes ?? []).map((frame) => ({ duration: shownDuration(frame) })) }]))));
  return Object.entries(tracks).map(([property, track]) => ({
    section, property, label: propertyInfo(property, resolution)?.label ?? property,
    initial: track.auto ? '' : track.initialValue === undefined ? 'D' : String(track.initialValue),
    isAuto: Boolean(track.auto),
    autoText: track.auto ? `${formatDuration(track.auto.duration)} · ${easingLabel(track.auto.easing ?? 'linear')}` : '',
    frames: (track.keyframes ?? []).map((frame, index) => ({
      index: String(index), width: percent(shownDuration(frame), total), label: `${frame.relative ? '+' : ''}${frame.value}`,
    })),
  }));
}

const MASK_KIND_LABELS = { single: 'Single', sequence: 'Sequence', composite: 'Composite' };

// The mask's kind and its images in order; only sequences and composites take more than one.
function maskView(edited, imageNames) {
  const mask = edited.maskEnabled === true ? edited.mask : undefined;
  const images = mask ? maskImages(mask) : [];
  return {
    maskKind: MASK_KIND_LABELS[mask?.kind] ?? '',
    hasMaskImages: images.length > 0,
    canAddMaskImage: mask?.kind === 'sequence' || mask?.kind === 'composite',
    maskImages: images.map((image, index) => ({
      index: String(index),
      label: imageNames[image.imageId] ?? image.imageId,
      detail: mask.kind === 'composite' ? `${image.channel === 'alpha' ? 'Alpha' : 'Greyscale'}${image.invert ? ', inverted' : ''}` : '',
      canMove: images.length > 1,
      canDelete: images.length > 1,
    })),
  };
}

export const createAnimationEditorStore = () => ({
  createInitialState: () => ({
    animationId: undefined, edited: editedFromItem(undefined), resolution: { width: 1920, height: 1080 }, missing: false, status: '', imageNames: {},
    picker: { open: false, imageId: null },
  }),
  openPicker({ state }, { imageId }) { state.picker = { open: true, imageId: imageId ?? null }; },
  pickInPicker({ state }, { imageId }) { state.picker.imageId = imageId ?? null; },
  closePicker({ state }) { state.picker = { open: false, imageId: null }; },
  load({ state }, { animationId, item, query, resolution, imageNames = {} }) {
    Object.assign(state, { animationId, edited: editedFromItem(item, query), resolution, missing: Boolean(animationId) && !item, imageNames });
  },
  setEdited({ state }, { edited }) { state.edited = edited; },
  setAnimationId({ state }, { animationId }) { state.animationId = animationId; },
  setStatus({ state }, { status }) { state.status = status; },
  selectViewData({ state }) {
    const { edited, resolution } = state;
    const duration = animationDuration(serialiseAnimation(edited).animation);
    return {
      name: edited.name,
      status: state.status,
      isTransition: edited.type === 'transition',
      sections: sectionsOf(edited.type).map((section) => ({
        section, label: SECTION_LABELS[section], tracks: trackRows(edited.tracks[section] ?? {}, section, resolution),
      })),
      ticks: rulerTicks(duration).map((tick) => ({ left: percent(tick.time, duration), major: String(tick.major), label: tick.label ?? '' })),
      duration,
      durationText: formatDuration(duration),
      maskEnabled: edited.maskEnabled === true,
      ...maskView(edited, state.imageNames),
      picker: state.picker,
    };
  },
});
