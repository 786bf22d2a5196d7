// Rich-text references inside dialogue content, written out as "${expression}" texts.
import { hasOwn, isObject } from '../model/values.js';

const IDENTIFIER = /^[A-Za-z_$][A-Za-z0-9_$]*$/;

export function variableExpression(id) {
  return IDENTIFIER.test(id) ? `variables.${id}` : `variables[${JSON.stringify(id)}]`;
}

function referencedId(item) {
  if (isObject(item.reference) && typeof item.reference.resourceId === 'string') return item.reference.resourceId;
  return isObject(item.mention) && typeof item.mention.id === 'string' ? item.mention.id : '';
}

function rewriteItem(item) {
  if (!isObject(item) || !(isObject(item.reference) || isObject(item.mention))) return item;
  const { reference: _reference, mention: _mention, text: _text, ...rest } = item;
  const id = referencedId(item);
  return { ...rest, text: id === '' ? '' : `\${${variableExpression(id)}}` };
}

function rewriteContent(content) {
  return Array.isArray(content) ? content.map(rewriteItem) : content;
}

// A copy of a dialogue action whose content, initial revealed content and the content of
// each of its lines hold plain texts in place of references.
export function rewriteDialogueMentions(dialogue) {
  if (!isObject(dialogue)) return dialogue;
  const result = { ...dialogue };
  if (hasOwn(dialogue, 'content')) result.content = rewriteContent(dialogue.content);
  if (hasOwn(dialogue, 'initialRevealedContent')) result.initialRevealedContent = rewriteContent(dialogue.initialRevealedContent);
  if (Array.isArray(dialogue.lines)) {
    result.lines = dialogue.lines.map((line) => (hasOwn(line, 'content') ? { ...line, content: rewriteContent(line.content) } : line));
  }
  return result;
}
