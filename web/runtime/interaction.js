// Choices and forms last for their own line: the current line's `choice` or `form` entry (an entry that only
// brings animations merges into the one shown by the line before, as the presentation does).
import { activeContext } from './systemVariables.js';
import { findSection, lineIndexOf, sectionLines } from './story.js';
import { isPlainObject } from './ownKeys.js';

const isAnimationsOnly = (payload) => payload.resourceId === undefined && payload.animations !== undefined;

function entryAtLine(lines, index, key) {
  const actions = lines[index]?.actions ?? {};
  const payload = actions[key];
  if (!isPlainObject(payload) || (payload.resourceId === undefined && !isAnimationsOnly(payload))) return undefined;
  if (!isAnimationsOnly(payload)) return payload;
  const before = actions.cleanAll || index === 0 ? undefined : entryAtLine(lines, index - 1, key);
  return { ...(before ?? {}), animations: payload.animations };
}

/** The `choice` or `form` entry shown on the line a pointer names, or undefined. */
export function interactionEntry(state, key, pointer = activeContext(state)?.pointers?.read) {
  const section = pointer && findSection(state.projectData, pointer.sectionId)?.section;
  const index = section ? lineIndexOf(section, pointer.lineId) : -1;
  if (index < 0) return undefined;
  const entry = entryAtLine(sectionLines(section), index, key);
  return entry?.resourceId === undefined ? undefined : entry;
}

/** The form's id (its `id`, else its layout) and its draft key "{sectionId}:{lineId}:{formId}". */
export function formIdentity(state, form, pointer = activeContext(state)?.pointers?.read) {
  const formId = form.id ?? form.resourceId;
  return { formId, formKey: `${pointer.sectionId}:${pointer.lineId}:${formId}` };
}

/** {source "form", formId, formKey}, else {source "choice", resourceId}, else null. */
export function activeInteraction(state, pointer = activeContext(state)?.pointers?.read) {
  const form = interactionEntry(state, 'form', pointer);
  if (form) return { source: 'form', ...formIdentity(state, form, pointer) };
  const choice = interactionEntry(state, 'choice', pointer);
  return choice ? { source: 'choice', resourceId: choice.resourceId } : null;
}
