// The edit panel's sections for one element: which sections its type gets ("layout", "appearance" and
// "visibility" first, then those of its type) and the fields each section shows with their current values.
import { itemsOf } from '../../../export/values.js';
import { getCatalogueEntryForItemType, spritesheetAnimationChoices } from '../../layout/index.js';
import { ACTION_LABELS } from '../../scenes/actions/actionMenus.js';
import { conditionTargets, visibilityOf } from './conditionTargets.js';
import { ruleRows } from './conditionalOverrides.js';
import { initialValueBinding, NUMERIC_RUNTIME_SETTINGS, sizeMode } from './panelChanges.js';

const FIRST_SECTIONS = ['layout', 'appearance', 'visibility'];
const NO_CAPABILITIES = { supportsSize: true, supportsHeight: true };

export const SECTION_TITLES = Object.freeze({
  layout: 'Layout', appearance: 'Appearance', visibility: 'Visibility', actions: 'Actions', childInteraction: 'Child Interaction',
  scroll: 'Scroll', pagination: 'Pagination', images: 'Images', particle: 'Particle', spritesheet: 'Spritesheet Animation',
  text: 'Text', textStyles: 'Text Styles', revealEffect: 'Reveal Effect', slider: 'Slider', fragmentRef: 'Fragment',
});

/** The sections of an item type in order; an unknown type gets only the three shared ones. */
export const panelSectionsOf = (itemType) => getCatalogueEntryForItemType(itemType)?.panelFeatures ?? FIRST_SECTIONS;

/** The capability flags of an item type's family and type. */
export const capabilitiesOf = (itemType) => getCatalogueEntryForItemType(itemType)?.capabilities ?? NO_CAPABILITIES;

const INTERACTIONS = [['click', 'Click'], ['rightClick', 'Right Click'], ['scrollUp', 'Scroll Up'], ['scrollDown', 'Scroll Down']];
const ANCHORS = [['Top Left', 0, 0], ['Top', 0.5, 0], ['Top Right', 1, 0], ['Left', 0, 0.5], ['Center', 0.5, 0.5], ['Right', 1, 0.5],
  ['Bottom Left', 0, 1], ['Bottom', 0.5, 1], ['Bottom Right', 1, 1]];
const choices = (values) => values.map((value) => (Array.isArray(value) ? { value: value[0], label: value[1] } : { value, label: value }));
const MODES = choices([['auto', 'Auto'], ['fixed', 'Fixed']]);

const valueAt = (element, field) => field.split('.').reduce((node, key) => node?.[key], element);
const text = (value) => (value === undefined || value === null ? '' : String(value));

const number = (element, field, label) => ({ kind: 'number', field, label, value: text(valueAt(element, field)) });
const input = (element, field, label) => ({ kind: 'text', field, label, value: text(valueAt(element, field)) });
const check = (element, field, label) => ({ kind: 'check', field, label, checked: valueAt(element, field) === true });
const select = (field, label, options, value, { empty } = {}) => ({
  kind: 'select', field, label, value: text(value),
  options: [...(empty ? [{ value: '', label: empty }] : []), ...options].map((option) => ({ ...option, selected: option.value === text(value) })),
});
const resourceOptions = (collection, type) => Object.entries(itemsOf(collection)).filter(([, item]) => item?.type === type)
  .map(([value, item]) => ({ value, label: item.name ?? value }));

function imageSlot(element, field, label, images) {
  const id = element[field];
  return { kind: 'image', field, label, value: id ? (itemsOf(images)[id]?.name ?? id) : 'None', hasImage: Boolean(id) };
}

// A text wraps at a fixed width or by its style; a container is sized or follows its children.
function modeFields(element, dimensions) {
  return dimensions.flatMap((dimension) => {
    const mode = sizeMode(element[dimension]);
    const label = dimension === 'width' ? 'Width' : 'Height';
    const modeField = select(`${dimension}Mode`, `${label} Mode`, MODES, mode);
    return mode === 'fixed' ? [modeField, number(element, dimension, label)] : [modeField];
  });
}

