// The scene overview: per scene, which scenes each of its sections leads to and whether a section is a
// dead end. Built from the main state composed with the scene's lines.
import { getOwn, hasOwn, isObject } from '../model/values.js';
import { sceneIdHolding } from './sceneState.js';

const INTERACTIONS = ['click', 'rightClick', 'scrollUp', 'scrollDown'];

// Walks actions, skipping conditions ("when"), and collects the scenes that transitions lead to.
function gatherTargets(value, state, found) {
  if (Array.isArray(value)) {
    value.forEach((entry) => gatherTargets(entry, state, found));
    return;
  }
  if (!isObject(value)) return;
  for (const [key, entry] of Object.entries(value)) {
    if (key === 'when') continue;
    if (key === 'sectionTransition' && isObject(entry) && typeof entry.sceneId === 'string') found.push(entry.sceneId);
    if (key === 'resetStoryAtSection' && isObject(entry)) {
      const sceneId = sceneIdHolding(state, { sectionId: entry.sectionId });
      if (sceneId !== undefined) found.push(sceneId);
    }
    gatherTargets(entry, state, found);
  }
}

function interfaceResource(state, action) {
  if (!isObject(action) || typeof action.resourceId !== 'string') return undefined;
  if (action.resourceType === 'control') return getOwn(state.controls?.items, action.resourceId);
  if (action.resourceType === 'layout') return getOwn(state.layouts?.items, action.resourceId);
  return getOwn(state.layouts?.items, action.resourceId) ?? getOwn(state.controls?.items, action.resourceId);
}

function lineTargets(state, actions) {
  const found = [];
  gatherTargets(actions, state, found);
  for (const item of actions?.choice?.items ?? []) gatherTargets(item?.events?.click?.actions, state, found);
  for (const name of ['background', 'control']) {
    const resource = interfaceResource(state, actions?.[name]);
    for (const element of Object.values(resource?.elements?.items ?? {})) {
      for (const interaction of INTERACTIONS) gatherTargets(element?.[interaction]?.payload?.actions, state, found);
    }
  }
  return found;
}

const unique = (ids) => [...new Set(ids)];

function treeOrder(collection) {
  const order = [];
  const walk = (entries) => entries?.forEach((entry) => {
    order.push(entry.id);
    walk(entry.children);
  });
  walk(collection?.tree);
  return order;
}

export function buildSceneOverview(state, sceneId) {
  const scene = getOwn(state?.scenes?.items, sceneId);
  if (!isObject(scene) || scene.type === 'folder') return undefined;
  const initialSceneId = state.story?.initialSceneId;
  const sections = treeOrder(scene.sections)
    .map((id) => getOwn(scene.sections?.items, id))
    .filter((section) => isObject(section) && section.type !== 'folder')
    .map((section, index) => {
      const lines = treeOrder(section.lines).map((id) => getOwn(section.lines?.items, id)).filter(isObject);
      const gathered = lines.flatMap((line) => lineTargets(state, line.actions));
      const outgoingSceneIds = unique(gathered);
      const hasOverlay = lines.some((line) => hasOwn(line.actions, 'pushOverlay') || hasOwn(line.actions, 'popOverlay'));
      return {
        sectionId: section.id,
        name: section.name ?? `Section ${index + 1}`,
        outgoingSceneIds,
        isDeadEnd: outgoingSceneIds.length === 0 && !hasOverlay && !gathered.includes(initialSceneId),
      };
    });
  return {
    sceneId,
    name: scene.name ?? `Scene ${sceneId}`,
    position: isObject(scene.position) ? { ...scene.position } : { x: 0, y: 0 },
    outgoingSceneIds: unique(sections.flatMap((section) => section.outgoingSceneIds)),
    sections,
  };
}
