// The commands that turn a section's lines into a wanted list: deletions first, then creations and moves in the
// wanted order, then dialogue changes of the lines that stay.
import { getOwn, isNonEmptyString, isObject } from '../../store/model/values.js';

function currentOrder(section) {
  const items = isObject(section.lines?.items) ? section.lines.items : {};
  const inTree = (section.lines?.tree ?? []).map((node) => node.id).filter((id) => getOwn(items, id) !== undefined);
  const placed = new Set(inTree);
  return { items, order: [...inTree, ...Object.keys(items).filter((id) => !placed.has(id))] };
}

const dialogueText = (actions) => JSON.stringify(actions?.dialogue ?? {});
const EMPTY_DIALOGUE = JSON.stringify({ content: [{ text: '' }] });

/**
 * Whether the given dialogue changes the stored one. The editor shows every line as text, so a line stored
 * without dialogue comes back with an empty one: that is no change, and storing it would add a dialogue the
 * writer never wrote to every untouched line of the section.
 */
function dialogueChanged(stored, dialogue) {
  const given = JSON.stringify(dialogue);
  if (stored?.dialogue === undefined && given === EMPTY_DIALOGUE) return false;
  return dialogueText(stored) !== given;
}

/** [{type, payload}] for the section snapshot; an empty list when the lines already match. */
export function buildSectionSnapshotCommands(section, sectionId, lines = []) {
  const seen = new Set();
  const given = (Array.isArray(lines) ? lines : []).filter((line) => isNonEmptyString(line?.id) && !seen.has(line.id) && seen.add(line.id));
  const wanted = given.map((line) => line.id);
  const byId = new Map(given.map((line) => [line.id, line]));
  const { items, order } = currentOrder(section);
  const commands = [];

  const removed = order.filter((id) => !byId.has(id));
  if (removed.length > 0) commands.push({ type: 'line.delete', payload: { lineIds: removed } });
  const working = order.filter((id) => byId.has(id));
  const existing = new Set(working);

  for (let position = 0; position < wanted.length;) {
    const id = wanted[position];
    if (!existing.has(id)) {
      const run = [];
      while (position + run.length < wanted.length && !existing.has(wanted[position + run.length])) run.push(wanted[position + run.length]);
      commands.push({
        type: 'line.create',
        payload: { sectionId, lines: run.map((lineId) => ({ lineId, data: { actions: byId.get(lineId).actions ?? {} } })), index: position },
      });
      working.splice(position, 0, ...run);
      position += run.length;
      continue;
    }
    if (working[position] !== id) {
      commands.push({ type: 'line.move', payload: { lineId: id, toSectionId: sectionId, index: position } });
      working.splice(working.indexOf(id), 1);
      working.splice(position, 0, id);
    }
    position += 1;
  }

  for (const id of wanted) {
    if (!existing.has(id)) continue;
    const dialogue = byId.get(id).actions?.dialogue ?? {};
    if (dialogueChanged(items[id].actions, dialogue)) {
      commands.push({ type: 'line.update_actions', payload: { lineId: id, data: { dialogue } } });
    }
  }
  return commands;
}
