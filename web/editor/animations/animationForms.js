// The animation editor's forms: a property track, a keyframe, an initial value, an auto tween, the mask and
// the preview images.
import { EASING_OPTIONS, NEW_KEYFRAME } from './editorModel.js';
import { MASK_DEFAULTS, maskTiming } from './maskModel.js';

const YES_NO = [{ value: 'no', label: 'No' }, { value: 'yes', label: 'Yes' }];
const submit = (label) => ({ buttons: [{ id: 'submit', label, validate: true }] });
const easingField = { name: 'easing', type: 'select', label: 'Easing', options: EASING_OPTIONS };
const valueField = (name, label, info) => ({ name, type: 'slider-with-input', label, min: info.min, max: info.max, step: info.step });

/** The form field of a property's initial value: each property has its own, with its own range and default. */
export const initialValueField = (property) => `initialValue_${property}`;

export function propertyForm(section, properties) {
  const fields = [{ name: 'property', type: 'select', label: 'Property', options: properties.map(({ property, label }) => ({ value: property, label })), required: true }];
  const isUpdate = section === 'update';
  if (isUpdate) fields.push({ name: 'tweenMode', type: 'select', label: 'Tween Mode', options: [{ value: 'keyframes', label: 'Keyframes' }, { value: 'auto', label: 'Auto' }] });
  const keyframed = isUpdate ? 'tweenMode != "auto" && ' : '';
  fields.push(
    { name: 'useInitial', type: 'select', label: 'Use initial value', options: YES_NO, tooltip: { content: "Without it the element's current value at the start is used" }, ...(isUpdate ? { $when: 'tweenMode != "auto"' } : {}) },
    ...properties.map((info) => ({
      ...valueField(initialValueField(info.property), 'Initial value', info), $when: `${keyframed}useInitial == "yes" && property == "${info.property}"`,
    })),
  );
  if (isUpdate) fields.push({ name: 'duration', type: 'input-number', label: 'Duration (ms)', $when: 'tweenMode == "auto"' }, { ...easingField, $when: 'tweenMode == "auto"' });
  return {
    form: { title: 'Add animation property', fields, actions: submit('Add Property') },
    defaultValues: {
      property: properties[0]?.property, tweenMode: 'keyframes', useInitial: 'no', duration: 1000, easing: 'linear',
      ...Object.fromEntries(properties.map((info) => [initialValueField(info.property), info.defaultValue])),
    },
  };
}

export function keyframeForm(info, keyframe) {
  const editing = Boolean(keyframe);
  return {
    form: {
      title: editing ? 'Edit Keyframe' : 'Add Keyframe',
      fields: [
        { name: 'duration', type: 'input-number', label: 'Duration (ms)', required: true, tooltip: { content: 'The time it takes for the animation keyframe to move from previous value to next value' } },
        valueField('value', 'Value', info),
        { name: 'relative', type: 'select', label: 'Value type', options: [{ value: 'false', label: 'Absolute' }, { value: 'true', label: 'Relative' }] },
        easingField,
      ],
      actions: submit(editing ? 'Update Keyframe' : 'Add Keyframe'),
    },
    defaultValues: { ...NEW_KEYFRAME, ...(keyframe ?? {}), relative: String(keyframe?.relative === true) },
  };
}

export function initialValueForm(info, track) {
  return {
    form: {
      title: 'Edit Initial Value',
      fields: [
        { name: 'source', type: 'select', label: 'Value Source', options: [{ value: 'default', label: 'Use Default Value' }, { value: 'custom', label: 'Custom Value' }] },
        { ...valueField('value', 'Custom Initial Value', info), $when: 'source == "custom"' },
      ],
      actions: submit('Update Value'),
    },
    defaultValues: { source: 'custom', value: track.initialValue ?? info.defaultValue },
  };
}

export function autoTweenForm(track) {
  return {
    form: { title: 'Edit Auto Tween', fields: [{ name: 'duration', type: 'input-number', label: 'Duration (ms)', required: true }, easingField], actions: submit('Update Auto Tween') },
    defaultValues: { duration: track.auto.duration, easing: track.auto.easing },
  };
}

const imageField = (name, label, images) => ({ name, type: 'select', label, options: [{ value: '', label: 'None' }, ...images] });

const KIND_OPTIONS = [{ value: 'single', label: 'Single' }, { value: 'sequence', label: 'Sequence' }, { value: 'composite', label: 'Composite' }];
const channelField = { name: 'channel', type: 'select', label: 'Channel', options: [{ value: 'red', label: 'Greyscale' }, { value: 'alpha', label: 'Alpha' }] };
const invertField = { name: 'invert', type: 'select', label: 'Invert', options: [{ value: 'false', label: 'Off' }, { value: 'true', label: 'On' }] };

/** The mask's settings; its images are picked in the image picker. */
export function maskForm(mask) {
  return {
    form: {
      title: 'Mask',
      fields: [
        { name: 'kind', type: 'select', label: 'Kind', options: KIND_OPTIONS },
        { ...channelField, $when: 'kind != "composite"' },
        { name: 'sample', type: 'select', label: 'Sample', options: [{ value: 'step', label: 'Step' }, { value: 'linear', label: 'Linear' }], $when: 'kind == "sequence"' },
        { name: 'combine', type: 'select', label: 'Combine', options: ['max', 'min', 'multiply', 'add'].map((value) => ({ value, label: value })), $when: 'kind == "composite"' },
        { ...invertField, $when: 'kind != "composite"' },
        { name: 'softness', type: 'input-number', label: 'Softness', $when: 'kind != "sequence"' },
        { name: 'progressDuration', type: 'input-number', label: 'Progress Duration (ms)' },
        { ...easingField, name: 'progressEasing', label: 'Progress Easing' },
      ],
      actions: submit('Save Mask'),
    },
    defaultValues: { ...MASK_DEFAULTS, ...mask, ...maskTiming(mask), invert: String(mask.invert === true) },
  };
}

/** A composite mask's image's own channel and invert (the image itself is picked in the image picker). */
export function maskImageForm(image) {
  return {
    form: { title: 'Mask Image', fields: [channelField, invertField], actions: submit(image ? 'Update Mask Image' : 'Add Mask Image') },
    defaultValues: { channel: image?.channel ?? 'red', invert: String(image?.invert === true) },
  };
}

/** The preview's images; an update animation's target may also be placed by one of the project's `transforms`. */
export function previewImagesForm(type, preview, images, transforms) {
  const slots = type === 'transition'
    ? [['background', 'BG Image'], ['outgoing', 'Outgoing Image'], ['incoming', 'Incoming Image']]
    : [['background', 'BG Image'], ['target', 'Target Image']];
  const placed = type === 'transition' ? [] : [imageField('targetTransform', 'Target Transform', transforms)];
  return {
    form: { title: 'Preview Images', fields: [...slots.map(([slot, label]) => imageField(slot, label, images)), ...placed], actions: submit('Save') },
    defaultValues: {
      ...Object.fromEntries(slots.map(([slot]) => [slot, preview?.[slot]?.imageId ?? ''])),
      ...(placed.length ? { targetTransform: preview?.target?.transformId ?? '' } : {}),
    },
    slots: slots.map(([slot]) => slot),
  };
}
