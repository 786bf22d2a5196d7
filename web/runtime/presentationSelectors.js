// The engine's presentation selectors. A section's lines are immutable project data, so the presentation
// after each line is computed once and kept for the few sections read most recently; every render of the
// current line then reads it in constant time.
import { dialogueHistory } from './dialogueData.js';
import { deepCopy } from './ownKeys.js';
import { presentationChanges, reduceLine, stripPresentation } from './presentation.js';
import { currentPointer } from './state.js';
import { findSection, lineIndexOf, plain, sectionLines } from './story.js';

const KEPT_SECTIONS = 8;
const presentationsBySection = new Map();

function presentationList(section) {
  let list = presentationsBySection.get(section);
  if (list) presentationsBySection.delete(section);
  else list = [];
  presentationsBySection.set(section, list);
  if (presentationsBySection.size > KEPT_SECTIONS) presentationsBySection.delete(presentationsBySection.keys().next().value);
  return list;
}

/** The presentation after line `index` of a section (frozen, shared). */
export function presentationAt(section, index) {
  const key = plain(section);
  const list = presentationList(key);
  const lines = sectionLines(key);
  for (let i = list.length; i <= index; i += 1) {
    list.push(Object.freeze(reduceLine(i === 0 ? {} : list[i - 1], lines[i]?.actions)));
  }
  return list[index];
}

/** {section, index} of the current line, or undefined. */
export function currentLinePosition(state) {
  const pointer = currentPointer(state);
  const section = pointer && findSection(state.projectData, pointer.sectionId)?.section;
  const index = section ? lineIndexOf(section, pointer.lineId) : -1;
  return index < 0 ? undefined : { section, index, sectionId: pointer.sectionId, line: sectionLines(section)[index] };
}

/** The presentation of the current line (empty without one). */
function currentPresentation(state) {
  const position = currentLinePosition(state);
  return position ? presentationAt(position.section, position.index) : {};
}

const strippedPresentations = new WeakMap();

/** The stripped presentation before line `index` of a section; null before the first line. */
function strippedBefore(section, index) {
  if (index === 0) return null;
  const presentation = presentationAt(section, index - 1);
  let stripped = strippedPresentations.get(presentation);
  if (!stripped) {
    stripped = Object.freeze(stripPresentation(presentation));
    strippedPresentations.set(presentation, stripped);
  }
  return stripped;
}

/** The stripped presentation before the current line; null on a section's first line. */
export function previousPresentation(state) {
  const position = currentLinePosition(state);
  return position ? strippedBefore(position.section, position.index) : null;
}

// Callers get copies: the kept presentations are shared by every later render.
const changesAt = (section, index) => deepCopy(presentationChanges(strippedBefore(section, index), presentationAt(section, index)));

function selectSectionLineChanges({ state }, args) {
  const section = findSection(state.projectData, args?.sectionId)?.section;
  const lines = sectionLines(section).map((line, index) => {
    const entry = { id: line?.id, changes: changesAt(section, index) };
    if (args?.includePresentationState) entry.presentationState = deepCopy(presentationAt(section, index));
    return entry;
  });
  return { lines };
}

function selectPresentationChanges({ state }) {
  const position = currentLinePosition(state);
  return position ? changesAt(position.section, position.index) : {};
}

function selectDialogueHistory({ state }) {
  const position = currentLinePosition(state);
  return position ? dialogueHistory(position.sectionId, sectionLines(position.section).slice(0, position.index + 1)) : [];
}

export const presentationSelectors = {
  selectPresentationState: ({ state }) => deepCopy(currentPresentation(state)),
  selectPresentationChanges,
  selectSectionLineChanges,
  selectDialogueHistory,
};
