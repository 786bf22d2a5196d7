import { idsInTreeOrder } from './layout/tree.js';
import { candidateKinds, walkProperties, walkReferences } from './resourceIndex.js';
import { isObject, itemsOf } from './values.js';

const TRANSITION_KEYS = new Set(['sectionTransition', 'resetStoryAtSection']);
const NAVIGABLE_KINDS = ['layouts', 'controls'];

const holds = (collection, id) => typeof id === 'string' && Object.hasOwn(itemsOf(collection), id) && isObject(itemsOf(collection)[id]);
const isFolder = (collection, id) => itemsOf(collection)[id]?.type === 'folder';

function createStoryModel(state) {
  const scenes = state?.scenes;
  const isScene = (id) => holds(scenes, id) && scenes.items[id].type === 'scene';
  const sceneOf = (id) => scenes.items[id];
  const sectionOwner = new Map();
  for (const [sceneId, scene] of Object.entries(itemsOf(scenes))) {
    if (scene?.type !== 'scene') continue;
    for (const sectionId of Object.keys(itemsOf(scene.sections))) {
      if (!isFolder(scene.sections, sectionId) && !sectionOwner.has(sectionId)) sectionOwner.set(sectionId, sceneId);
    }
  }
  const usableSection = (scene, id) => holds(scene.sections, id) && !isFolder(scene.sections, id);
  return {
    isScene,
    sceneOf,
    usableSection,
    ownerOfSection: (sectionId) => sectionOwner.get(sectionId),
    initialSceneId() {
      if (isScene(state.story?.initialSceneId)) return state.story.initialSceneId;
      return idsInTreeOrder(scenes).find(isScene) ?? null;
    },
    entrySection(scene) {
      if (usableSection(scene, scene.initialSectionId)) return scene.initialSectionId;
      return idsInTreeOrder(scene.sections).find((id) => usableSection(scene, id));
    },
    linesOf(section) {
      const ids = idsInTreeOrder(section.lines);
      const start = ids.indexOf(section.initialLineId);
      return ids.slice(Math.max(0, start));
    },
  };
}

/**
 * Walks the story from its initial scene through every section transition and
 * every layout and control that reached lines name. Returns the reached ids
 * (in first-reached order) and the layouts and controls scanned.
 */
export function traverseStory(state, index) {
  const model = createStoryModel(state);
  const reached = { scenes: new Set(), sections: new Set(), lines: new Set() };
  const targets = [];
  const queuedTargets = new Set();
  const queues = { layouts: [], controls: [] };
  const queued = { layouts: new Set(), controls: new Set() };

  const enqueueTarget = (sceneId, sectionId) => {
    if (!model.isScene(sceneId)) return;
    reached.scenes.add(sceneId);
    const scene = model.sceneOf(sceneId);
    const given = typeof sectionId === 'string' && sectionId !== '' && !isFolder(scene.sections, sectionId);
    const section = given ? sectionId : model.entrySection(scene);
    if (section === undefined) return;
    const key = JSON.stringify([sceneId, section]);
    if (queuedTargets.has(key)) return;
    queuedTargets.add(key);
    targets.push([sceneId, section]);
  };

  const queueNavigable = (kind, id) => {
    if (queued[kind].has(id)) return;
    queued[kind].add(id);
    queues[kind].push(id);
  };

  const scan = (value) => {
    walkProperties(value, (key, entry) => {
      if (!TRANSITION_KEYS.has(key) || !isObject(entry)) return;
      const sceneId = model.isScene(entry.sceneId) ? entry.sceneId : model.ownerOfSection(entry.sectionId);
      if (sceneId !== undefined) enqueueTarget(sceneId, entry.sectionId);
    });
    walkReferences(value, (key, id) => {
      const candidates = candidateKinds(key).filter((kind) => NAVIGABLE_KINDS.includes(kind) && index.byKind[kind].has(id));
      const kinds = candidates.length > 0 ? candidates : [...(index.byId.get(id) ?? [])].filter((kind) => NAVIGABLE_KINDS.includes(kind));
      kinds.forEach((kind) => queueNavigable(kind, id));
    });
  };

  const enterTarget = ([sceneId, sectionId]) => {
    const scene = model.sceneOf(sceneId);
    if (!model.usableSection(scene, sectionId)) return;
    reached.scenes.add(sceneId);
    reached.sections.add(sectionId);
    const section = scene.sections.items[sectionId];
    for (const lineId of model.linesOf(section)) {
      reached.lines.add(lineId);
      scan(section.lines.items[lineId].actions);
    }
  };

  const initialSceneId = model.initialSceneId();
  enqueueTarget(initialSceneId, undefined);
  while (targets.length > 0 || queues.layouts.length > 0 || queues.controls.length > 0) {
    while (targets.length > 0) enterTarget(targets.shift());
    for (const kind of NAVIGABLE_KINDS) {
      while (queues[kind].length > 0) {
        const id = queues[kind].shift();
        if (index.byKind[kind].has(id)) scan(state[kind].items[id]);
      }
    }
  }
  return {
    initialSceneId,
    sceneIds: [...reached.scenes],
    sectionIds: [...reached.sections],
    lineIds: [...reached.lines],
  };
}
