import { deepCopy, isObject } from './values.js';

const IDENTIFIER = /^[A-Za-z_$][A-Za-z0-9_$]*$/;

/** The template expression of a variable reference by id. */
export function variableExpression(id) {
  return IDENTIFIER.test(id) ? `variables.${id}` : `variables[${JSON.stringify(id)}]`;
}

function normalizeDialogue(dialogue) {
  if (Object.hasOwn(dialogue, 'gui')) {
    if (!Object.hasOwn(dialogue, 'ui')) dialogue.ui = dialogue.gui;
    delete dialogue.gui;
  }
  if (typeof dialogue.content === 'string') dialogue.content = [{ text: dialogue.content }];
  if (dialogue.clear === true && Object.keys(dialogue).length > 1) delete dialogue.clear;
}

/** A content item naming a variable (a reference or a mention) becomes that variable's placeholder. */
function rewriteMention(item) {
  if (!isObject(item) || !(isObject(item.reference) || isObject(item.mention))) return item;
  const { reference, mention, text: _text, ...rest } = item;
  const id = typeof reference?.resourceId === 'string' ? reference.resourceId : mention?.id;
  const hasId = typeof id === 'string' && id !== '';
  return { ...rest, text: hasId ? `\${${variableExpression(id)}}` : '' };
}

function rewriteMentions(dialogue) {
  for (const key of ['content', 'initialRevealedContent']) {
    if (Array.isArray(dialogue[key])) dialogue[key] = dialogue[key].map(rewriteMention);
  }
  if (Array.isArray(dialogue.lines)) {
    for (const line of dialogue.lines) {
      if (isObject(line) && Array.isArray(line.content)) line.content = line.content.map(rewriteMention);
    }
  }
}

function visit(value, withMentions) {
  if (Array.isArray(value)) value.forEach((entry) => visit(entry, withMentions));
  if (!isObject(value)) return;
  if (isObject(value.dialogue)) {
    normalizeDialogue(value.dialogue);
    if (withMentions) rewriteMentions(value.dialogue);
  }
  Object.values(value).forEach((entry) => visit(entry, withMentions));
}

/**
 * A deep copy of line actions (or any payload holding them) with every nested
 * dialogue normalised; `rewriteMentions` also turns variable mentions into placeholders.
 */
export function normalizeDialogues(value, { withMentions = true } = {}) {
  const copy = deepCopy(value);
  visit(copy, withMentions);
  return copy;
}