function sizeFields(element, capabilities) {
  const entry = getCatalogueEntryForItemType(element.type);
  if (entry?.isText) return modeFields(element, ['width']);
  if (entry?.isContainer) return modeFields(element, ['width', 'height']);
  if (!capabilities.supportsSize) return [];
  const fields = [number(element, 'width', 'Width')];
  if (capabilities.supportsHeight) fields.push(number(element, 'height', 'Height'), select('aspectMode', 'Aspect Ratio', MODES, element.aspectRatioLock > 0 ? 'fixed' : 'auto'));
  return fields;
}

function layoutFields(element, capabilities) {
  const fields = [number(element, 'x', 'X'), number(element, 'y', 'Y')];
  if (capabilities.supportsAnchor) {
    const value = `${element.anchorX ?? 0},${element.anchorY ?? 0}`;
    const options = ANCHORS.map(([label, x, y]) => ({ value: `${x},${y}`, label }));
    if (!options.some((option) => option.value === value)) options.push({ value, label: value.replace(',', ', ') });
    fields.push(select('anchor', 'Anchor', options, value));
  }
  if (capabilities.supportsDirection) {
    fields.push(select('direction', 'Direction', choices([['absolute', 'Absolute'], ['horizontal', 'Horizontal'], ['vertical', 'Vertical']]), element.direction ?? 'absolute'));
    fields.push(number(element, 'gapX', 'Gap X'), number(element, 'gapY', 'Gap Y'));
  }
  return [...fields, ...sizeFields(element, capabilities)];
}

function visibilityFields(element, state) {
  const targets = conditionTargets(state);
  const condition = visibilityOf(element.$when);
  const fields = [select('visibility.target', 'Visible When', targets, condition?.target, { empty: 'Always' })];
  if (condition) {
    const target = targets.find((entry) => entry.value === condition.target);
    const value = text(condition.value);
    if (target?.valueType === 'boolean') fields.push(select('visibility.value', 'Equals', choices([['true', 'True'], ['false', 'False']]), value));
    else if (target?.valueType === 'character') fields.push(select('visibility.value', 'Equals', resourceOptions(state?.characters, 'character'), value, { empty: 'None' }));
    else fields.push({ kind: target?.valueType === 'number' ? 'number' : 'text', field: 'visibility.value', label: 'Equals', value });
  }
  return [...fields, { kind: 'overrides', field: 'conditionalOverrides', label: 'Conditional Overrides', rules: ruleRows(element, state) }];
}

function actionRows(element, interactions) {
  return interactions.map(([name, label]) => {
    const actions = element[name]?.payload?.actions ?? element[name]?.actions ?? {};
    const names = Object.keys(actions).map((kind) => ACTION_LABELS[kind] ?? kind);
    return { name, label, summary: names.length > 0 ? names.join(', ') : 'No actions' };
  });
}

function soundFields(element, state) {
  const sounds = resourceOptions(state?.sounds, 'sound');
  return [['hoverSoundId', 'Hover Sound'], ['clickSoundId', 'Click Sound']].map(([field, label]) => (sounds.length > 0
    ? select(field, label, sounds, element[field], { empty: 'None' })
    : { kind: 'noSounds', field, label, value: 'None' }));
}

function textStyleFields(element, capabilities, state) {
  const styles = resourceOptions(state?.textStyles, 'textStyle');
  const fields = [
    select('textStyleId', 'Text Style', styles, element.textStyleId, { empty: 'Default' }),
    select('hoverTextStyleId', 'Hover Text Style', styles, element.hoverTextStyleId, { empty: 'None' }),
    select('clickTextStyleId', 'Click Text Style', styles, element.clickTextStyleId, { empty: 'None' }),
  ];
  if (capabilities.supportsTextAlignment) fields.push(select('textStyle.align', 'Alignment', choices(['left', 'center', 'right']), element.textStyle?.align ?? 'left'));
  return capabilities.supportsSoundSelection ? [...fields, ...soundFields(element, state)] : fields;
}

