// Per section of a scene: line and choice counts, the sections its transitions lead to and whether it is
// a dead end. Transitions are read with the store's overview helper, so both count the same buttons.
import { lineTransitions, transitionSceneId } from '../../../store/repository/sceneOverview.js';

export const DEAD_END_MESSAGE = 'This section has no transition to another section.';

const ordered = (collection) => (collection?.tree ?? []).map((node) => collection.items?.[node.id]).filter(Boolean);

function targetKey(state, sceneId, transition) {
  const targetScene = transitionSceneId(state, transition) ?? (transition.kind === 'sectionTransition' ? sceneId : undefined);
  if (targetScene === undefined) return undefined;
  const sectionId = transition.sectionId ?? ordered(state.scenes?.items?.[targetScene]?.sections)[0]?.id;
  return sectionId === undefined ? undefined : `${targetScene}::${sectionId}`;
}

/** `linesBySection` overrides the stored lines of a section (the draft). */
export function sectionStatistics(state, sceneId, linesBySection = {}) {
  const scene = state?.scenes?.items?.[sceneId];
  const initialSceneId = state?.story?.initialSceneId;
  return ordered(scene?.sections).filter((section) => section.type !== 'folder').map((section, index) => {
    const lines = linesBySection[section.id] ?? ordered(section.lines);
    const transitions = lines.flatMap((line) => lineTransitions(state, line.actions));
    const targets = [...new Set(transitions.map((transition) => targetKey(state, sceneId, transition)).filter(Boolean))];
    const isMenuReturn = lines.some((line) => line.actions?.pushOverlay || line.actions?.popOverlay)
      || targets.some((key) => key.startsWith(`${initialSceneId}::`));
    return {
      sectionId: section.id,
      name: section.name ?? `Section ${index + 1}`,
      lineCount: lines.length,
      choiceCount: lines.reduce((sum, line) => sum + (line.actions?.choice?.items?.length ?? 0), 0),
      targets,
      outgoingCount: targets.length,
      isMenuReturn,
      isDeadEnd: targets.length === 0 && !isMenuReturn,
      isInitial: sceneId === initialSceneId && index === 0,
    };
  });
}
