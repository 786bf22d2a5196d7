// The engine's side of rendering: numbered render states built from the committed state, the persistent
// animation sessions they start, and a count of line entries that keeps each line's sound effects apart.
import { createAnimationSessions } from './animationSessions.js';
import { buildRenderState } from './renderState.js';

const RESTORING_ACTIONS = new Set(['loadSlot', 'rollbackByOffset', 'rollbackToLine']);
const RESETTING_ACTIONS = new Set(['resetStoryAtSection', 'updateProjectData']);

export function createRenderPipeline(getState) {
  const sessions = createAnimationSessions();
  let renderCount = 0;
  let lineVisit = 0;

  /** The next render state "render-{n}"; arguments are not used. */
  function prepareRenderState() {
    const { now, active, restored } = sessions.forBuild();
    const renderState = buildRenderState(getState(), { id: `render-${renderCount + 1}`, now, active, restored, lineVisit });
    renderCount += 1;
    sessions.register(renderState, now);
    return renderState;
  }

  /** Called after each dispatched action, before its effects run. */
  function afterAction(name) {
    if (RESTORING_ACTIONS.has(name)) {
      sessions.restore();
      lineVisit += 1;
    } else if (RESETTING_ACTIONS.has(name)) {
      sessions.clear();
    }
  }

  return {
    prepareRenderState,
    commitRenderState: (renderState) => sessions.commit(renderState),
    afterAction,
    enterLine: () => {
      lineVisit += 1;
    },
    clearSessions: () => sessions.clear(),
    renderCount: () => renderCount,
  };
}
