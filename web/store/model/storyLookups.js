// Lookups across the story: section and line ids are unique in the whole project. A state the command
// pipeline works on has a story index that names where each sits; any other state is searched scene by scene.
import { carryStoryIndex, eachStoryScene, findPlaced, NO_INDEX } from './storyIndex.js';
import { getOwn, isNonEmptyString, isObject } from './values.js';

function sectionIn(scene, sectionId) {
  const section = getOwn(scene.sections.items, sectionId);
  return section === undefined ? undefined : { scene, section };
}

function lineIn({ scene, section }, lineId) {
  const { lines } = section;
  const line = isObject(lines) ? getOwn(lines.items, lineId) : undefined;
  return line === undefined ? undefined : { scene, section, line };
}

function storyScene(state, sceneId) {
  const scene = getOwn(state.scenes.items, sceneId);
  return scene === undefined || scene.type === 'folder' || !isObject(scene.sections) ? undefined : scene;
}

function searchLine(state, lineId) {
  return eachStoryScene(state, (scene) => {
    const { items } = scene.sections;
    for (const sectionId in items) {
      const found = getOwn(items, sectionId) === undefined ? undefined : lineIn({ scene, section: items[sectionId] }, lineId);
      if (found !== undefined) return found;
    }
    return undefined;
  });
}

function sectionAt(state, sceneId, sectionId) {
  const scene = storyScene(state, sceneId);
  return scene === undefined ? undefined : sectionIn(scene, sectionId);
}

function lineAt(state, sectionId, lineId) {
  const section = findSection(state, sectionId);
  return section === undefined ? undefined : lineIn(section, lineId);
}

export function findSection(state, sectionId) {
  if (!isNonEmptyString(sectionId)) return undefined;
  const found = findPlaced(state, 'sections', sectionId, sectionAt);
  return found === NO_INDEX ? eachStoryScene(state, (scene) => sectionIn(scene, sectionId)) : found;
}

export function findLine(state, lineId) {
  if (!isNonEmptyString(lineId)) return undefined;
  const found = findPlaced(state, 'lines', lineId, lineAt);
  return found === NO_INDEX ? searchLine(state, lineId) : found;
}

/** Hands the story index of the state a checked batch result was made from to the result. */
export function carryIndex(state) {
  carryStoryIndex(state, (kind, id) => (kind === 'sections' ? findSection(state, id)?.scene.id : findLine(state, id)?.section.id));
}

// The first non-folder scene of the scenes tree, depth first, parent before children.
export function firstSceneInTree(scenes) {
  const visit = (entries) => {
    for (const entry of entries) {
      if (getOwn(scenes.items, entry.id)?.type === 'scene') return entry.id;
      const found = Array.isArray(entry.children) ? visit(entry.children) : undefined;
      if (found) return found;
    }
    return undefined;
  };
  return visit(scenes.tree);
}
