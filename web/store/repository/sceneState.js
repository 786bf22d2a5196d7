// Splitting a project state into the main view (no lines) and per-scene slices (a scene with its lines), and
// putting them back together.
import { scenePartitionToken } from '../events/partitions.js';
import { deepCopy, getOwn, isObject, setOwn } from '../model/values.js';

const emptyLines = () => ({ items: {}, tree: [] });

function isRealScene(scene) {
  return isObject(scene) && scene.type !== 'folder';
}

function eachStrippedSection(state, visit) {
  for (const scene of Object.values(state?.scenes?.items ?? {})) {
    if (!isRealScene(scene) || !isObject(scene.sections?.items)) continue;
    for (const section of Object.values(scene.sections.items)) {
      if (isObject(section) && section.type !== 'folder') visit(section);
    }
  }
}

/** The state with every section of every scene given empty lines (changes the state given). */
export function stripSceneLines(state) {
  eachStrippedSection(state, (section) => { section.lines = emptyLines(); });
  return state;
}

const isEmptyLines = (lines) => isObject(lines) && JSON.stringify(lines) === '{"items":{},"tree":[]}';

/** Whether `stripSceneLines` would leave the state as it is, written out the same. */
export function hasNoSceneLines(state) {
  let stripped = true;
  eachStrippedSection(state, (section) => { stripped &&= isEmptyLines(section.lines); });
  return stripped;
}

export function emptySceneSlice() {
  return { scenes: { items: {} } };
}

export function sliceScene(state, sceneId) {
  const scene = getOwn(state?.scenes?.items, sceneId);
  const slice = emptySceneSlice();
  if (scene !== undefined) setOwn(slice.scenes.items, sceneId, deepCopy(scene));
  return slice;
}

/**
 * The slice of a scene that shares it with `state`, for a state that nothing changes afterwards (a sealed one,
 * or a copy its maker lets go): slices are only read, and composing copies their lines.
 */
export function sharedSceneSlice(state, sceneId) {
  const scene = getOwn(state?.scenes?.items, sceneId);
  const slice = emptySceneSlice();
  if (scene !== undefined) setOwn(slice.scenes.items, sceneId, scene);
  return slice;
}

/** The main state with the lines of each given scene slice; structure always comes from the main state. */
export function composeSceneState(mainState, ...slices) {
  const composed = deepCopy(mainState);
  for (const slice of slices) {
    for (const [sceneId, part] of Object.entries(slice?.scenes?.items ?? {})) {
      const scene = getOwn(composed.scenes?.items, sceneId);
      if (!isObject(scene?.sections?.items)) continue;
      for (const [sectionId, section] of Object.entries(scene.sections.items)) {
        const source = getOwn(part?.sections?.items, sectionId);
        if (source !== undefined) section.lines = isObject(source.lines) ? deepCopy(source.lines) : emptyLines();
      }
    }
  }
  return composed;
}

export function scenePartitions(sceneId) {
  const token = scenePartitionToken(sceneId);
  return { lines: `s:${token}`, structure: `m:s:${token}` };
}

/** Whether an event changes the lines or sections of the scene with these partitions. */
export function isRelevantToScene(event, partitions) {
  if (event.partition === partitions.lines) return true;
  return event.partition === partitions.structure && (event.type.startsWith('line.') || event.type.startsWith('section.'));
}

/** The id of the scene holding a section or a line, searched in the given state. */
export function sceneIdHolding(state, { sectionId, lineId }) {
  for (const [sceneId, scene] of Object.entries(state?.scenes?.items ?? {})) {
    const sections = scene?.sections?.items;
    if (!isObject(sections)) continue;
    if (sectionId !== undefined && getOwn(sections, sectionId) !== undefined) return sceneId;
    if (lineId !== undefined && Object.values(sections).some((section) => getOwn(section?.lines?.items, lineId) !== undefined)) return sceneId;
  }
  return undefined;
}
