// Effects are the runtime's only way to reach the renderer, timers and storage: actions queue them on the
// state and the engine hands them to the effect runner.

/** Appends an effect {name, payload?} to the pending list. */
export function queueEffect(state, name, payload) {
  state.global.pendingEffects.push(payload === undefined ? { name } : { name, payload });
}

export const queueRender = (state) => queueEffect(state, 'render');
