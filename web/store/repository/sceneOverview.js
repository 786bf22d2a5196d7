// The scene overview: per scene, which scenes each of its sections leads to and whether a section is a
// dead end. Built from the main state composed with the scene's lines.
import { getOwn, hasOwn, isObject } from '../model/values.js';
import { sceneIdHolding } from './sceneState.js';

const INTERACTIONS = ['click', 'rightClick', 'scrollUp', 'scrollDown'];

// Walks actions, skipping conditions ("when"), and collects the section transitions and story resets in it.
function gatherTransitions(value, found) {
  if (Array.isArray(value)) {
    value.forEach((entry) => gatherTransitions(entry, found));
    return;
  }
  if (!isObject(value)) return;
  for (const [key, entry] of Object.entries(value)) {
    if (key === 'when') continue;
    if ((key === 'sectionTransition' || key === 'resetStoryAtSection') && isObject(entry)) found.push({ kind: key, ...entry });
    gatherTransitions(entry, found);
  }
}

const CONTROL_TYPES = new Set(['control', 'controls']);
const LAYOUT_TYPES = new Set(['layout', 'layouts']);

function interfaceResource(state, { resourceId, resourceType }) {
  if (CONTROL_TYPES.has(resourceType)) return getOwn(state.controls?.items, resourceId);
  if (LAYOUT_TYPES.has(resourceType)) return getOwn(state.layouts?.items, resourceId);
  if (resourceType !== undefined) return undefined;
  return getOwn(state.layouts?.items, resourceId) ?? getOwn(state.controls?.items, resourceId);
}

// Every layout and control a line's actions name (background, dialogue, choice, overlay, control, visual...).
function gatherInterfaceResources(state, value, found) {
  if (Array.isArray(value)) {
    value.forEach((entry) => gatherInterfaceResources(state, entry, found));
    return;
  }
  if (!isObject(value)) return;
  if (typeof value.resourceId === 'string') {
    const resource = interfaceResource(state, value);
    if (isObject(resource)) found.add(resource);
  }
  for (const [key, entry] of Object.entries(value)) if (key !== 'when') gatherInterfaceResources(state, entry, found);
}

/**
 * The transitions a line can take: those in its actions and those on the click, right-click and scroll
 * events of every element of the layouts and controls it names. Each is {kind, sceneId?, sectionId?}.
 */
export function lineTransitions(state, actions) {
  const found = [];
  gatherTransitions(actions, found);
  const resources = new Set();
  gatherInterfaceResources(state, actions, resources);
  for (const resource of resources) {
    for (const element of Object.values(resource?.elements?.items ?? {})) {
      for (const interaction of INTERACTIONS) gatherTransitions(element?.[interaction]?.payload?.actions, found);
    }
  }
  return found;
}

/** The scene a transition leads to: its own scene id, or for a story reset the scene holding its section. */
export function transitionSceneId(state, transition) {
  if (transition.kind === 'sectionTransition') return typeof transition.sceneId === 'string' ? transition.sceneId : undefined;
  return sceneIdHolding(state, { sectionId: transition.sectionId });
}

function lineTargets(state, actions) {
  return lineTransitions(state, actions).map((transition) => transitionSceneId(state, transition)).filter((id) => id !== undefined);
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
