// The sample data the canvas shows a layout with (dialogue, NVL lines, choices, history, save slots, runtime
// flags, variables, a background), stored with the layout when its preview is saved.
import { isObject } from '../../../export/values.js';

export const MAX_PREVIEW_ROWS = 50;

const LINE_ORDINALS = ['first', 'second', 'third'];

// The preview's lists: where each lives, the row a new position n (from 1) gets, and how a row field is set.
export const PREVIEW_LISTS = Object.freeze({
  line: {
    path: ['dialogue', 'lines'],
    fill: (n) => ({ characterName: 'Character', content: [{ text: `This is sample NVL line ${n}.` }] }),
    members: { characterName: (row, value) => ({ ...row, characterName: value }), text: (row, value) => ({ ...row, content: [{ text: value }] }) },
  },
  choice: {
    path: ['choice', 'items'],
    fill: (n) => ({ content: `Choice ${n}` }),
    members: { content: (row, value) => ({ ...row, content: value }) },
  },
  history: {
    path: ['historyDialogue'],
    fill: (n) => ({ characterName: 'Character', text: `History line ${n}` }),
    members: { characterName: (row, value) => ({ ...row, characterName: value }), text: (row, value) => ({ ...row, text: value }) },
  },
  slot: {
    path: ['saveSlots'],
    fill: (n) => ({ slotId: n, image: null, date: '' }),
    members: { date: (row, value) => ({ ...row, date: value }), image: (row, value) => ({ ...row, image: value || null }) },
  },
});

const rowsOf = (count, fill) => Array.from({ length: count }, (_, index) => fill(index + 1));

export function defaultPreview(layoutType) {
  const lines = layoutType === 'dialogue-nvl'
    ? LINE_ORDINALS.map((ordinal, index) => ({
      characterName: index === 2 ? 'Narrator' : 'Character', content: [{ text: `This is the ${ordinal} sample NVL line.` }],
    }))
    : [];
  return {
    dialogue: { characterId: null, character: { name: 'Character' }, content: [{ text: 'This is a sample dialogue content.' }], lines },
    runtime: { autoMode: false, skipMode: false, isLineCompleted: false, dialogueTextSpeed: 50 },
    choice: { items: rowsOf(2, PREVIEW_LISTS.choice.fill) },
    historyDialogue: rowsOf(3, PREVIEW_LISTS.history.fill),
    saveSlots: rowsOf(3, PREVIEW_LISTS.slot.fill).map((slot) => (slot.slotId === 1 ? { ...slot, date: '2026-03-10 18:00' } : slot)),
    variables: {},
    backgroundImageId: null,
  };
}

const merged = (base, stored) => (isObject(stored) ? { ...base, ...stored } : base);

/** The owner's stored preview over the defaults of its layout type, section by section. */
export function previewOf(owner, layoutType) {
  const preview = defaultPreview(layoutType);
  const stored = isObject(owner?.preview) ? structuredClone(owner.preview) : {};
  return {
    ...preview,
    ...stored,
    dialogue: { ...merged(preview.dialogue, stored.dialogue), character: merged(preview.dialogue.character, stored.dialogue?.character) },
    runtime: merged(preview.runtime, stored.runtime),
    choice: merged(preview.choice, stored.choice),
    variables: merged(preview.variables, stored.variables),
  };
}

const listAt = (preview, path) => path.reduce((node, key) => node?.[key], preview);

function withList(preview, path, rows) {
  const next = structuredClone(preview);
  const parent = path.slice(0, -1).reduce((node, key) => node[key], next);
  parent[path.at(-1)] = rows;
  return next;
}

/** The list grown with sample rows or cut to `count` (0 to MAX_PREVIEW_ROWS). */
function withCount(preview, list, count) {
  const size = Math.min(MAX_PREVIEW_ROWS, Math.max(0, Math.trunc(Number(count) || 0)));
  const rows = Array.isArray(listAt(preview, list.path)) ? listAt(preview, list.path) : [];
  return withList(preview, list.path, [...rows.slice(0, size), ...rowsOf(size, list.fill).slice(rows.length)]);
}

function withRowField(preview, list, index, member, value) {
  const rows = listAt(preview, list.path) ?? [];
  if (!list.members[member] || !(index >= 0 && index < rows.length)) return preview;
  return withList(preview, list.path, rows.map((row, at) => (at === index ? list.members[member](row, value) : row)));
}

const text = (value) => String(value ?? '');

// Single fields: the panel's field key and the change it makes on a copy of the preview.
const FIELDS = {
  // {value, label} of the chosen character, whose name the dialogue then shows; null clears the choice.
  characterId: (next, value) => {
    next.dialogue.characterId = value?.value ?? null;
    if (value?.label) next.dialogue.character = { ...next.dialogue.character, name: text(value.label) };
  },
  characterName: (next, value) => { next.dialogue.character = { ...next.dialogue.character, name: text(value) }; },
  dialogueText: (next, value) => { next.dialogue.content = [{ text: text(value) }]; },
  'runtime.autoMode': (next, value) => { next.runtime.autoMode = value === true; },
  'runtime.skipMode': (next, value) => { next.runtime.skipMode = value === true; },
  'runtime.isLineCompleted': (next, value) => { next.runtime.isLineCompleted = value === true; },
  'runtime.dialogueTextSpeed': (next, value) => { next.runtime.dialogueTextSpeed = Math.max(0, Number(value) || 0); },
  backgroundImageId: (next, value) => { next.backgroundImageId = value ? text(value) : null; },
};

/**
 * The preview after one panel field: a single field, "{list}.count", "{list}.{index}.{member}" of a list
 * (line, choice, history, slot) or "variables.{id}". An unknown field leaves the preview as it was.
 */
export function withPreviewField(preview, field, value) {
  if (FIELDS[field]) {
    const next = structuredClone(preview);
    FIELDS[field](next, value);
    return next;
  }
  const [head, second, member] = String(field).split('.');
  if (head === 'variables' && second) return { ...structuredClone(preview), variables: { ...preview.variables, [second]: value } };
  const list = PREVIEW_LISTS[head];
  if (!list) return preview;
  if (second === 'count') return withCount(preview, list, value);
  return withRowField(preview, list, Number(second), member, text(value));
}
