// Where an item is used: layouts, controls and text styles in the main state, scenes one at a time with their
// lines. Every deletion of the service asks here first, so no deletion leaves an id that something still names.
import { findResourceUsage } from '../../export/resourceUsage.js';
import { walkProperties } from '../../export/resourceIndex.js';
import { buildDomainState } from '../../store/model/domainState.js';
import { stripSceneLines } from '../../store/repository/sceneState.js';
import { deepCopy, isObject } from '../../store/model/values.js';

// Dialogue text items name their text style, a key the story search does not look at.
function textStyleUsageInLines(domain, itemId) {
  const inProps = {};
  let count = 0;
  walkProperties(domain.lines, (key, value) => {
    if (key !== 'textStyleId' || value !== itemId) return;
    (inProps.lines ??= []).push({ property: key });
    count += 1;
  });
  return { inProps, isUsed: count > 0, count };
}

function merge(into, answer) {
  for (const [key, list] of Object.entries(answer.inProps)) into.inProps[key] = [...(into.inProps[key] ?? []), ...list];
  into.count += answer.count;
  into.isUsed = into.count > 0;
  return into;
}

function searchScenes(domain, itemId) {
  const answer = findResourceUsage({ state: domain, itemId, checkTargets: ['scenes'] });
  return merge(answer, textStyleUsageInLines(domain, itemId));
}

const realSceneIds = (state) => Object.entries(state.scenes?.items ?? {})
  .filter(([, scene]) => isObject(scene) && scene.type !== 'folder').map(([sceneId]) => sceneId);

/** {inProps, isUsed, count} of `itemId` among the targets ("scenes", "layouts", "controls", "textStyles"). */
export async function findItemUsage(context, { itemId, checkTargets = [] }) {
  const main = buildDomainState(stripSceneLines(deepCopy(context.state)), context.projectId);
  const answer = findResourceUsage({ state: main, itemId, checkTargets: checkTargets.filter((target) => target !== 'scenes') });
  if (answer.isUsed || !checkTargets.includes('scenes')) return answer;
  for (const sceneId of realSceneIds(context.state)) {
    const state = await context.repository.getContextState({ sceneIds: [sceneId] });
    merge(answer, searchScenes(buildDomainState(state, context.projectId), itemId));
    if (answer.isUsed) break;
  }
  return answer;
}

function subtreeIds(tree, rootId) {
  const found = [];
  const visit = (nodes, inside) => {
    for (const node of nodes ?? []) {
      const within = inside || node.id === rootId;
      if (within) found.push(node.id);
      visit(node.children, within);
    }
  };
  visit(tree, false);
  return found;
}

/** Scene deletion usage: the initial scene, and transitions into the deleted set from scenes outside it. */
export async function findSceneDeletionUsage(context, sceneIds) {
  const { scenes, story } = context.state;
  const deleted = new Set(sceneIds.flatMap((sceneId) => subtreeIds(scenes.tree, sceneId)));
  sceneIds.forEach((sceneId) => deleted.add(sceneId));
  const reasons = [];
  if (deleted.has(story?.initialSceneId)) reasons.push({ type: 'initial-scene', sceneId: story.initialSceneId });
  const sources = realSceneIds(context.state).filter((sceneId) => !deleted.has(sceneId));
  const overviews = sources.length > 0 ? await context.repository.loadSceneOverviews({ sceneIds: sources }) : {};
  for (const sourceSceneId of sources) {
    for (const target of overviews[sourceSceneId]?.outgoingSceneIds ?? []) {
      if (deleted.has(target)) reasons.push({ type: 'incoming-scene-transition', sceneId: target, sourceSceneId });
    }
  }
  return { isUsed: reasons.length > 0, count: reasons.length, reasons };
}

/** Lines outside the deleted sections whose actions name one of them: [{lineId, sectionId}]. */
export async function findSectionUsage(context, sectionIds) {
  const found = [];
  for (const sceneId of realSceneIds(context.state)) {
    const scene = (await context.repository.getContextState({ sceneIds: [sceneId] })).scenes.items[sceneId];
    for (const [sectionId, section] of Object.entries(scene.sections?.items ?? {})) {
      if (sectionIds.has(sectionId)) continue;
      for (const [lineId, line] of Object.entries(section.lines?.items ?? {})) {
        walkProperties(line.actions, (key, value) => {
          if (key === 'sectionId' && sectionIds.has(value)) found.push({ lineId, sectionId: value });
        });
      }
    }
  }
  return found;
}
