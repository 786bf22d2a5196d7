// What an element's visibility and its conditional overrides can test: the runtime's system settings, the
// project's variables, whether a save slot holds data and the speaking character; each typed so that the
// compared value is stored as the runtime reads it.
import { itemsOf } from '../../../export/values.js';
import { conditionText, joinConditions, parseStructuredCondition } from '../../../export/layout/visibility.js';
import { SYSTEM_VARIABLE_GROUPS } from '../../../runtime/systemVariables.js';
import { IDENTIFIER, splitTopLevel, stripOuterParens } from '../../../tovaro/scan.js';

const valueTypeOf = (type) => (type === 'number' || type === 'boolean' ? type : 'text');

/** Every condition target of the project: {value (the target), label, valueType}. */
export function conditionTargets(state) {
  const runtime = SYSTEM_VARIABLE_GROUPS.flatMap((group) => group.fields)
    .map((field) => ({ value: `runtime.${field.id}`, label: field.name, valueType: valueTypeOf(field.type) }));
  const variables = Object.entries(itemsOf(state?.variables)).filter(([, item]) => item?.type === 'variable')
    .map(([id, item]) => ({
      value: IDENTIFIER.test(id) ? `variables.${id}` : `variables[${JSON.stringify(id)}]`,
      label: item.name ?? id, valueType: valueTypeOf(item.variableType),
    }));
  return [
    ...runtime, ...variables,
    { value: 'item.savedAt', label: 'Save Data Available', valueType: 'boolean' },
    { value: 'dialogue.characterId', label: 'Current Dialogue Character', valueType: 'character' },
  ];
}

/** A typed value from the text a field gives. */
export function typedValue(valueType, raw) {
  if (valueType === 'boolean') return raw === true || raw === 'true';
  if (valueType === 'number') return Number.isFinite(Number(raw)) && raw !== '' ? Number(raw) : 0;
  return raw === undefined || raw === null ? '' : String(raw);
}

export const defaultValueOf = (valueType, characterIds = []) => typedValue(valueType, valueType === 'character' ? characterIds[0] : undefined);

function conjuncts(when) {
  const own = typeof when === 'string' ? stripOuterParens(when.trim()) : '';
  if (own === '') return [];
  if (splitTopLevel(own, '||').length > 1) return [own];
  return splitTopLevel(own, '&&').map((part) => stripOuterParens(part.trim()));
}

/** The structured visibility condition held in `$when`, or null. */
export function visibilityOf(when) {
  return conjuncts(when).map(parseStructuredCondition).find(Boolean) ?? null;
}

/** `$when` with its structured condition replaced by `condition` (null removes it); other parts are kept. */
export function withVisibility(when, condition) {
  const parts = conjuncts(when);
  const at = parts.findIndex((part) => parseStructuredCondition(part) !== null);
  const text = joinConditions([...parts.filter((_, i) => i !== at), condition ? conditionText(condition) : '']);
  return text === '' ? null : text;
}
