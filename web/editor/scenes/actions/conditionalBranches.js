// Branches of a conditional: variable comparisons in order, one default branch kept last.
export const OPERATORS = { eq: 'Equals', neq: 'Does Not Equal' };
export const BRANCH_ACTIONS = ['sectionTransition', 'resetStoryAtSection', 'updateVariable'];
// A second default would replace the first and its actions unseen: the writer is told instead.
export const ONE_DEFAULT_BRANCH = 'There is already a default branch: edit that one instead.';
const VARIABLE_PREFIX = 'variables.';

const isDefault = (branch) => branch.when === undefined;

/** The variable comparison of a branch, or null when its condition is of another form. */
export function comparisonOf(when) {
  if (!when || typeof when !== 'object' || Array.isArray(when)) return null;
  const keys = Object.keys(when);
  if (keys.length !== 1 || !OPERATORS[keys[0]]) return null;
  const [left, value] = when[keys[0]] ?? [];
  if (typeof left?.var !== 'string' || !left.var.startsWith(VARIABLE_PREFIX)) return null;
  return { operator: keys[0], variableId: left.var.slice(VARIABLE_PREFIX.length), value };
}

export const comparison = (variableId, operator, value) => ({ [operator]: [{ var: VARIABLE_PREFIX + variableId }, value] });

export function branchSummary(branch, variables = {}) {
  const count = Object.keys(branch.actions ?? {}).length;
  const actions = count === 0 ? 'No actions' : `${count} ${count === 1 ? 'action' : 'actions'}`;
  if (isDefault(branch)) return { condition: 'Default', actions };
  if (typeof branch.when === 'string') return { condition: 'Unsupported expression condition', actions };
  const parsed = comparisonOf(branch.when);
  if (!parsed) return { condition: 'Unsupported condition', actions };
  const name = variables[parsed.variableId]?.name ?? parsed.variableId;
  return { condition: [name, OPERATORS[parsed.operator], String(parsed.value)].join(' '), actions };
}

/** A compared value as the variable's type takes it: a number (NaN when not one), true or false, or text. */
export function conditionValue(variable, value) {
  if (variable?.variableType === 'number') return value === '' || value === null || value === undefined ? NaN : Number(value);
  if (variable?.variableType === 'boolean') return value === true || value === 'true';
  return value ?? '';
}

/** The value a comparison with a newly chosen variable starts from. */
export function startingValue(variable) {
  if (variable?.variableType === 'boolean') return false;
  if (variable?.isEnum) return variable.enumValues?.[0] ?? '';
  return '';
}

/** Whether an edited branch may be saved. */
export function canSaveBranch(branch, variables = {}) {
  if (isDefault(branch)) return true;
  const parsed = comparisonOf(branch.when);
  if (!parsed) return branch.when !== null;
  const variable = variables[parsed.variableId];
  if (!variable) return false;
  if (variable.variableType === 'number') return Number.isFinite(parsed.value);
  return !variable.isEnum || (variable.enumValues ?? []).includes(parsed.value);
}

/** Only the kinds a branch may hold. */
export const branchActions = (actions = {}) => Object.fromEntries(Object.entries(actions).filter(([kind]) => BRANCH_ACTIONS.includes(kind)));

/**
 * Puts a new (index null) or edited branch in place: a conditional branch goes before the default, an
 * edited one that became the default moves behind every other branch; at most one default is kept.
 */
export function placeBranch(branches, branch, index = null) {
  const others = branches.filter((_, i) => i !== index);
  const conditional = others.filter((other) => !isDefault(other));
  const fallback = others.find(isDefault);
  const entry = { ...(isDefault(branch) ? {} : { when: branch.when }), actions: branchActions(branch.actions) };
  if (isDefault(entry)) return [...conditional, entry];
  const at = index === null ? conditional.length : Math.min(index, conditional.length);
  return [...conditional.slice(0, at), entry, ...conditional.slice(at), ...(fallback ? [fallback] : [])];
}
