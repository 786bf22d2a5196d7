import { deepCopy } from '../values.js';
import { TEXT_BINDINGS } from './elementTypes.js';
import { extendEvent } from './events.js';

const STATE_STYLES = [['hover', 'hoverTextStyleId'], ['click', 'clickTextStyleId']];

function contentOf(node) {
  const binding = TEXT_BINDINGS[node.type];
  if (binding) return binding.content;
  if (node.content !== undefined) return deepCopy(node.content);
  if (node.type === 'text-revealing') return [{ text: node.text }];
  return node.text ?? '';
}

/** Text kinds: bound type and content, resolved (or derived) text styles, reveal speed. */
export function compileText(node, element, context) {
  const binding = TEXT_BINDINGS[node.type];
  element.type = binding?.type ?? node.type;
  if (node.text !== undefined) element.text = node.text;
  element.content = contentOf(node);
  if (binding?.initialRevealedCharacters) element.initialRevealedCharacters = binding.initialRevealedCharacters;
  const { styles, layoutId } = context;
  const derivedId = (variant) => `__layout:${layoutId}:${node.id}:${variant}`;
  const base = styles.resolve(node.textStyleId);
  if (base !== undefined) element.textStyleId = styles.apply(base, node.textStyle, derivedId('base'));
  for (const [state, field] of STATE_STYLES) {
    if (node[field] === undefined || node[field] === null || node[field] === '') continue;
    const resolved = styles.resolve(node[field]);
    if (resolved !== undefined) extendEvent(element, state, { textStyleId: styles.apply(resolved, node.textStyle, derivedId(state)) });
  }
  if (element.type === 'text-revealing') {
    element.speed = '${runtime.dialogueTextSpeed}';
    if (node.revealEffect !== undefined) element.revealEffect = node.revealEffect;
  }
}