function sliderFields(element, state) {
  const binding = initialValueBinding(element);
  const sources = [{ value: 'number', label: 'Number' }, ...NUMERIC_RUNTIME_SETTINGS.map((field) => ({ value: field.id, label: field.name }))];
  return [
    select('direction', 'Direction', choices([['horizontal', 'Horizontal'], ['vertical', 'Vertical']]), element.direction ?? 'horizontal'),
    ...[['barImageId', 'Bar'], ['hoverBarImageId', 'Hover Bar'], ['thumbImageId', 'Thumb'], ['hoverThumbImageId', 'Hover Thumb']]
      .map(([field, label]) => imageSlot(element, field, label, state?.images)),
    number(element, 'min', 'Min'), number(element, 'max', 'Max'), number(element, 'step', 'Step'),
    select('initialValueSource', 'Initial Value', sources, binding ?? 'number'),
    ...(binding ? [] : [number(element, 'initialValue', 'Value')]),
  ];
}

function fragmentOptions(state, ownerId) {
  return Object.entries(itemsOf(state?.layouts)).filter(([id, item]) => id !== ownerId && item?.type === 'layout' && item.isFragment === true)
    .map(([value, item]) => ({ value, label: item.name ?? value })).sort((a, b) => a.label.localeCompare(b.label));
}

const SECTION_FIELDS = {
  layout: (element, { capabilities }) => layoutFields(element, capabilities),
  appearance: (element) => [number(element, 'opacity', 'Opacity')],
  visibility: (element, { state }) => visibilityFields(element, state),
  actions: (element) => [{
    kind: 'actions', field: 'actions', label: 'Actions',
    rows: actionRows(element, element.type === 'slider' ? [...INTERACTIONS, ['change', 'Change']] : INTERACTIONS),
  }],
  childInteraction: (element) => [['hover', 'Hover'], ['click', 'Click'], ['rightClick', 'Right Click']]
    .map(([name, label]) => check(element, `${name}.inheritToChildren`, `${label} Applies To Children`)),
  scroll: (element) => [check(element, 'scroll', 'Scroll'), check(element, 'anchorToBottom', 'Anchor To Bottom')],
  pagination: (element) => [
    select('paginationMode', 'Mode', choices([['continuous', 'Continuous'], ['paginated', 'Paginated']]), element.paginationMode ?? 'continuous'),
    number(element, 'paginationSize', 'Page Size'),
  ],
  images: (element, { state }) => [['imageId', 'Image'], ['hoverImageId', 'Hover Image'], ['clickImageId', 'Click Image']]
    .map(([field, label]) => imageSlot(element, field, label, state?.images)),
  particle: (element, { state }) => [select('particleId', 'Particle', resourceOptions(state?.particles, 'particle'), element.particleId, { empty: 'None' })],
  spritesheet: (element, { state }) => [select('spritesheetAnimation', 'Animation', spritesheetAnimationChoices(state?.spritesheets ?? { items: {}, tree: [] }),
    element.resourceId && element.animationName ? `${element.resourceId}::${element.animationName}` : '', { empty: 'None' })],
  text: (element, { capabilities }) => [
    ...(capabilities.supportsTextEditing ? [input(element, 'text', 'Text')] : []),
    number(element, 'textStyle.wordWrapWidth', 'Wrap Width'),
  ],
  textStyles: (element, { capabilities, state }) => textStyleFields(element, capabilities, state),
  revealEffect: (element) => [select('revealEffect', 'Reveal Effect', choices([['typewriter', 'Typewriter'], ['softWipe', 'Soft Wipe'], ['none', 'None']]), element.revealEffect ?? 'typewriter')],
  slider: (element, { state }) => sliderFields(element, state),
  fragmentRef: (element, { state, ownerId }) => [select('fragmentLayoutId', 'Fragment', fragmentOptions(state, ownerId), element.fragmentLayoutId, { empty: 'None' })],
};

/** The sections of `element` with their fields; `state` is the repository state, `ownerId` the edited layout. */
export function panelSections(element, { state, ownerId } = {}) {
  if (!element) return [];
  const capabilities = capabilitiesOf(element.type);
  return panelSectionsOf(element.type).map((id) => ({
    id, title: SECTION_TITLES[id], fields: SECTION_FIELDS[id](element, { capabilities, state, ownerId }),
  }));
}
