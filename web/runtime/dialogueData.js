// Dialogue as layouts see it: the shown dialogue with its texts rendered against the variables and its
// speaker resolved against the project's characters, and the dialogue history of the current section.
import { isPlainObject, ownValue } from './ownKeys.js';
import { renderText } from './templates.js';

function renderedText(text, data) {
  if (typeof text !== 'string' || !text.includes('${')) return text;
  const rendered = renderText(text, data);
  return rendered !== null && typeof rendered === 'object' ? text : String(rendered ?? '');
}

/** The content items with their texts rendered; each item must be an object. */
function renderContent(content, path, data) {
  if (content === undefined) return [{ text: '' }];
  if (!Array.isArray(content) || !content.every(isPlainObject)) throw new Error(`${path} must be an array of objects`);
  return content.map((item) => (item.text === undefined ? { ...item } : { ...item, text: renderedText(item.text, data) }));
}

const textLength = (content) => content.reduce((total, item) => total + (typeof item.text === 'string' ? item.text.length : 0), 0);

/** The project character overlaid by the dialogue's own, named by the dialogue, else the legacy name, else the project's. */
function resolveCharacter(characters, characterId, own, legacyName) {
  const project = characterId ? ownValue(characters, characterId) : undefined;
  const name = own?.name ?? legacyName ?? project?.name ?? '';
  return { ...(project ?? {}), ...(own ?? {}), name };
}

function nvlLine(line, index, characters, data) {
  const character = resolveCharacter(characters, line.characterId, line.character);
  return {
    ...line,
    content: renderContent(line.content, `dialogue.lines[${index}].content`, data),
    character,
    characterName: character.name,
  };
}

/**
 * The template key `dialogue`, or undefined when nothing is said; `forUi` gives it to the dialogue layout
 * even without content.
 */
export function dialogueData(dialogue, { characters, data, forUi = false }) {
  if (!dialogue) return undefined;
  if (!forUi && dialogue.mode !== 'nvl' && dialogue.content === undefined) return undefined;
  const initial = dialogue.initialRevealedContent === undefined ? [] : renderContent(dialogue.initialRevealedContent, 'dialogue.initialRevealedContent', data);
  const result = {
    mode: dialogue.mode ?? 'adv',
    content: renderContent(dialogue.content, 'dialogue.content', data),
    initialRevealedCharacters: textLength(initial),
    character: resolveCharacter(characters, dialogue.characterId, dialogue.character, dialogue.characterName),
    characterId: dialogue.characterId,
    persistCharacter: dialogue.persistCharacter,
  };
  if (dialogue.mode === 'nvl') result.lines = (dialogue.lines ?? []).map((line, i) => nvlLine(line, i, characters, data));
  return result;
}

const joinedText = (content) => content.map((item) => (typeof item?.text === 'string' ? item.text : '')).join('');

/**
 * The dialogue history of a section's lines in order: one entry per line that says something; a line that
 * appends to the previous text replaces that entry's content instead of adding one.
 */
export function dialogueHistory(sectionId, lines) {
  const entries = [];
  for (const line of lines) {
    const dialogue = line?.actions?.dialogue;
    if (!isPlainObject(dialogue) || !Array.isArray(dialogue.content)) continue;
    const last = entries[entries.length - 1];
    const appends = dialogue.append === true && dialogue.mode !== 'nvl' && last !== undefined;
    const content = appends ? [...last.content, ...dialogue.content] : dialogue.content;
    const characterName = dialogue.character?.name ?? dialogue.characterName;
    const entry = {
      sectionId,
      lineId: line.id,
      content,
      text: joinedText(content),
      characterId: dialogue.characterId,
      character: { ...(dialogue.character ?? {}), ...(characterName === undefined ? {} : { name: characterName }) },
      characterName,
    };
    if (appends) entries[entries.length - 1] = { ...last, content, text: entry.text, character: entry.character };
    else entries.push(entry);
  }
  return entries;
}

/** History entries for templates: texts rendered, speakers resolved against the project characters. */
export function historyForTemplates(entries, characters, data) {
  return entries.map((entry) => {
    const character = resolveCharacter(characters, entry.characterId, entry.character, entry.characterName);
    const content = entry.content.filter(isPlainObject).map((item) => ({ ...item, text: renderedText(item.text, data) }));
    return { ...entry, content, text: joinedText(content), character, characterName: character.name };
  });
}
