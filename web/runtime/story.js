// Look-ups in the story of the runtime project data. The project data is immutable, so its indexes are
// built once per project data object.
import { current, isDraft } from 'immer';
import { ownValue } from './ownKeys.js';

/** The committed value behind a state draft (unchanged drafts give their stable original). */
export const plain = (value) => (isDraft(value) ? current(value) : value);

const sectionIndexes = new WeakMap();
const lineIndexes = new WeakMap();

function buildSectionIndex(projectData) {
  const index = new Map();
  for (const [sceneId, scene] of Object.entries(projectData?.story?.scenes ?? {})) {
    for (const [sectionId, section] of Object.entries(scene?.sections ?? {})) {
      const found = index.get(sectionId);
      if (found) {
        throw new Error(`Duplicate sectionId "${sectionId}" found in scenes "${found.sceneId}" and "${sceneId}". Section IDs must be globally unique.`);
      }
      index.set(sectionId, { sceneId, section });
    }
  }
  return index;
}

/** Section id -> {sceneId, section}; throws when a section id occurs in two scenes. */
export function sectionIndex(projectData) {
  const data = plain(projectData);
  if (data === null || typeof data !== 'object') return new Map();
  let index = sectionIndexes.get(data);
  if (!index) {
    index = buildSectionIndex(data);
    sectionIndexes.set(data, index);
  }
  return index;
}

export const findSection = (projectData, sectionId) => sectionIndex(projectData).get(sectionId);

export const sectionLines = (section) => (Array.isArray(section?.lines) ? section.lines : []);

/** The index of a line in its section, or -1. */
export function lineIndexOf(section, lineId) {
  const key = plain(section);
  let index = lineIndexes.get(key);
  if (!index) {
    index = new Map(sectionLines(key).map((line, i) => [line?.id, i]));
    lineIndexes.set(key, index);
  }
  return index.get(lineId) ?? -1;
}

/** The line a pointer names, or undefined. */
export function lineAt(projectData, pointer) {
  const found = pointer && findSection(projectData, pointer.sectionId);
  if (!found) return undefined;
  const at = lineIndexOf(found.section, pointer.lineId);
  return at < 0 ? undefined : sectionLines(found.section)[at];
}

/** The first line of the initial section of the initial scene: {sceneId, sectionId, lineId}. */
export function startPointer(projectData) {
  const sceneId = projectData?.story?.initialSceneId;
  const scene = ownValue(projectData?.story?.scenes, sceneId);
  const sectionId = scene?.initialSectionId;
  const section = ownValue(scene?.sections, sectionId);
  const lineId = section?.initialLineId ?? sectionLines(section)[0]?.id;
  return { sceneId, sectionId, lineId };
}
