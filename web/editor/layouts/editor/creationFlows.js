// Creating elements from the explorer's menu: generic templates at once, the save/load slot as three
// elements, the fragment, spritesheet animation and particle through a short form, sprites and sliders
// through their dialogs.
import { itemsOf } from '../../../export/values.js';
import { idsInTreeOrder } from '../../../export/layout/tree.js';
import { defaultTextStyleId, getElementCatalogueEntry, sizeFromImage, spritesheetAnimationChoices } from '../../layout/index.js';

export class CreationError extends Error {}

const requireText = (value, message) => {
  const text = String(value ?? '').trim();
  if (!text) throw new CreationError(message);
  return text;
};

const optionsOf = (collection, type) => {
  const items = itemsOf(collection);
  return idsInTreeOrder(collection).filter((id) => items[id]?.type === type).map((id) => ({ value: id, label: items[id].name ?? id }));
};

const lockedSize = (width, height) => (width > 0 && height > 0 ? { width, height, aspectRatioLock: width / height } : {});

// Required selects start on their first option; optional ones (first option empty) on none.
const firstChoices = (fields) => Object.fromEntries(fields.filter((field) => field.type === 'select' && field.options?.[0]?.value)
  .map((field) => [field.name, field.options[0].value]));

function formOf(title, description, fields, button) {
  return { form: { title, description, fields, actions: { buttons: [{ id: 'cancel', label: 'Cancel', variant: 'ol' }, { id: 'submit', label: button }] } } };
}

// Each form flow: what it needs from the project, its form, and the element fields its answer gives.
const FORM_FLOWS = {
  'fragment-ref': {
    options: ({ state, ownerId }) => optionsOf(state.layouts, 'layout')
      .filter(({ value }) => value !== ownerId && state.layouts.items[value].isFragment === true)
      .sort((a, b) => a.label.localeCompare(b.label)),
    none: 'Mark a layout as a fragment first.',
    form: (options) => formOf('Insert Fragment', 'Choose which fragment layout to insert into this layout',
      [{ name: 'fragmentLayoutId', type: 'select', label: 'Fragment', options }], 'Insert Fragment'),
    fields: (values, { state }) => {
      const id = requireText(values.fragmentLayoutId, 'Fragment is required.');
      return { name: state.layouts.items[id]?.name || 'Fragment', fragmentLayoutId: id };
    },
  },
  'spritesheet-animation': {
    options: ({ state }) => spritesheetAnimationChoices(state.spritesheets),
    none: 'Import a spritesheet first.',
    form: (options) => formOf('Create Spritesheet Animation', '', [
      { name: 'name', type: 'input-text', label: 'Name' }, { name: 'animation', type: 'select', label: 'Animation', options },
    ], 'Create'),
    defaults: { name: 'Spritesheet Animation' },
    fields: (values, { state }) => {
      const name = requireText(values.name, 'Animation name is required.');
      const [resourceId, animationName] = String(values.animation ?? '').split('::');
      if (!resourceId || !animationName) throw new CreationError('Animation is required.');
      const sheet = state.spritesheets.items[resourceId];
      return { name, resourceId, animationName, ...lockedSize(sheet?.width, sheet?.height) };
    },
  },
  particle: {
    options: ({ state }) => optionsOf(state.particles, 'particle'),
    none: 'Create a particle effect first.',
    form: (options) => formOf('Create Particle', '', [
      { name: 'name', type: 'input-text', label: 'Name' }, { name: 'particleId', type: 'select', label: 'Particle', options },
    ], 'Create'),
    defaults: { name: 'Particle' },
    fields: (values, { state }) => {
      const name = requireText(values.name, 'Particle name is required.');
      const particleId = requireText(values.particleId, 'Particle is required.');
      const particle = state.particles.items[particleId];
      return { name, particleId, ...lockedSize(particle?.width, particle?.height) };
    },
  },
};

// Sprites and sliders are chosen in their own dialogs, which check the name and the required images.
const DIALOG_FLOWS = {
  sprite: {
    fields: (values, { state, template }) => ({ ...values, ...sizeFromImage(template, state.images.items[values.imageId]) }),
  },
  slider: {
    templateOf: (values, resolution) => getElementCatalogueEntry(values.direction === 'vertical' ? 'slider-vertical' : 'slider-horizontal', resolution).template,
    // The direction is the template's own (the horizontal one stores none).
    fields: (values) => Object.fromEntries(Object.entries(values).filter(([field]) => field !== 'direction')),
  },
};

function genericTemplate(createType, { state, resolution }) {
  const entry = getElementCatalogueEntry(createType, resolution);
  if (!entry) throw new CreationError('Failed to create element.');
  const template = structuredClone(entry.template);
  const styleId = entry.isText ? defaultTextStyleId(state.textStyles) : undefined;
  if (styleId) template.textStyleId = styleId;
  return template;
}

async function dialogElements(createType, { state, resolution, choose }) {
  const values = await choose(createType);
  if (!values) return null;
  const flow = DIALOG_FLOWS[createType];
  const template = flow.templateOf?.(values, resolution) ?? genericTemplate(createType, { state, resolution });
  return [{ data: { ...template, ...flow.fields(values, { state, template }) }, parent: 'clicked', failure: 'Failed to create element.' }];
}

/**
 * The elements a menu entry creates, as [{data, parent: 'clicked' | 'previous', failure}], or null when the
 * form was cancelled. `ask(form)` shows a form and gives {actionId, values}; `choose(type)` opens the sprite
 * or slider dialog and gives its values or null; `warn(text)` shows a warning.
 */
export async function plannedElements(createType, { state, resolution, ownerId, ask, choose, warn }) {
  if (createType === 'save-load-slot') {
    return [
      { data: genericTemplate('container-save-load-slot', { state, resolution }), parent: 'clicked', failure: 'Failed to create save/load slot.' },
      { data: genericTemplate('sprite-save-load-slot-image', { state, resolution }), parent: 'first', failure: 'Failed to create save/load slot image.' },
      { data: genericTemplate('text-save-load-slot-date', { state, resolution }), parent: 'first', failure: 'Failed to create save/load slot date.' },
    ];
  }
  if (DIALOG_FLOWS[createType]) return dialogElements(createType, { state, resolution, choose });
  const flow = FORM_FLOWS[createType];
  if (!flow) return [{ data: genericTemplate(createType, { state, resolution }), parent: 'clicked', failure: 'Failed to create element.' }];
  const options = flow.options({ state, ownerId });
  if (flow.none && options.length === 0) {
    await warn(flow.none);
    return null;
  }
  const form = flow.form(options);
  const answer = await ask({ ...form, defaultValues: { ...flow.defaults, ...firstChoices(form.form.fields) } });
  if (answer?.actionId !== 'submit') return null;
  const values = { ...flow.defaults, ...answer.values };
  const template = flow.templateOf?.(values, resolution) ?? genericTemplate(createType, { state, resolution });
  return [{ data: { ...template, ...flow.fields(values, { state, template }) }, parent: 'clicked', failure: 'Failed to create element.' }];
}
