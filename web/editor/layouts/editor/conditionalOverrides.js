// Conditional overrides of one element: rules {when {target, op "eq", value}, set {attributes}} edited as a
// list; each rule is built through a condition dialog (target, then its typed value) and attribute dialogs.
import { itemsOf } from '../../../export/values.js';
import { familyOf } from '../../../export/layout/elementTypes.js';
import { conditionTargets, typedValue } from './conditionTargets.js';

export const ALL_ATTRIBUTES_ADDED = 'All supported attributes are already added.';
const ALIGNMENTS = ['left', 'center', 'right'].map((value) => ({ value, label: value }));
const BOOLEANS = [{ value: 'true', label: 'True' }, { value: 'false', label: 'False' }];

const optionsOf = (collection, type) => Object.entries(itemsOf(collection)).filter(([, item]) => item?.type === type)
  .map(([value, item]) => ({ value, label: item.name ?? value }));

/** The attributes a rule may set on this element: {name (a dotted path under `set`), label, valueType, options?}. */
export function overrideAttributes(element, state) {
  const family = familyOf(element?.type);
  const images = optionsOf(state?.images, 'image');
  const styles = optionsOf(state?.textStyles, 'textStyle');
  const own = {
    sprite: [['imageId', 'Image', images], ['hoverImageId', 'Hover Image', images], ['clickImageId', 'Click Image', images]],
    text: [['textStyleId', 'Text Style', styles], ['hoverTextStyleId', 'Hover Text Style', styles], ['clickTextStyleId', 'Click Text Style', styles],
      ['textStyle.align', 'Alignment', ALIGNMENTS]],
  }[family] ?? [];
  return [
    ...own.map(([name, label, options]) => ({ name, label, valueType: 'choice', options })),
    { name: 'opacity', label: 'Opacity', valueType: 'number' },
    { name: 'anchorX', label: 'Anchor X', valueType: 'number' },
    { name: 'anchorY', label: 'Anchor Y', valueType: 'number' },
    { name: 'visible', label: 'Visible', valueType: 'boolean' },
  ];
}

const getPath = (object, path) => path.split('.').reduce((node, key) => node?.[key], object);

function setPath(object, path, value) {
  const [head, ...rest] = path.split('.');
  if (rest.length === 0) return { ...object, [head]: value };
  return { ...object, [head]: setPath(object?.[head] ?? {}, rest.join('.'), value) };
}

/** The form field that asks for a value of this type. */
export function valueField(name, label, valueType, { state, options } = {}) {
  if (valueType === 'number') return { name, type: 'input-number', label };
  if (valueType === 'boolean') return { name, type: 'select', label, options: BOOLEANS };
  if (valueType === 'character') return { name, type: 'select', label, options: optionsOf(state?.characters, 'character') };
  if (valueType === 'choice') return { name, type: 'select', label, options };
  return { name, type: 'input-text', label };
}

export const typedAttributeValue = (attribute, raw) => (attribute.valueType === 'choice' ? String(raw ?? '') : typedValue(attribute.valueType, raw));

export const unusedAttributes = (element, rule, state) => overrideAttributes(element, state).filter((attribute) => getPath(rule?.set, attribute.name) === undefined);

export const rulesOf = (element) => (Array.isArray(element?.conditionalOverrides) ? element.conditionalOverrides : []);

/** The rules with `rule` added at the end, or set at `index`. */
export function withRule(element, rule, index = rulesOf(element).length) {
  const rules = [...rulesOf(element)];
  rules[index] = rule;
  return rules;
}

export const withAttribute = (rule, name, value) => ({ ...rule, set: setPath(rule.set ?? {}, name, value) });

/** The rules without the rule at `index`; null when none is left (the field is then removed). */
export function withoutRule(element, index) {
  const rules = rulesOf(element).filter((_, i) => i !== index);
  return rules.length > 0 ? rules : null;
}

function shown(value, options) {
  return options?.find((option) => option.value === String(value))?.label ?? (typeof value === 'string' ? value : JSON.stringify(value));
}

/** One row per rule: its condition and the attributes it sets, as text. */
export function ruleRows(element, state) {
  const targets = conditionTargets(state);
  const characters = optionsOf(state?.characters, 'character');
  const attributes = overrideAttributes(element, state);
  return rulesOf(element).map((rule, index) => {
    const target = targets.find((entry) => entry.value === rule?.when?.target);
    const value = shown(rule?.when?.value, target?.valueType === 'character' ? characters : undefined);
    const sets = attributes.filter((attribute) => getPath(rule?.set, attribute.name) !== undefined)
      .map((attribute) => `${attribute.label}: ${shown(getPath(rule.set, attribute.name), attribute.options)}`);
    return { index: String(index), condition: `${target?.label ?? rule?.when?.target ?? ''} = ${value}`, sets: sets.join(', ') || 'No attributes' };
  });
}
