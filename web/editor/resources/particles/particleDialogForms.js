// The particle dialog's two forms: step 1 chooses a preset and a texture, step 2 edits the emitter by tabs.
import { TAG_FIELD } from '../tags/tagState.js';
import { PRESET_OPTIONS } from './presets.js';

export const PARTICLE_TABS = Object.freeze([
  ['basics', 'Basics'], ['appearance', 'Appearance'], ['emission', 'Emission'], ['source', 'Source'], ['movement', 'Movement'],
].map(([id, label]) => Object.freeze({ id, label })));

const options = (pairs) => pairs.map(([value, label]) => ({ value, label }));

/** The texture select's entries: a first entry that chooses nothing, then the project's images. */
export function textureOptions(images) {
  const first = { value: '', label: images.length > 0 ? 'Select image' : 'No images available' };
  return [first, ...images.map((image) => ({ value: image.id, label: String(image.name ?? image.id) }))];
}

const textureField = (images) => ({
  name: 'textureImageId', type: 'select', label: 'Texture Image', required: true, clearable: false, options: textureOptions(images),
  tooltip: 'Choose the image used for each spawned particle.',
});

/** Step 1: the preset and the texture, before the full editor opens. */
export function createParticleForm(images) {
  return {
    title: 'Create Particle',
    description: 'Choose a preset and texture image first. The preview updates here before you open the full editor.',
    fields: [
      {
        name: 'presetId', type: 'select', label: 'Preset', required: true, clearable: false,
        options: PRESET_OPTIONS.map(({ value, label }) => ({ value, label })), tooltip: 'Start from a ready-made particle effect profile.',
      },
      textureField(images),
    ],
    actions: { buttons: [{ id: 'cancel', label: 'Cancel', variant: 'ol', align: 'left' }, { id: 'next', label: 'Next' }] },
  };
}

const number = (name, label, extra = {}) => ({ name, type: 'input-number', label, ...extra });
const CONTINUOUS = "emissionMode == 'continuous'";

const TAB_FIELDS = {
  basics: () => [
    { name: 'basics-note', type: 'read-only-text', content: 'Pick a texture image and adjust the main emitter fields. Preset values were applied before opening this form.' },
    { name: 'name', type: 'input-text', label: 'Name', required: true },
    { name: 'description', type: 'input-textarea', label: 'Description' },
    TAG_FIELD,
    number('width', 'Width', { min: 1, step: 1, required: true }),
    number('height', 'Height', { min: 1, step: 1, required: true }),
    number('seed', 'Seed', { step: 1 }),
  ],
  emission: () => [
    { name: 'emissionMode', type: 'select', label: 'Emission Mode', required: true, clearable: false, options: options([['continuous', 'Continuous'], ['burst', 'Burst']]) },
    number('emissionRate', 'Rate / second', { min: 0, $when: CONTINUOUS }),
    number('burstCount', 'Burst Count', { min: 1, required: true, $when: "emissionMode == 'burst'" }),
    number('maxActive', 'Max Active', { min: 1, $when: CONTINUOUS }),
    { name: 'durationMode', type: 'segmented-control', label: 'Duration', required: true, options: options([['infinite', 'Infinite'], ['timed', 'Timed']]), $when: CONTINUOUS },
    number('durationSeconds', 'Duration Seconds', { min: 0, step: 0.1, $when: `${CONTINUOUS} && durationMode == 'timed'` }),
    number('lifetimeMin', 'Lifetime Min', { min: 0, step: 0.1, required: true }),
    number('lifetimeMax', 'Lifetime Max', { min: 0, step: 0.1, required: true }),
  ],
  source: () => [
    { name: 'sourceKind', type: 'select', label: 'Source Shape', required: true, clearable: false, options: options([['point', 'Point'], ['rect', 'Rectangle'], ['circle', 'Circle'], ['line', 'Line']]) },
    number('sourceX', 'Source X'),
    number('sourceY', 'Source Y'),
    number('sourceWidth', 'Source Width', { min: 0, $when: "sourceKind == 'rect'" }),
    number('sourceHeight', 'Source Height', { min: 0, $when: "sourceKind == 'rect'" }),
    number('sourceRadius', 'Source Radius', { min: 0, $when: "sourceKind == 'circle'" }),
    number('sourceInnerRadius', 'Inner Radius', { min: 0, $when: "sourceKind == 'circle'" }),
    number('sourceX2', 'Line X2', { $when: "sourceKind == 'line'" }),
    number('sourceY2', 'Line Y2', { $when: "sourceKind == 'line'" }),
  ],
  movement: () => [
    { name: 'velocityKind', type: 'select', label: 'Velocity Type', required: true, clearable: false, options: options([['directional', 'Directional'], ['radial', 'Radial']]) },
    number('speedMin', 'Speed Min', { min: 0 }),
    number('speedMax', 'Speed Max', { min: 0 }),
    number('directionMin', 'Direction / Angle Min'),
    number('directionMax', 'Direction / Angle Max'),
    number('accelerationX', 'Acceleration X'),
    number('accelerationY', 'Acceleration Y'),
    number('maxSpeed', 'Max Speed', { min: 0 }),
    { name: 'faceVelocity', type: 'segmented-control', label: 'Rotate Toward Movement', required: true, options: options([['false', 'Off'], ['true', 'On']]) },
  ],
  appearance: (images) => [
    textureField(images),
    number('scaleMin', 'Scale Min', { min: 0, step: 0.05 }),
    number('scaleMax', 'Scale Max', { min: 0, step: 0.05 }),
  ],
};

/** Step 2: the tab strip, then the active tab's fields. */
export function particleEditorForm({ editing, tab, images }) {
  const fields = (TAB_FIELDS[tab] ?? TAB_FIELDS.basics)(images);
  return {
    title: editing ? 'Edit Particle' : 'Add Particle',
    fields: [{ name: 'particle-form-tabs', type: 'slot', slot: 'particle-form-tabs' }, ...fields],
    actions: { buttons: [{ id: 'submit', label: editing ? 'Update Particle' : 'Add Particle' }] },
  };
}
