// Lookups across the story: section and line ids are unique in the whole project, so these
// search every non-folder scene (in item order) and every section.
import { getOwn, hasOwn, isNonEmptyString, isObject } from './values.js';

function eachScene(state, visit) {
  const { items } = state.scenes;
  for (const sceneId in items) {
    if (!hasOwn(items, sceneId)) continue;
    const scene = items[sceneId];
    if (scene.type === 'folder' || !isObject(scene.sections)) continue;
    const found = visit(scene);
    if (found) return found;
  }
  return undefined;
}

export function findSection(state, sectionId) {
  if (!isNonEmptyString(sectionId)) return undefined;
  return eachScene(state, (scene) => {
    const section = getOwn(scene.sections.items, sectionId);
    return section === undefined ? undefined : { scene, section };
  });
}

export function findLine(state, lineId) {
  if (!isNonEmptyString(lineId)) return undefined;
  return eachScene(state, (scene) => {
    const { items } = scene.sections;
    for (const sectionId in items) {
      if (!hasOwn(items, sectionId)) continue;
      const section = items[sectionId];
      const line = isObject(section.lines) ? getOwn(section.lines.items, lineId) : undefined;
      if (line !== undefined) return { scene, section, line };
    }
    return undefined;
  });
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
