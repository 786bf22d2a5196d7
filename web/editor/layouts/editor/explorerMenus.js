// The element explorer's context menus: what can be added where, by layout type, then the edit entries.

const GENERIC = [
  ['Container', 'container'], ['Sprite', 'sprite'], ['Spritesheet Animation', 'spritesheet-animation'], ['Particle', 'particle'],
  ['Text', 'text'], ['Slider', 'slider'], ['Fragment', 'fragment-ref'],
];

const BY_LAYOUT_TYPE = {
  confirmDialog: [['Container (Confirm OK)', 'container-confirm-dialog-ok'], ['Container (Confirm Cancel)', 'container-confirm-dialog-cancel']],
  'dialogue-adv': [['Text (Dialogue Content)', 'text-dialogue-content'], ['Text (Character Name)', 'text-character-name']],
  'dialogue-nvl': [
    ['Container (Dialogue Line)', 'container-dialogue-line'], ['Text (Line Character Name)', 'text-dialogue-line-character-name'],
    ['Text (Line Content)', 'text-dialogue-line-content'],
  ],
  history: [
    ['Container (History Item)', 'container-history-line'], ['Text (History Character Name)', 'text-history-line-character-name'],
    ['Text (History Line Content)', 'text-history-line-content'],
  ],
  choice: [['Container (Choice Item)', 'container-choice-item'], ['Text (Choice Item)', 'text-choice-item-content']],
  'save-load': [['Container (Save/Load Slot)', 'save-load-slot'], ['Sprite (Save Image)', 'sprite-save-load-slot-image'], ['Text (Save Date)', 'text-save-load-slot-date']],
};

export const ADD_PREFIX = 'add:';
const SEPARATOR = { type: 'separator' };
const entry = ([label, createType]) => ({ label, value: `${ADD_PREFIX}${createType}` });
const EDIT = [{ type: 'section', label: 'Edit' }, { label: 'Rename', value: 'rename-item' }, { label: 'Delete', value: 'delete-item' }];

/** Drops a section label whose group is empty and leading, repeated or trailing separators. */
export function tidyMenu(items) {
  const kept = items.filter((item, index) => item.type !== 'section' || (items[index + 1] && !['section', 'separator'].includes(items[index + 1].type)));
  return kept.filter((item, index) => item.type !== 'separator' || (index > 0 && index < kept.length - 1 && kept[index - 1].type !== 'separator'));
}

function addEntries(kind, layoutType) {
  if (kind === 'control') return [entry(['Rect', 'rect'])];
  return [...GENERIC, ...(BY_LAYOUT_TYPE[layoutType] ?? [])].map(entry);
}

/** The menu of an element row (`canHoldChildren` for container-like rows) or, without a row, of the empty area. */
export function explorerMenu({ kind, layoutType, row }) {
  if (kind === 'control') return row ? tidyMenu(EDIT) : addEntries(kind);
  const adds = [{ type: 'section', label: 'Add Element' }, ...addEntries(kind, layoutType)];
  if (!row) return tidyMenu(adds);
  return tidyMenu([...(row.canHoldChildren ? adds : []), SEPARATOR, ...EDIT]);
}

/** A drop in the explorer as an element move: inside a container "last", above "before" it, below "after" it. */
export function moveOfDrop({ target, position }) {
  if (position === 'inside') return { parentId: target.id, position: 'last' };
  return { parentId: target.parentId ?? null, position: position === 'above' ? 'before' : 'after', positionTargetId: target.id };
}
