// Element item types of layouts and controls and the template bindings that
// make the "ref" types read runtime data.

/** Text reference types: the type they become and their bound content. */
export const TEXT_BINDINGS = Object.freeze({
  'text-ref-character-name': { type: 'text', content: '${dialogue.character.name}' },
  'text-revealing-ref-dialogue-content': {
    type: 'text-revealing',
    content: '${dialogue.content}',
    initialRevealedCharacters: '${dialogue.initialRevealedCharacters}',
  },
  'text-ref-choice-item-content': { type: 'text', content: '${item.content}' },
  'text-ref-save-load-slot-date': { type: 'text', content: '${formatDate(item.savedAt)}' },
  'text-ref-dialogue-line-character-name': { type: 'text', content: '${line.characterName}' },
  'text-ref-dialogue-line-content': { type: 'text', content: '${line.content[0].text}' },
  'text-ref-history-line-character-name': { type: 'text', content: '${item.characterName}' },
  'text-ref-history-line-content': { type: 'text', content: '${item.text}' },
});

export const SAVE_SLOT_IMAGE = 'sprite-ref-save-load-slot-image';
export const SAVE_SLOT_CONTAINER = 'container-ref-save-load-slot';
export const DIALOGUE_LINE_CONTAINER = 'container-ref-dialogue-line';

/** Containers repeated once per element of a runtime list. */
export const EACH_BINDINGS = Object.freeze({
  'container-ref-choice-item': 'item, i in choice.items',
  [SAVE_SLOT_CONTAINER]: 'item, i in saveSlots',
  [DIALOGUE_LINE_CONTAINER]: 'line, i in dialogue.lines',
  'container-ref-history-line': 'item, i in historyDialogue',
});

/** Containers whose click runs bound actions. */
export const CLICK_BINDINGS = Object.freeze({
  'container-ref-choice-item': '${item.events.click.actions}',
  'container-ref-confirm-dialog-ok': '${confirmDialog.confirmActions}',
  'container-ref-confirm-dialog-cancel': '${confirmDialog.cancelActions}',
});

export const INSTANCE_SUFFIX = '-instance-${i}';

export const TEXT_TYPES = new Set(['text', 'text-revealing', ...Object.keys(TEXT_BINDINGS)]);
export const SPRITE_TYPES = new Set(['sprite', SAVE_SLOT_IMAGE]);
export const CONTAINER_REF_TYPES = new Set([...Object.keys(EACH_BINDINGS), ...Object.keys(CLICK_BINDINGS)]);
export const CONTAINER_TYPES = new Set(['container', 'fragment-ref', ...CONTAINER_REF_TYPES]);

/** The editor family of an item type. */
export function familyOf(type) {
  if (CONTAINER_TYPES.has(type)) return type === 'fragment-ref' ? 'fragment' : 'container';
  if (TEXT_TYPES.has(type)) return 'text';
  if (SPRITE_TYPES.has(type)) return 'sprite';
  if (type === 'spritesheet-animation') return 'spritesheetAnimation';
  return type;
}
