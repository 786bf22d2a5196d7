// The line commands of the scene editor, as changes of the draft's line list.

/** A line holding an empty dialogue. */
export const emptyLine = (id) => ({ id, actions: { dialogue: { content: [{ text: '' }] } } });

/** The lines with a new line before or after `lineId`, or at the end when it is not there. */
export function insertLine(lines, { lineId, position, newId }) {
  const index = lines.findIndex((line) => line.id === lineId);
  const at = index < 0 ? lines.length : position === 'before' ? index : index + 1;
  return [...lines.slice(0, at), emptyLine(newId), ...lines.slice(at)];
}

/** The lines with `lineId` moved one place up or down; the same array at the ends. */
export function swapLine(lines, { lineId, direction }) {
  const index = lines.findIndex((line) => line.id === lineId);
  const other = direction === 'up' ? index - 1 : index + 1;
  if (index < 0 || other < 0 || other >= lines.length) return lines;
  const next = [...lines];
  [next[index], next[other]] = [next[other], next[index]];
  return next;
}

/** {lines, selectedLineId} without `lineId`; null when it is missing or the only line. */
export function deleteLine(lines, lineId) {
  const index = lines.findIndex((line) => line.id === lineId);
  if (index < 0 || lines.length <= 1) return null;
  const next = lines.filter((line) => line.id !== lineId);
  return { lines: next, selectedLineId: (next[index] ?? next[index - 1]).id };
}

/**
 * The dialogue a character shortcut gives the line, or null when nothing changes: "0" removes the
 * speaker, 1-9 picks the character whose trimmed `shortcut` is the digit.
 */
export function dialogueForShortcut(line, shortcut, characters) {
  const dialogue = line?.actions?.dialogue ?? {};
  if (shortcut === '0') {
    if (dialogue.characterId === undefined) return null;
    const { characterId: _removed, ...rest } = dialogue;
    return rest;
  }
  const character = Object.values(characters ?? {}).find((item) => item?.type !== 'folder' && String(item?.shortcut ?? '').trim() === shortcut);
  if (!character || character.id === dialogue.characterId) return null;
  return { ...dialogue, characterId: character.id };
}
