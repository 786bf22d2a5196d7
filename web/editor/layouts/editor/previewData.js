// The sample data the canvas shows a layout with (dialogue, choices, history, save slots), stored with the
// layout when its preview is saved.
import { isObject } from '../../../export/values.js';

const NVL_LINES = [
  { characterName: 'Character', content: [{ text: 'This is the first sample NVL line.' }] },
  { characterName: 'Character', content: [{ text: 'This is the second sample NVL line.' }] },
  { characterName: 'Narrator', content: [{ text: 'This is the third sample NVL line.' }] },
];

export function defaultPreview(layoutType) {
  return {
    dialogue: {
      character: { name: 'Character' },
      content: [{ text: 'This is a sample dialogue content.' }],
      lines: layoutType === 'dialogue-nvl' ? structuredClone(NVL_LINES) : [],
    },
    runtime: { autoMode: false, skipMode: false, isLineCompleted: false, dialogueTextSpeed: 50 },
    choice: { items: [{ content: 'Choice 1' }, { content: 'Choice 2' }] },
    historyDialogue: [1, 2, 3].map((n) => ({ characterName: 'Character', text: `History line ${n}` })),
    saveSlots: [
      { slotId: 1, image: null, date: '2026-03-10 18:00' }, { slotId: 2, image: null, date: '' }, { slotId: 3, image: null, date: '' },
    ],
    variables: {},
  };
}

/** The owner's stored preview over the defaults of its layout type. */
export const previewOf = (owner, layoutType) => (isObject(owner?.preview) ? { ...defaultPreview(layoutType), ...structuredClone(owner.preview) } : defaultPreview(layoutType));

/** The preview after one panel field: the character name or the dialogue text. */
export function withPreviewField(preview, field, value) {
  const next = structuredClone(preview);
  if (field === 'characterName') next.dialogue.character = { ...next.dialogue.character, name: String(value) };
  if (field === 'dialogueText') next.dialogue.content = [{ text: String(value) }];
  return next;
}
